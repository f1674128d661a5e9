add_library(kamre_device STATIC
  Transport.h UsbApi.h LinkState.h
  Packets.h Packets.cpp
  DeviceLink.h DeviceLink.cpp
  Discovery.h Discovery.cpp)
target_include_directories(kamre_device PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kamre_device PUBLIC kamre_host kamre_util Qt6::Core)
target_link_libraries(kamre_core INTERFACE kamre_device)
