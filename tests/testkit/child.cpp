#include "child.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "session.h"

namespace testkit {

int RunInChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1000;
  if (pid == 0) ::_exit(body());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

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

OtherUser::OtherUser(uid_t uid)
    : uid_(uid),
      home_(OwnDirectory(scratch_.File("home"), uid)),
      runtime_dir_(OwnDirectory(scratch_.File("runtime"), uid)) {}

std::vector<std::string> OtherUser::Environment() const {
  return HomeEnvironment(home_, runtime_dir_);
}

bool OtherUser::TakeIds() const {
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid()) == 0 && ::setuid(uid_) == 0;
}

int RunInChildAs(const OtherUser& user, const std::function<int()>& body) {
  const std::vector<std::string> environment = user.Environment();
  return RunInChild([&]() -> int {
    if (!user.TakeIds()) return kCannotSetUp;
    for (const std::string& variable : environment) {
      const std::size_t equals = variable.find('=');
      ::setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
    }
    return body();
  });
}

}  // namespace testkit
