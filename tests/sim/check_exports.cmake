# Fails unless the shared library defines exactly the ten vendor functions in its dynamic table.
# Called with -DNM=<nm> -DLIB=<library>.
execute_process(COMMAND ${NM} -D --defined-only ${LIB} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(found "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND found ${name})
endforeach()
list(SORT found)
set(expected SI_CheckRXQueue SI_Close SI_FlushBuffers SI_GetNumDevices SI_GetProductString
    SI_Open SI_Read SI_SetBaudRate SI_SetTimeouts SI_Write)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
