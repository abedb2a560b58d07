/*
 * Starts a virtual X server, an optional window manager and a session bus for a test, and stops
 * them in reverse order. Each step builds on the server: it reports its display number through a
 * pipe, the number gives the display name, and the window manager and the bus are given that name.
 * A step that fails records a test failure and returns, so the destructor still stops what was
 * started.
 */
#include "private_display.h"

// Before Xlib, whose macros clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

namespace gtk_testing {

namespace {

// Runs `argv` with its output discarded, on `display` when it is not empty,
// with `home` when it is not empty; `keep_fd` stays open in the child.
pid_t Start(const char* const* argv, const std::string& display, int keep_fd = -1,
            const std::string& home = "") {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!testkit::EndWithParent(parent, SIGTERM)) _exit(126);
  // With keep_fd 6 the copy may be 7: 6 closes at exec, 7 stays open, and "7" replaces the
  // argument FD below.
  if (keep_fd >= 0) keep_fd = dup(keep_fd);  // without close-on-exec
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!home.empty()) {
    for (const std::string& variable : testkit::HomeEnvironment(home, home + "/runtime")) {
      // For "A=/x", equals is 1: the name is "A" and the value starts at index 2.
      const std::size_t equals = variable.find('=');
      setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
    }
  }
  std::string fd_text = std::to_string(keep_fd);
  std::vector<const char*> args(argv, argv + 1);
  for (const char* const* arg = argv + 1; *arg; ++arg) {
    args.push_back(std::strcmp(*arg, "FD") == 0 ? fd_text.c_str() : *arg);
  }
  args.push_back(nullptr);
  execvp(args[0], const_cast<char* const*>(args.data()));
  // Reached only when execvp fails. _exit skips the exit handlers and the buffered output copied
  // from the parent.
  _exit(127);
}

void Stop(pid_t pid) {
  // Start gives -1 when fork fails, and kill would take -1 as every process it may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

PrivateDisplay::PrivateDisplay(const std::string& resources, bool with_window_manager,
                               const testkit::OtherUser* user, const std::string& screen_size) {
  int number_pipe[2];
  if (pipe2(number_pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return;
  }
  // The server writes the display number it picked to the descriptor.
  const std::string screen = screen_size + "x24";
  const char* const server[] = {"Xvfb",         "-displayfd", "FD",  "-screen", "0",
                                screen.c_str(), "-nolisten",  "tcp", nullptr};
  server_ = Start(server, "", number_pipe[1]);
  // If the server dies early, the read below ends at end of file, which comes only once every
  // write end is closed, this one included.
  close(number_pipe[1]);
  std::string number;
  char c;
  while (read(number_pipe[0], &c, 1) == 1 && c != '\n') number += c;
  close(number_pipe[0]);
  if (server_ < 0 || number.empty()) {
    ADD_FAILURE() << "Xvfb did not start";
    return;
  }
  const std::string name = ":" + number;
  connection_ = XOpenDisplay(name.c_str());
  if (connection_ == nullptr) {
    ADD_FAILURE() << "cannot open the private display " << name;
    return;
  }
  XChangeProperty(connection_, DefaultRootWindow(connection_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  // The server must hold the resources before other clients connect and read them.
  XSync(connection_, False);
  if (with_window_manager) {
    // No configuration of whoever runs the tests reaches it.
    const char* const window_manager[] = {"openbox", "--sm-disable", nullptr};
    window_manager_ = Start(window_manager, name, -1, home_.path());
    // It has taken over once it announces itself on the root window.
    const Atom check = XInternAtom(connection_, "_NET_SUPPORTING_WM_CHECK", False);
    bool announced = false;
    // At most 200 tries 50 ms apart, so about 10 seconds.
    for (int tries = 0; tries < 200 && !announced; ++tries) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(connection_, DefaultRootWindow(connection_), check, 0, 1, False,
                         AnyPropertyType, &type, &format, &count, &after, &data);
      if (data) XFree(data);
      // A property that does not exist comes back with type None.
      announced = type != None;
      if (!announced) usleep(50 * 1000);
    }
    if (!announced) {
      ADD_FAILURE() << "openbox did not start on " << name;
      return;
    }
  }
  try {
    bus_ = std::make_unique<testkit::SessionBus>(std::vector<std::string>{"DISPLAY=" + name}, user);
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what();
    return;
  }
  name_ = name;
}

// Needs a constructor that ran to its end, since bus_ is null otherwise.
std::vector<std::string> PrivateDisplay::Environment() const {
  return {"DISPLAY=" + name_, bus_->Variable()};
}

const std::string& PrivateDisplay::bus_address() const { return bus_->address(); }

PrivateDisplay::~PrivateDisplay() {
  bus_.reset();
  Stop(window_manager_);
  // Closed while the server still runs: Xlib ends the process when it finds the connection broken.
  if (connection_) XCloseDisplay(connection_);
  Stop(server_);
}

std::string DpiResources(double scale) {
  // Scale 1 is 96 dots per inch; 1.25 gives 120, and 1.3 gives 124.8, rounded to 125.
  return "Xft.dpi:\t" + std::to_string(std::lround(96 * scale)) + "\n";
}

}  // namespace gtk_testing
