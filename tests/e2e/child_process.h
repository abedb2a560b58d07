// Starting the program as a separate process, the way its host does, and
// waiting for it to end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child.h"

namespace e2e {

struct SpawnOptions {
  std::vector<std::string> arguments;  // after the program name
  std::string directory;               // the working directory of the process
  std::string stdout_path;             // created or emptied; both outputs are kept
  std::string stderr_path;
  bool keep_display = true;  // false: DISPLAY is removed from the environment
  // "NAME=value", added to the test's own environment, replacing a variable
  // of the same name there.
  std::vector<std::string> extra_environment;
  // Run as this user, with its home and runtime directory.
  const testkit::OtherUser* user = nullptr;
  // One of the standard descriptors 0, 1, 2 closed at the start, as some
  // hosts start helpers; -1 for none.
  int closed_descriptor = -1;
};

// A running child; a child still running when the object goes is killed, so a
// failed test leaves no window behind.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const SpawnOptions& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();

  // The wait status once the process has ended, or nothing after `timeout`.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  bool Reap(bool block);

  pid_t pid_ = -1;
  std::optional<int> status_;
};

// "exited with status 0", "killed by signal 6", ...
std::string DescribeWaitStatus(int status);

// True when the status is a normal exit with status 0.
bool ExitedCleanly(const std::optional<int>& status);

}  // namespace e2e
