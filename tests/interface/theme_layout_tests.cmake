# The configuration window under the common GTK 2 themes and hostile user rc
# files, each case in a child process of its own; they need the test
# command's X server.
add_executable(theme_layout_tests theme_layout_test.cpp)
target_link_libraries(theme_layout_tests PRIVATE gtk2_interface GTest::gtest)
gtest_discover_tests(theme_layout_tests
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" LABELS x11 TIMEOUT 60)
