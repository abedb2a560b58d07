// An X server of the test's own, for a child that must see X resources of
// its own (Xft.dpi) without changing the display that other tests share, or
// that runs as another user.  Nothing but the test and its children use it.
// It has a session bus of its own (see tests/testkit/session.h): the
// accessibility bus that GTK 3 finds through it is announced on this display
// alone.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "child.h"
#include "files.h"
#include "session.h"

// Xlib's Display, whose header's macros clash with other names.
struct _XDisplay;

namespace gtk_testing {

class PrivateDisplay {
 public:
  // Starts Xvfb and puts `resources` on its root window as `xrdb` would
  // ("Xft.dpi:\t144\n").  The connection stays open, since the server drops
  // its resources when its last client leaves.  Fails the test (with an
  // empty name()) when the server or its bus does not start.  With
  // `with_window_manager`, openbox runs on it too, as on the test command's
  // display.  The bus belongs to `user` when one is given: that user's
  // programs may not use another's.  The screen is `screen_size` pixels
  // ("1366x768").
  explicit PrivateDisplay(const std::string& resources, bool with_window_manager = false,
                          const testkit::OtherUser* user = nullptr,
                          const std::string& screen_size = "2048x1536");
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // ":N", for the child's DISPLAY.
  const std::string& name() const { return name_; }
  // DISPLAY and DBUS_SESSION_BUS_ADDRESS, as "NAME=value", for a program on
  // this display.
  std::vector<std::string> Environment() const;
  const std::string& bus_address() const;

 private:
  testkit::ScratchDirectory home_{"cfg-display"};  // the window manager's
  std::unique_ptr<testkit::SessionBus> bus_;
  pid_t server_ = -1;
  pid_t window_manager_ = -1;
  _XDisplay* connection_ = nullptr;
  std::string name_;
};

// The X resources that give the text scale `scale` (96 dots per inch for 1).
std::string DpiResources(double scale);

}  // namespace gtk_testing
