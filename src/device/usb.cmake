# kamre_usb: the vendor USB library loaded at run time (VendorTransport over DynamicLibrary) and
# the protocol trace decorator. Standard library and the platform's loader only.
add_library(kamre_usb STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Transport.h
  ${CMAKE_CURRENT_LIST_DIR}/UsbApi.h
  ${CMAKE_CURRENT_LIST_DIR}/DynamicLibrary.h
  ${CMAKE_CURRENT_LIST_DIR}/DynamicLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VendorTransport.h
  ${CMAKE_CURRENT_LIST_DIR}/VendorTransport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProtocolTrace.h
  ${CMAKE_CURRENT_LIST_DIR}/ProtocolTrace.cpp)
target_include_directories(kamre_usb PUBLIC ${PROJECT_SOURCE_DIR}/src)
set_target_properties(kamre_usb PROPERTIES AUTOMOC OFF)
target_link_libraries(kamre_usb PRIVATE ${CMAKE_DL_LIBS})
target_link_libraries(kamre_core INTERFACE kamre_usb)
