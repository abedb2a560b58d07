// The GTK 3 program as a native Wayland client.  A private weston compositor
// is started for each case; the program runs there with no X display, and a
// probe (this binary again, on the same display) builds both windows, checks
// their layout, loads, saves and closes.  Weston runs on its X11 back end
// inside the test command's X server: its headless back end offers no seat,
// and GTK 3 then logs a critical message at start-up for any window at all.
#include <gdk/gdkwayland.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "about_window.h"
#include "about_window_table.h"
#include "cfg_window.h"
#include "cfg_window_handle.h"
#include "cfg_window_table.h"
#include "child.h"
#include "gtk3_test_support.h"
#include "gtk_testing.h"
#include "private_display.h"
#include "session.h"
#include "settings_widgets.h"
#include "window_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kProbeArgument[] = "--wayland-probe";
constexpr char kSettingsFile[] = "gpuVoxtrelKandri.cfg";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

fs::path MakeTempDir(const char* prefix) {
  std::string name = std::string("/tmp/") + prefix + "-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) return {};
  return name;
}

// A weston of its own: its socket and lock live in a private runtime
// directory, removed with it, and its clients have a session bus of their own.
// Its X11 back end draws into a window on an X server of its own too: on the
// shared display, its window came and went among the other tests' windows
// under their window manager, and a killed weston could leave that window
// manager with a frame it never let go of.
class Weston {
 public:
  bool Start(int scale) {
    display_ = std::make_unique<gtk_testing::PrivateDisplay>("");
    if (display_->name().empty()) return false;
    runtime_dir_ = MakeTempDir("gtk3-wayland");
    if (runtime_dir_.empty()) return false;
    chmod(runtime_dir_.c_str(), 0700);
    socket_ = "cfg-" + std::to_string(getpid());
    const std::string log = (runtime_dir_ / "weston.log").string();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      if (!testkit::EndWithParent(parent, SIGTERM)) _exit(126);
      setenv("XDG_RUNTIME_DIR", runtime_dir_.c_str(), 1);
      setenv("DISPLAY", display_->name().c_str(), 1);
      const std::string socket_option = "--socket=" + socket_;
      const std::string scale_option = "--scale=" + std::to_string(scale);
      const std::string log_option = "--log=" + log;
      execlp("weston", "weston", "--backend=x11-backend.so", socket_option.c_str(), "--idle-time=0",
             "--width=1400", "--height=1100", scale_option.c_str(), log_option.c_str(),
             "--no-config", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Ready once its socket is there.
    for (int i = 0; i < 500; ++i) {
      if (fs::exists(runtime_dir_ / socket_)) {
        bus_ = std::make_unique<testkit::SessionBus>(
            std::vector<std::string>{"DISPLAY=" + display_->name(), "WAYLAND_DISPLAY=" + socket_,
                                     "XDG_RUNTIME_DIR=" + runtime_dir_.string()});
        return true;
      }
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      g_usleep(10 * 1000);
    }
    return false;
  }

  ~Weston() {
    bus_.reset();
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!runtime_dir_.empty()) fs::remove_all(runtime_dir_);
    display_.reset();
  }

  // The environment of a client of this compositor alone, with no X display.
  gchar** ClientEnvironment() const {
    gchar** environment = g_get_environ();
    environment = g_environ_unsetenv(environment, "DISPLAY");
    environment = g_environ_setenv(environment, "GDK_BACKEND", "wayland", TRUE);
    environment = g_environ_setenv(environment, "WAYLAND_DISPLAY", socket_.c_str(), TRUE);
    environment = g_environ_setenv(environment, "XDG_RUNTIME_DIR", runtime_dir_.c_str(), TRUE);
    environment = g_environ_unsetenv(environment, "GDK_SCALE");
    // On Wayland GTK takes the text scale from the desktop's settings: none of
    // the user's, and none of GDK_DPI_SCALE.
    environment = g_environ_setenv(environment, "GSETTINGS_BACKEND", "memory", TRUE);
    environment = g_environ_unsetenv(environment, "GDK_DPI_SCALE");
    if (bus_) {
      environment =
          g_environ_setenv(environment, "DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), TRUE);
    }
    return environment;
  }

  std::string Log() const { return ReadFile(runtime_dir_ / "weston.log"); }

 private:
  fs::path runtime_dir_;
  std::string socket_;
  pid_t pid_ = -1;
  std::unique_ptr<gtk_testing::PrivateDisplay> display_;
  std::unique_ptr<testkit::SessionBus> bus_;
};

struct ClientRun {
  bool exited = false;
  int status = -1;
  std::string out, err;
};

// Runs `argv` in `dir` until it ends or `seconds` have passed; then it is
// stopped and counts as not exited.
ClientRun RunClient(const Weston& weston, const std::vector<std::string>& args, const fs::path& dir,
                    int seconds) {
  std::vector<gchar*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<gchar*>(arg.c_str()));
  argv.push_back(nullptr);
  gchar** environment = weston.ClientEnvironment();
  const fs::path out_file = dir / "client.out", err_file = dir / "client.err";
  ClientRun run;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!testkit::EndWithParent(parent, SIGKILL)) _exit(126);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!freopen(out_file.c_str(), "w", stdout) || !freopen(err_file.c_str(), "w", stderr)) {
      _exit(126);
    }
    execve(argv[0], argv.data(), environment);
    _exit(127);
  }
  g_strfreev(environment);
  int status = 0;
  for (int i = 0; i < seconds * 100; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      run.exited = true;
      break;
    }
    g_usleep(10 * 1000);
  }
  if (!run.exited) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(out_file);
  run.err = ReadFile(err_file);
  fs::remove(out_file);
  fs::remove(err_file);
  return run;
}

std::string Self() { return fs::read_symlink("/proc/self/exe").string(); }

class WaylandTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!weston_.Start(GetParam())) GTEST_SKIP() << "weston did not start: " << weston_.Log();
    dir_ = MakeTempDir("gtk3-wayland-run");
    ASSERT_FALSE(dir_.empty());
    std::ofstream(dir_ / kSettingsFile, std::ios::binary)
        << ReadFile(fs::path(CFG_WINDOW_FIXTURE_DIR) / "user.cfg");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  Weston weston_;
  fs::path dir_;
};

// The program itself: both windows open and stay open, silently.
TEST_P(WaylandTest, ProgramRunsWithoutAnXDisplayAndPrintsNothing) {
  for (const char* mode : {"CFG", "ABOUT"}) {
    const ClientRun run = RunClient(weston_, {CFG_GTK3_PROGRAM, mode}, dir_, 1);
    EXPECT_FALSE(run.exited) << mode << " ended at once with status " << run.status << ": "
                             << run.err;
    EXPECT_EQ(run.err, "") << mode;
  }
  EXPECT_EQ(ReadFile(dir_ / kSettingsFile),
            ReadFile(fs::path(CFG_WINDOW_FIXTURE_DIR) / "user.cfg"));
}

// In a process on the compositor: layout, load, save and closing.
TEST_P(WaylandTest, WindowsKeepTheirLayoutAndTheSaveAndCloseWork) {
  const ClientRun run =
      RunClient(weston_, {Self(), kProbeArgument, std::to_string(GetParam())}, dir_, 20);
  EXPECT_TRUE(run.exited) << "the probe did not end";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "closed\n") << "scale " << GetParam();
  EXPECT_EQ(run.err, "");
  const std::string saved = ReadFile(dir_ / kSettingsFile);
  const std::string user = ReadFile(fs::path(CFG_WINDOW_FIXTURE_DIR) / "user.cfg");
  // The probe switched the full-screen check off before saving.
  std::string expected = user;
  const std::string on = "\nFullScreen = 1\n";
  ASSERT_NE(expected.find(on), std::string::npos);
  expected.replace(expected.find(on), on.size(), "\nFullScreen = 0\n");
  EXPECT_EQ(saved, expected);
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "scale" + std::to_string(info.param); });

// ---------------------------------------------------------------------------
// The probe, on the Wayland display: one line per fault on stdout, then
// "closed" once destroying the configuration window ended the process.

int faults = 0;

void Report(const std::string& fault) {
  std::printf("%s\n", fault.c_str());
  ++faults;
}

void CheckShownWindow(GtkWidget* window, const windows::WindowTable& table, int scale) {
  if (!gtk_testing::ShowAndWait(window))
    return Report(std::string(table.window().name) + ": never shown");
  if (gtk_widget_get_scale_factor(window) != scale) {
    Report(std::string(table.window().name) + ": scale " +
           std::to_string(gtk_widget_get_scale_factor(window)));
  }
  for (const std::string& fault : gtk3_testing::LayoutFaults(window, table)) Report(fault);
}

int RunProbe(int argc, char** argv) {
  const int scale = std::atoi(argv[2]);
  if (!gtk_init_check(&argc, &argv)) {
    std::printf("cannot open the display\n");
    return 1;
  }
  if (!GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) Report("not on a Wayland display");

  GtkWidget* about = create_AboutWnd();
  CheckShownWindow(about, windows::kAboutWindow, scale);
  g_signal_handlers_disconnect_by_func(about, reinterpret_cast<gpointer>(on_AboutWnd_destroy),
                                       nullptr);
  gtk_widget_destroy(about);

  CfgWindow = create_CfgWnd();
  LoadConfig();
  CheckShownWindow(CfgWindow, windows::kCfgWindow, scale);
  GtkWidget* full_screen = RegisteredWidget(CfgWindow, "chkFullScreen");
  if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(full_screen))) Report("not loaded");
  gtk_button_clicked(GTK_BUTTON(full_screen));
  const settings::SaveStatus status = SaveConfig();
  if (!status.saved) Report("save failed: " + status.message);
  if (faults > 0) return 1;
  std::printf("closed\n");
  std::fflush(stdout);
  gtk_widget_destroy(CfgWindow);  // its handler ends the process
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kProbeArgument) == 0) return RunProbe(argc, argv);
  testkit::UseScratchHome();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
