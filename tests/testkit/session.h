// The desktop session a test runs its programs in, made by the test itself:
// a home of its own and a private session bus.  A desktop machine has a
// session bus launcher (dbus-x11) and the accessibility bus (at-spi2-core);
// without a session bus in the environment, every GTK program would launch
// buses of its own for each display, which outlive the test, and a run as
// another user would find buses it may not use.
//
// Calling sequence: a test that starts an X server (or a Wayland compositor)
// starts one SessionBus for it, with that display in the bus's environment,
// and gives every program on that display SessionBus::Variable().  The bus
// starts the accessibility bus launcher on demand, which announces the
// accessibility bus on the display (the AT_SPI_BUS property of the X root
// window); the destructor ends the bus with everything it started.
// scripts/xsession.sh does the same for the test command's display.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "child.h"
#include "files.h"

namespace testkit {

// The environment of this process with `changes` applied in order:
// "NAME=value" sets a variable, replacing the old value; "NAME" alone
// removes it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);

// Points HOME, XDG_RUNTIME_DIR and the XDG base directories of this process,
// and so of every program it starts, at a scratch directory that lives as
// long as the process: no ~/.gtkrc-2.0, GTK 3 setting or theme of the
// machine's user reaches a test.  Call it once, early in main.  It also
// calls EnsureSessionBus.
void UseScratchHome();

// When this process has an X display but no session bus (a test run outside
// the session of scripts/xsession.sh), starts a SessionBus for that display
// that lives as long as the process and puts it in the environment, so that
// no GTK program of the test launches one of its own.
void EnsureSessionBus();

// The variables that point a program at `home` as its HOME, with its XDG base
// directories and `runtime_dir` as XDG_RUNTIME_DIR.
std::vector<std::string> HomeEnvironment(const std::string& home, const std::string& runtime_dir);

class SessionBus {
 public:
  // Starts dbus-daemon --session in a process group of its own, and waits
  // until it listens.  `environment` changes the test's own environment for
  // the bus and the services it starts (see EnvironmentWith); name the
  // session's display there.  With `user`, the bus belongs to that user and
  // has its home.  `configuration` is the daemon's option that chooses its
  // configuration, such as the accessibility bus's --config-file=...
  // Throws when the bus does not start.
  explicit SessionBus(const std::vector<std::string>& environment, const OtherUser* user = nullptr,
                      const std::string& configuration = "--session");
  // Ends the bus and every process it started, by their process group.
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  const std::string& address() const { return address_; }
  pid_t pid() const { return pid_; }
  // "DBUS_SESSION_BUS_ADDRESS=...", for the programs of the session.
  std::string Variable() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace testkit
