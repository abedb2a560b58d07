// SIGTERM, SIGINT, SIGHUP, SIGQUIT and SIGPIPE sent to the program: while OK
// saves (the rename held back by a preloaded library), no thread may end the
// process, which would die before the rename and leave the old file and a
// hidden new one; the signal ends the program right after the save.  Outside a save, it ends the
// program at once and nothing is written. A toolkit module keeps GLib threads alive, one of them
// started long after the toolkit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cfg_driver.h"
#include "holders.h"
#include "window_checks.h"

namespace e2e {
namespace {

constexpr char kKept[] = "# kept by hand\n";
// SIGPIPE too is held during a save, but the toolkit's libraries may ignore it
// (D-Bus does), as they did before, so it is not among these.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Whether the module's thread started from the main loop is there.
bool LateThreadStarted(pid_t pid) {
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == "late-worker") return true;
  }
  return false;
}

// No core file from SIGQUIT in the run directory.
void NoCoreFiles() {
  const rlimit none{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &none), 0);
}

// The preloaded library is found before the sanitizer's runtime.
class PreloadedRun {
 public:
  PreloadedRun() {
    const char* options = std::getenv("ASAN_OPTIONS");
    if (options != nullptr) saved_ = options;
    ::setenv("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0", 1);
  }
  ~PreloadedRun() { ::setenv("ASAN_OPTIONS", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

std::string Describe(const std::optional<int>& status) {
  return status ? DescribeWaitStatus(*status) : "still running";
}

class SignalDuringSave : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringSave, NoThreadTakesItAndItEndsTheProgramAfterTheRename) {
  const int signal = GetParam();
  ASSERT_NO_FATAL_FAILURE(NoCoreFiles());
  const PreloadedRun preloaded;
  XSession x;
  Workspace workspace;
  workspace.PutSettings(kKept);
  const std::string held = workspace.run_dir() + "/../held";
  const std::string release = workspace.run_dir() + "/../release";
  RunOptions options;
  options.extra_environment = {std::string("GTK_MODULES=") + CFG_GLIB_THREADS_MODULE,
                               std::string("LD_PRELOAD=") + CFG_HOLD_RENAME,
                               "CFG_TEST_RENAME_HELD=" + held,
                               "CFG_TEST_RENAME_RELEASE=" + release};
  ProgramRun run(workspace, {"CFG"}, options);
  CfgDriver window(x, run);
  ASSERT_TRUE(PollUntil(run.child(), [&] { return LateThreadStarted(run.pid()); }))
      << "the module's threads did not start";

  window.ClickOk();
  ASSERT_TRUE(PollUntil(run.child(), [&] { return testkit::ReadFile(held).has_value(); }))
      << "the save never reached its rename: " << run.Stderr();
  ASSERT_EQ(::kill(run.pid(), signal), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const bool survived = run.child().Running();
  testkit::PutFile(release, "");

  const std::optional<int> status = run.WaitForExit();
  EXPECT_TRUE(survived) << "the signal ended the program during the save";
  ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << Describe(status);
  EXPECT_EQ(workspace.Settings(), kKept + SavedDefaults());
  EXPECT_EQ(workspace.Entries(), std::vector<std::string>{kSettingsFileName});
  EXPECT_EQ(run.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringSave, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

class SignalOutsideASave : public ::testing::TestWithParam<int> {};

TEST_P(SignalOutsideASave, EndsTheProgramAtOnceAndWritesNothing) {
  const int signal = GetParam();
  ASSERT_NO_FATAL_FAILURE(NoCoreFiles());
  XSession x;
  Workspace workspace;
  workspace.PutSettings(kKept);
  RunOptions options;
  options.extra_environment = {std::string("GTK_MODULES=") + CFG_GLIB_THREADS_MODULE};
  ProgramRun run(workspace, {"CFG"}, options);
  CfgDriver window(x, run);
  window.Retype("edtXSize", "800");
  ASSERT_TRUE(PollUntil(run.child(), [&] { return LateThreadStarted(run.pid()); }));
  ASSERT_EQ(::kill(run.pid(), signal), 0);
  const std::optional<int> status = run.WaitForExit(std::chrono::seconds(5));
  ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << Describe(status);
  EXPECT_EQ(workspace.Settings(), kKept);
  EXPECT_EQ(workspace.Entries(), std::vector<std::string>{kSettingsFileName});
  EXPECT_EQ(run.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalOutsideASave, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// OK waits for another program's lease on the file before it writes
// anything: a signal during that wait ends the program at once, not when the
// lease holder lets go.
class SignalWhileWaitingForALease : public ::testing::TestWithParam<int> {};

TEST_P(SignalWhileWaitingForALease, EndsTheProgramAtOnceAndWritesNothing) {
  const int signal = GetParam();
  ASSERT_NO_FATAL_FAILURE(NoCoreFiles());
  XSession x;
  Workspace workspace;
  workspace.PutSettings(kKept);
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  testkit::LeaseHolder holder(workspace.settings_path(), 10000);
  if (!holder.held()) GTEST_SKIP() << "cannot take a lease here: " << holder.why_not();
  window.ClickOk();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(run.child().Running()) << "OK did not wait for the lease";
  ASSERT_EQ(::kill(run.pid(), signal), 0);
  const std::optional<int> status = run.WaitForExit(std::chrono::seconds(3));
  ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << Describe(status);
  EXPECT_EQ(workspace.Settings(), kKept);
  EXPECT_EQ(workspace.Entries(), std::vector<std::string>{kSettingsFileName});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileWaitingForALease, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace e2e
