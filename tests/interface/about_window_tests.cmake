# About window tests: they build the window in the test process and need the
# test command's X server.
add_executable(about_window_tests about_window_test.cpp)
target_link_libraries(about_window_tests PRIVATE gtk2_interface GTest::gtest)
gtest_discover_tests(about_window_tests PROPERTIES TIMEOUT 60 RESOURCE_LOCK x_input)
