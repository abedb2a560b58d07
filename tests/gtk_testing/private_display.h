// An X server of the test's own, for a child that must see X resources of
// its own (Xft.dpi) without changing the display that other tests share.
// Nothing but the test and its children use it.
#pragma once

#include <sys/types.h>

#include <string>

// Xlib's Display, whose header's macros clash with other names.
struct _XDisplay;

namespace gtk_testing {

class PrivateDisplay {
 public:
  // Starts Xvfb and puts `resources` on its root window as `xrdb` would
  // ("Xft.dpi:\t144\n").  The connection stays open, since the server drops
  // its resources when its last client leaves.  Fails the test (with an
  // empty name()) when the server does not start.  With
  // `with_window_manager`, openbox runs on it too, as on the test command's
  // display.
  explicit PrivateDisplay(const std::string& resources, bool with_window_manager = false);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // ":N", for the child's DISPLAY.
  const std::string& name() const { return name_; }

 private:
  pid_t server_ = -1;
  pid_t window_manager_ = -1;
  _XDisplay* connection_ = nullptr;
  std::string name_;
};

// The X resources that give the text scale `scale` (96 dots per inch for 1).
std::string DpiResources(double scale);

}  // namespace gtk_testing
