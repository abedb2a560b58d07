// Running part of a test in a forked child, which reports through its exit
// code, so that a fault that kills or confines it (a size limit, other
// privileges, a private mount) cannot touch the test process; and running
// it, or a program, as another user.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files.h"

namespace testkit {

// A child exits with this when the fault cannot be set up on this machine.
inline constexpr int kCannotSetUp = 77;

// Root passes every permission check, so permission cases run as nobody.
inline constexpr uid_t kNobody = 65534;

// Another user, as a run as that user sees itself: its user id, the group
// of the same number and no other groups, and a home and a runtime
// directory of its own (mode 0700, owned by it) in a scratch directory that
// goes with this object.  Only root can make one; throws otherwise.
class OtherUser {
 public:
  explicit OtherUser(uid_t uid = kNobody);

  uid_t uid() const { return uid_; }
  gid_t gid() const { return static_cast<gid_t>(uid_); }
  const std::string& home() const { return home_; }
  const std::string& runtime_dir() const { return runtime_dir_; }

  // HOME, XDG_RUNTIME_DIR and the XDG base directories in its home, as
  // "NAME=value", for a program started as this user.
  std::vector<std::string> Environment() const;

  // Takes on the user's ids in a forked child; false, with errno, when that
  // fails.  Only async-signal-safe calls, so it may run between fork and
  // exec; the environment is the caller's part there.
  bool TakeIds() const;

 private:
  uid_t uid_;
  ScratchDirectory scratch_{"cfg-user"};
  std::string home_;
  std::string runtime_dir_;
};

// Root passes every permission check, so a permission case runs as nobody
// when the test runs as root; null otherwise, where the test's own user is
// unprivileged already.
std::unique_ptr<OtherUser> NobodyIfRoot();

// In a child just forked from `parent`: `signal` reaches the child when the
// thread that forked it ends, for whatever reason, so that a test that is
// killed (for taking too long, say) takes its servers, buses and programs
// with it.  Call it after any change of user, which clears it.  False when
// it cannot be set, or when `parent` has already gone.  Async-signal-safe.
bool EndWithParent(pid_t parent, int signal);

struct ChildOptions {
  // Run as this user, with its home and runtime directory in the environment.
  const OtherUser* user = nullptr;
};

struct ChildResult {
  int code = 0;        // what the body returned, or -signal
  std::string report;  // what the body left in its argument
};

// Runs `body` in a forked child.  A child that cannot become the user asked
// for ends with kCannotSetUp, the reason in its report.  The child leaves
// through _exit: the parent's exit handlers (a leak check, scratch
// directories) are not the child's.
ChildResult RunInChild(const std::function<int(std::string& report)>& body,
                       const ChildOptions& options = {});
// The same for a body that reports through its exit code alone.
int RunInChild(const std::function<int()>& body, const ChildOptions& options = {});

}  // namespace testkit
