# Builds one glibc locale into a private folder for the tests that need it, so no system
# locale has to be configured. Run as: cmake -DLOCALE_DIR=<dir> -DINPUT=de_DE -DCHARMAP=UTF-8 -P
if(NOT LOCALE_DIR OR NOT INPUT OR NOT CHARMAP)
  message(FATAL_ERROR "BuildLocale.cmake needs LOCALE_DIR, INPUT and CHARMAP")
endif()
find_program(LOCALEDEF localedef)
if(NOT LOCALEDEF)
  message(FATAL_ERROR "cannot build the ${INPUT}.${CHARMAP} locale: localedef not found "
                      "(install the Debian package 'locales')")
endif()
if(NOT EXISTS /usr/share/i18n/locales/${INPUT})
  message(FATAL_ERROR "cannot build the ${INPUT}.${CHARMAP} locale: /usr/share/i18n/locales/"
                      "${INPUT} missing (install the Debian package 'locales')")
endif()
file(MAKE_DIRECTORY ${LOCALE_DIR})
execute_process(COMMAND ${LOCALEDEF} -i ${INPUT} -f ${CHARMAP} ${LOCALE_DIR}/${INPUT}.${CHARMAP}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot build the ${INPUT}.${CHARMAP} locale: localedef exited with ${rc}\n${out}")
endif()
message(STATUS "built ${LOCALE_DIR}/${INPUT}.${CHARMAP}")
