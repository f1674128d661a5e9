# Tests of the front panel's display-free arithmetic (kamre_panel_logic).
foreach(part vertical timebase trigger wheel cursors)
  kamre_add_test(${part}_logic_test SOURCES ${part}_logic_test.cpp LIBS kamre_panel_logic)
endforeach()

# The front panel's handlers in the main window, on the simulated instrument.
kamre_add_test(panel_window_test SOURCES panel_window_test.cpp LIBS kamre_window_fixture)
