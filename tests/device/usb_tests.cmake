# Tests of the run-time loaded USB library and the protocol trace.

# Stand-ins for the vendor library: all ten functions, nine (no SI_SetBaudRate), and seven.
set(KAMRE_FAKE_USB_VARIANTS full nine seven)
set(KAMRE_FAKE_USB_OMIT_full "")
set(KAMRE_FAKE_USB_OMIT_nine FAKE_USB_OMIT_SI_SetBaudRate)
set(KAMRE_FAKE_USB_OMIT_seven
    FAKE_USB_OMIT_SI_GetNumDevices FAKE_USB_OMIT_SI_Read FAKE_USB_OMIT_SI_SetBaudRate)
foreach(variant IN LISTS KAMRE_FAKE_USB_VARIANTS)
  add_library(kamre_fake_usb_${variant} MODULE
    ${CMAKE_CURRENT_LIST_DIR}/fake_usb_library.cpp ${CMAKE_CURRENT_LIST_DIR}/fake_usb_record.h)
  target_include_directories(kamre_fake_usb_${variant} PRIVATE
    ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(kamre_fake_usb_${variant} PRIVATE ${KAMRE_FAKE_USB_OMIT_${variant}})
  set_target_properties(kamre_fake_usb_${variant} PROPERTIES
    CXX_VISIBILITY_PRESET hidden AUTOMOC OFF)
endforeach()

kamre_add_test(usb_loader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/usb_loader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_usb_record.h LIBS kamre_usb)
target_compile_definitions(usb_loader_test PRIVATE
  KAMRE_FAKE_USB_FULL="$<TARGET_FILE:kamre_fake_usb_full>"
  KAMRE_FAKE_USB_NINE="$<TARGET_FILE:kamre_fake_usb_nine>"
  KAMRE_FAKE_USB_SEVEN="$<TARGET_FILE:kamre_fake_usb_seven>")
add_dependencies(usb_loader_test
  kamre_fake_usb_full kamre_fake_usb_nine kamre_fake_usb_seven)

kamre_add_test(trace_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/trace_test.cpp LIBS kamre_usb)

# The simulated instrument as a shared library, loaded exactly like the vendor's.
if(TARGET kamre_simusb)
  kamre_add_test(usb_simusb_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/usb_simusb_test.cpp
    LIBS kamre_usb)
  target_compile_definitions(usb_simusb_test PRIVATE
    KAMRE_SIMUSB_PATH="$<TARGET_FILE:kamre_simusb>")
  add_dependencies(usb_simusb_test kamre_simusb)
endif()
