# Configuration window tests: they build the window in the test process and
# need the test command's X server.  Their windows never take the keyboard
# focus; they still take the input lock, since a window mapped on top of the
# program under an end-to-end test would catch its clicks.
add_executable(cfg_window_tests cfg_window_test.cpp ${PROJECT_SOURCE_DIR}/tests/testkit/window_cases.cpp)
target_link_libraries(cfg_window_tests PRIVATE gtk2_interface testkit GTest::gtest)
target_compile_definitions(cfg_window_tests PRIVATE
  CFG_WINDOW_FIXTURE_DIR="${CFG_FIXTURE_DIR}/window")
gtest_discover_tests(cfg_window_tests TEST_PREFIX "gtk2."
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" LABELS x11 TIMEOUT 60 RESOURCE_LOCK x_input)
