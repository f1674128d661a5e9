# kamre_panel_logic: the front panel's display-free arithmetic and decisions (vertical, time
# base and delays, trigger, position wheel and tab strips, cursors) that the window's handlers call.
add_library(kamre_panel_logic STATIC
  CommandSlots.h TextNumber.h
  Vertical.h Vertical.cpp
  TimeBase.h TimeBase.cpp
  Trigger.h Trigger.cpp
  Wheel.h Wheel.cpp
  Cursors.h Cursors.cpp)
target_include_directories(kamre_panel_logic PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kamre_panel_logic PUBLIC kamre_panel kamre_util Qt6::Core)
target_link_libraries(kamre_core INTERFACE kamre_panel_logic)

# The main window's front-panel handlers: thin window code over the logic above.
target_sources(kamre_windows PRIVATE frmMain_vertical.cpp frmMain_timebase.cpp frmMain_trigger.cpp frmMain_wheel.cpp frmMain_cursors.cpp)
