// Running part of a test in a forked child, which reports through its exit
// code, so that a fault that kills or confines it (a size limit, other
// privileges, a private mount) cannot touch the test process.
#pragma once

#include <functional>

namespace testkit {

// A child exits with this when the fault cannot be set up on this machine.
inline constexpr int kCannotSetUp = 77;

// Runs `body` in a forked child and returns its exit code, or -signal.
int RunInChild(const std::function<int()>& body);

}  // namespace testkit
