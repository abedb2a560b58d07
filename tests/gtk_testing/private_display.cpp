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

namespace gtk_testing {

PrivateDisplay::PrivateDisplay(const std::string& resources) {
  int number_pipe[2];
  if (pipe2(number_pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return;
  }
  server_ = fork();
  if (server_ == 0) {
    // The server writes the display number it picked to this descriptor.
    const int fd = dup(number_pipe[1]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const std::string fd_text = std::to_string(fd);
    execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "2048x1536x24",
           "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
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
  XSync(connection_, False);
  name_ = name;
}

PrivateDisplay::~PrivateDisplay() {
  if (connection_) XCloseDisplay(connection_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

std::string DpiResources(double scale) {
  return "Xft.dpi:\t" + std::to_string(std::lround(96 * scale)) + "\n";
}

}  // namespace gtk_testing
