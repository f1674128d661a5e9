# Sanitizer options for every test of a KAMRE_SANITIZE build. ctest includes this file before it
# lists or runs any test, so the test programs and what they start (xvfb-run, kamre) inherit them.
# Set here rather than as ENVIRONMENT test properties: gtest_discover_tests splits a property
# value with several variables into separate arguments, and the listing run would miss them too.
# Options already in the environment come last and win.
set(_kamreSuppressions "${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
set(_kamreAsan "halt_on_error=1:detect_stack_use_after_return=1")
string(APPEND _kamreAsan ":check_initialization_order=1:strict_init_order=1")
set(ENV{ASAN_OPTIONS} "${_kamreAsan}:$ENV{ASAN_OPTIONS}")
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1:$ENV{UBSAN_OPTIONS}")
set(ENV{LSAN_OPTIONS} "suppressions='${_kamreSuppressions}':$ENV{LSAN_OPTIONS}")
