add_library(kamre_acquisition STATIC InstrumentState.h SampleCodec.h SampleCodec.cpp)
target_include_directories(kamre_acquisition PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kamre_acquisition PUBLIC kamre_device kamre_util Qt6::Core)
target_link_libraries(kamre_core INTERFACE kamre_acquisition)
