// Running part of a test in a forked child, which reports through its exit
// code, so that a fault that kills or confines it (a size limit, other
// privileges, a private mount) cannot touch the test process; and running
// it, or a program, as another user.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "files.h"

namespace testkit {

// A child exits with this when the fault cannot be set up on this machine.
inline constexpr int kCannotSetUp = 77;

// Root passes every permission check, so permission cases run as nobody.
inline constexpr uid_t kNobody = 65534;

// Runs `body` in a forked child and returns its exit code, or -signal.
int RunInChild(const std::function<int()>& body);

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

// Runs `body` in a forked child as `user`, with its home and runtime
// directory in the environment; the child exits with kCannotSetUp when it
// cannot become that user.
int RunInChildAs(const OtherUser& user, const std::function<int()>& body);

}  // namespace testkit
