/*
 * Forks a child to run part of a test and brings back its exit code and a text report over a pipe.
 * The child takes on another user's ids if asked, then ties its life to the parent, then sets the
 * environment, and only then runs the body. The parent drains the pipe to its end before it waits
 * for the child, so a report larger than the pipe's buffer cannot leave both sides blocked.
 */
#include "child.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "session.h"

namespace testkit {

namespace {
std::string OwnDirectory(const std::string& path, uid_t uid) {
  if (::mkdir(path.c_str(), 0700) != 0 ||
      ::chown(path.c_str(), uid, static_cast<gid_t>(uid)) != 0) {
    throw std::runtime_error("cannot make " + path + " for user " + std::to_string(uid) + ": " +
                             std::strerror(errno));
  }
  return path;
}
}  // namespace

// The scratch directory is declared before the two paths, so it exists when they are made in it,
// and goes again if either throws.
OtherUser::OtherUser(uid_t uid)
    : uid_(uid),
      home_(OwnDirectory(scratch_.File("home"), uid)),
      runtime_dir_(OwnDirectory(scratch_.File("runtime"), uid)) {}

std::vector<std::string> OtherUser::Environment() const {
  return HomeEnvironment(home_, runtime_dir_);
}

bool OtherUser::TakeIds() const {
  // The user id goes last: once it is given up, the process may no longer change its groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid()) == 0 && ::setuid(uid_) == 0;
}

bool EndWithParent(pid_t parent, int signal) {
  // The signal is requested before the parent is checked. A parent that ended earlier sends none,
  // but then getppid no longer gives its number.
  return ::prctl(PR_SET_PDEATHSIG, signal) == 0 && ::getppid() == parent;
}

std::unique_ptr<OtherUser> NobodyIfRoot() {
  return ::geteuid() == 0 ? std::make_unique<OtherUser>(kNobody) : nullptr;
}

ChildResult RunInChild(const std::function<int(std::string& report)>& body,
                       const ChildOptions& options) {
  // Made before the fork: the child only takes them on.
  const std::vector<std::string> environment =
      options.user != nullptr ? options.user->Environment() : std::vector<std::string>{};
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) return {-1000, "pipe failed"};
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return {-1000, "fork failed"};
  }
  if (pid == 0) {
    ::close(channel[0]);
    std::string report;
    // Stays the result on both failure paths below, where the body never runs.
    int code = kCannotSetUp;
    if (options.user != nullptr && !options.user->TakeIds()) {
      report =
          "cannot become user " + std::to_string(options.user->uid()) + ": " + std::strerror(errno);
    } else if (!EndWithParent(parent, SIGKILL)) {
      report = "cannot tie the child to the test";
    } else {
      for (const std::string& variable : environment) {
        // For "HOME=/a" the name is the first 4 characters and the value starts at index 5.
        const std::size_t equals = variable.find('=');
        ::setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
      }
      code = body(report);
    }
    std::size_t done = 0;
    while (done < report.size()) {
      const ssize_t n = ::write(channel[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(code);
  }
  ::close(channel[1]);
  ChildResult result;
  char buffer[512];
  ssize_t n;
  // An interrupted read is tried again; 0 means that the write end is closed.
  while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) result.report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A body returning 3 gives 3, and a child killed by SIGKILL gives -9. Only the low eight bits of
  // an exit code survive, so 256 would arrive as 0.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return result;
}

int RunInChild(const std::function<int()>& body, const ChildOptions& options) {
  return RunInChild([&](std::string&) { return body(); }, options).code;
}

}  // namespace testkit
