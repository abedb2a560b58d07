// Another program rewrites the settings file while the configuration window is
// open; OK must then keep everything that program wrote and replace only the
// thirty values.  The real program runs under the test X server and its OK
// button is clicked with XTest.
// gtest first: Xlib defines macros such as None that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "child.h"
#include "fake_widgets.h"
#include "files.h"
#include "key_table.h"
#include "session.h"

namespace {

using namespace std::chrono_literals;
using testkit::kChangedValues;
using testkit::kTypicalValues;

constexpr char kTitle[] = "Voxtrel Kandri PSX GPU configuration...";
// btnSave's centre inside fixed1, whose window starts at the window's border.
constexpr int kBorder = 8;
constexpr int kSaveX = kBorder + 104 + 160 / 2;
constexpr int kSaveY = kBorder + 488 + 24 / 2;

// The file as the host leaves it: its own comment, its own entries between the
// thirty, and the thirty with `values`.
std::string HostText(const settings::SettingValues& values, int window_x, bool host_extras) {
  std::string text = host_extras ? "# rewritten by the host while the dialog was open\r\n" : "";
  for (std::size_t i = 0; i < settings::kSettings.size(); ++i) {
    text += std::string(settings::kSettings[i].key) + " = " + std::to_string(values[i]) + "\n";
    if (i == 9) text += "\nWindowX = " + std::to_string(window_x) + "\n";
    if (host_extras && i == 19) text += "\nHostOnly = 3 ; not a setting of the dialog\n";
  }
  return text;
}

class Program {
 public:
  Program(const std::string& directory, const std::string& log) {
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!testkit::EndWithParent(parent, SIGKILL)) _exit(126);
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
      }
      if (::chdir(directory.c_str()) == 0) ::execl(CFG_PROGRAM, CFG_PROGRAM, "CFG", nullptr);
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // The exit code once the process has ended, or -signal.
  std::optional<int> Ended() {
    int status;
    if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_)
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

long WindowPid(Display* display, Window window) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && count == 1 && format == 32)
    pid = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return pid;
}

// The program's viewable top-level with the configuration window's title.
Window FindWindow(Display* display, Window parent, pid_t pid) {
  Window root_return, parent_return;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count)) return None;
  Window found = None;
  for (unsigned i = 0; i < count && found == None; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    char* name = nullptr;
    if (attributes.map_state == IsViewable && WindowPid(display, children[i]) == pid &&
        XFetchName(display, children[i], &name) && name != nullptr && std::string(name) == kTitle)
      found = children[i];
    if (name != nullptr) XFree(name);
    if (found == None) found = FindWindow(display, children[i], pid);
  }
  if (children != nullptr) XFree(children);
  return found;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

TEST(ConcurrentEdit, OkKeepsTheOtherProgramsTextAndReplacesOnlyTheThirtyValues) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the test X server";
  // The program reads no settings of the machine's user.
  testkit::UseScratchHome();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XSetErrorHandler(IgnoreErrors);

  const testkit::ScratchDirectory scratch;
  const std::string directory = scratch.path() + "/run";
  const std::string path = directory + "/" + settings::kSettingsFileName;
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  ASSERT_TRUE(testkit::WriteFile(path, HostText(kTypicalValues, 10, false)));

  Program program(directory, scratch.path() + "/output.txt");
  Window window = None;
  for (auto deadline = std::chrono::steady_clock::now() + 30s;
       window == None && std::chrono::steady_clock::now() < deadline && !program.Ended();
       std::this_thread::sleep_for(50ms))
    window = FindWindow(display, DefaultRootWindow(display), program.pid());
  ASSERT_NE(window, None) << "the configuration window did not appear";

  // The host rewrites the file: new text of its own, its own entry changed,
  // and other numbers in the thirty entries, which OK overwrites with what
  // the window shows.
  const std::string rewritten = HostText(kChangedValues, 17, true);
  ASSERT_TRUE(testkit::WriteFile(path, rewritten));

  int x = 0, y = 0;
  Window child;
  ASSERT_TRUE(XTranslateCoordinates(display, window, DefaultRootWindow(display), kSaveX, kSaveY, &x,
                                    &y, &child));
  // A click may come before the button takes input; then it is repeated.
  for (int attempt = 0; attempt < 10 && !program.Ended(); ++attempt) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    for (int wait = 0; wait < 40 && !program.Ended(); ++wait) std::this_thread::sleep_for(50ms);
  }
  XCloseDisplay(display);

  ASSERT_EQ(program.Ended(), std::optional<int>(0))
      << testkit::ReadFile(scratch.path() + "/output.txt").value_or("");
  EXPECT_EQ(testkit::ReadFile(path), HostText(kTypicalValues, 17, true));
  EXPECT_EQ(testkit::Entries(directory), std::vector<std::string>{settings::kSettingsFileName});
  EXPECT_EQ(testkit::ReadFile(scratch.path() + "/output.txt"), "")
      << "the program printed warnings";
}

}  // namespace
