#include "child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "session.h"

namespace e2e {
namespace {

// Only async-signal-safe calls may run between fork and exec, so the message
// is written with write(2).
[[noreturn]] void FailInChild(const char* step) {
  const char* reason = std::strerror(errno);
  const char prefix[] = "e2e spawn: ";
  (void)!::write(2, prefix, sizeof prefix - 1);
  (void)!::write(2, step, std::strlen(step));
  (void)!::write(2, ": ", 2);
  (void)!::write(2, reason, std::strlen(reason));
  (void)!::write(2, "\n", 1);
  ::_exit(127);
}

void RedirectInChild(const std::string& path, int target) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::dup2(fd, target) < 0) FailInChild(path.c_str());
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const SpawnOptions& options) {
  // Everything the child needs is built before the fork.
  std::vector<std::string> arguments{program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> changes;
  if (options.user != nullptr) changes = options.user->Environment();
  if (!options.keep_display) changes.emplace_back("DISPLAY");
  // The text scale is the display's (Xft.dpi), not that of whoever runs the
  // tests.
  changes.emplace_back("GDK_DPI_SCALE");
  changes.insert(changes.end(), options.extra_environment.begin(), options.extra_environment.end());
  std::vector<std::string> variables = testkit::EnvironmentWith(changes);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const std::string stdout_path = options.stdout_path.empty() ? "/dev/null" : options.stdout_path;
  const std::string stderr_path = options.stderr_path.empty() ? "/dev/null" : options.stderr_path;

  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    // The output files are opened before the user changes, so that they
    // may lie where that user cannot write.
    RedirectInChild(stdout_path, 1);
    RedirectInChild(stderr_path, 2);
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, 0) < 0) FailInChild("/dev/null");
    if (::chdir(options.directory.c_str()) != 0) FailInChild(options.directory.c_str());
    if (options.user != nullptr && !options.user->TakeIds()) FailInChild("changing the user");
    // A test killed for taking too long takes its program with it, so that
    // no stray window is left for the next test.  Set after the user change,
    // which would clear it.
    if (!testkit::EndWithParent(parent, SIGKILL)) FailInChild("tying the program to the test");
    if (options.closed_descriptor >= 0) ::close(options.closed_descriptor);
    ::execve(argv[0], argv.data(), envp.data());
    FailInChild(argv[0]);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    Reap(true);
  }
}

bool ChildProcess::Reap(bool block) {
  if (status_) return true;
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result == pid_) status_ = status;
  return status_.has_value();
}

bool ChildProcess::Running() { return !Reap(false); }

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!Reap(false)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

std::string DescribeWaitStatus(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  }
  return "ended with wait status " + std::to_string(status);
}

bool ExitedCleanly(const std::optional<int>& status) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace e2e
