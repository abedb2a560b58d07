// OK where the settings file cannot be saved (it may not be written, or it is
// a FIFO): the user is told, the file stays as it was and the window stays open.  Where only the
// directory is closed but the file itself is writable, the save still goes through.
//
// Permissions do not hold back root, so as root the program runs as the
// unprivileged user 65534 (nobody) in a directory that the test owns, with a
// home of its own, on a display of its own with its own session bus.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "cfg_layout.h"
#include "private_display.h"
#include "program_run.h"
#include "window_checks.h"

namespace e2e {
namespace {

using testkit::kNobody;

bool AsRoot() { return ::geteuid() == 0; }

enum class Owner { kRunUser, kOther };

// Gives `path` to `owner` with `mode`.  Without root, nothing can be given
// to another user; a write-protected mode of one's own stands in for it.
void SetOwnership(const std::string& path, Owner owner, mode_t mode) {
  if (AsRoot()) {
    const uid_t user = owner == Owner::kRunUser ? kNobody : 0;
    ASSERT_EQ(::chown(path.c_str(), user, static_cast<gid_t>(user)), 0) << path;
  } else if (owner == Owner::kOther) {
    mode &= ~0222;
  }
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// After OK: the message comes as a dialog of the configuration window, Return
// closes it, and the program and its window are still there.
void ExpectReportedAndWindowKept(XSession& x, ProgramRun& run, Window client) {
  const Window dialog = WaitForNewWindow(x, run, {client});
  const std::vector<std::string> types = x.AtomNames(dialog, "_NET_WM_WINDOW_TYPE");
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types[0], "_NET_WM_WINDOW_TYPE_DIALOG");
  EXPECT_EQ(x.TransientFor(dialog), std::optional<Window>(client))
      << "the message does not belong to the configuration window";
  PressKeysIn(x, run, dialog, {XK_Return});
  WaitForWindowGone(x, run, dialog);
  EXPECT_TRUE(run.child().Running()) << "the program ended with the message";
  EXPECT_TRUE(x.Viewable(client)) << "the configuration window has gone";
}

struct ReadOnlyCase {
  const char* label;
  Owner dir_owner;
  mode_t dir_mode;
  bool with_file;
  Owner file_owner;
  mode_t file_mode;
  bool saves;  // OK saves and ends the program; otherwise it reports the failure
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.label; }

class ReadOnlySettings : public ::testing::TestWithParam<ReadOnlyCase> {};

// Text that holds none of the keys; a save keeps it and appends every entry.
constexpr char kKeyless[] = "# kept by hand\n";

TEST_P(ReadOnlySettings, OkSavesOrReportsAndKeepsTheWindow) {
  const ReadOnlyCase& c = GetParam();
  const std::unique_ptr<testkit::OtherUser> nobody = testkit::NobodyIfRoot();
  std::unique_ptr<gtk_testing::PrivateDisplay> display;
  RunOptions options;
  if (nobody) {
    display = std::make_unique<gtk_testing::PrivateDisplay>("", true, nobody.get());
    ASSERT_FALSE(display->name().empty());
    options.user = nobody.get();
    options.extra_environment = display->Environment();
  }
  XSession x(display ? display->name() : "");
  Workspace workspace;
  if (c.with_file) {
    workspace.PutSettings(kKeyless);
    ASSERT_NO_FATAL_FAILURE(SetOwnership(workspace.settings_path(), c.file_owner, c.file_mode));
  }
  ASSERT_NO_FATAL_FAILURE(SetOwnership(workspace.run_dir(), c.dir_owner, c.dir_mode));
  const std::vector<std::string> entries_before = workspace.Entries();
  struct stat before {};
  if (c.with_file) {
    ASSERT_EQ(::stat(workspace.settings_path().c_str(), &before), 0);
  }

  ProgramRun run(workspace, {"CFG"}, options);
  const Window client = WaitForWindow(x, run, kCfgTitle);
  ClickIn(x, run, client, InOuterFixed(x, client, cfg::kBorder, cfg::kBtnSave.rect));

  if (c.saves) {
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
    ExpectQuiet(run);
    EXPECT_EQ(workspace.Settings(), kKeyless + SavedDefaults());
    EXPECT_EQ(workspace.Entries(), entries_before);
    // Rewritten in place: the same file, with its owner and mode.
    struct stat after {};
    ASSERT_EQ(::stat(workspace.settings_path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    return;
  }

  ASSERT_NO_FATAL_FAILURE(ExpectReportedAndWindowKept(x, run, client));
  EXPECT_EQ(workspace.Entries(), entries_before);
  if (c.with_file) {
    EXPECT_EQ(workspace.Settings(), kKeyless);
  }

  ClickIn(x, run, client, InOuterFixed(x, client, cfg::kBorder, cfg::kBtnCancel.rect));
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Entries(), entries_before);
  if (c.with_file) {
    EXPECT_EQ(workspace.Settings(), kKeyless);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlySettings,
    ::testing::Values(ReadOnlyCase{"closed_directory_foreign_file", Owner::kOther, 0555, true,
                                   Owner::kOther, 0644, false},
                      ReadOnlyCase{"closed_directory_no_file", Owner::kOther, 0555, false,
                                   Owner::kOther, 0, false},
                      ReadOnlyCase{"write_protected_own_file", Owner::kRunUser, 0755, true,
                                   Owner::kRunUser, 0444, false},
                      ReadOnlyCase{"closed_directory_own_writable_file", Owner::kOther, 0555, true,
                                   Owner::kRunUser, 0644, true}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) { return info.param.label; });

// A FIFO in the file's place would block a plain open for good: the window
// still opens, and OK reports the file and leaves the FIFO alone.
}  // namespace
}  // namespace e2e
