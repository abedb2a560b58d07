// A settings file that is not a regular file: a FIFO, or a link to a device.
// The window opens at once with the defaults, OK refuses to save with a
// message and keeps the window, and the node is left as it was.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cfg_driver.h"
#include "window_checks.h"

namespace e2e {
namespace {

enum class Node { kFifo, kDeviceLink };
// After the message: Cancel, or the node is removed and OK saves what the
// window shows.
enum class Then { kCancel, kSaveWithoutNode };

struct SpecialFileCase {
  const char* label;
  Node node;
  Then then;
};

void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.label; }

// The file type that the node at the settings path leads to.
mode_t TypeAt(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & S_IFMT;
}

// Makes the settings path a FIFO, or a symbolic link to a character device:
// as root a null device node of the test's own, which nothing else uses;
// otherwise the system's, which a user cannot replace.
void MakeNode(const Workspace& workspace, Node node) {
  const std::string path = workspace.settings_path();
  if (node == Node::kFifo) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
    return;
  }
  std::string device = "/dev/null";
  if (::geteuid() == 0) {
    device = workspace.run_dir() + "/null";
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);
  }
  ASSERT_EQ(::symlink(device.c_str(), path.c_str()), 0) << std::strerror(errno);
}

class SpecialFile : public ::testing::TestWithParam<SpecialFileCase> {};

TEST_P(SpecialFile, OkReportsAndLeavesTheNodeAlone) {
  const SpecialFileCase& c = GetParam();
  XSession x;
  Workspace workspace;
  ASSERT_NO_FATAL_FAILURE(MakeNode(workspace, c.node));
  const mode_t type = c.node == Node::kFifo ? S_IFIFO : S_IFCHR;
  const std::vector<std::string> entries_before = workspace.Entries();

  const std::string dialog_log = DialogLog(workspace);
  ProgramRun run(workspace, {"CFG"}, DialogTextRun(workspace, CFG_DIALOG_TEXT_MODULE));
  CfgDriver window(x, run);
  window.ClickOk();

  const Window dialog = WaitForNewWindow(x, run, {window.client()});
  EXPECT_EQ(x.TransientFor(dialog), std::optional<Window>(window.client()))
      << "the message does not belong to the configuration window";
  EXPECT_EQ(TypeAt(workspace.settings_path()), type);
  const std::string said = testkit::ReadFile(dialog_log).value_or("");
  EXPECT_NE(said.find("is not a regular file"), std::string::npos) << "the message says: " << said;
  PressKeysIn(x, run, dialog, {XK_Return});
  WaitForWindowGone(x, run, dialog);
  EXPECT_TRUE(run.child().Running()) << "the program ended with the message";
  EXPECT_TRUE(x.Viewable(window.client())) << "the configuration window has gone";

  if (c.then == Then::kSaveWithoutNode) {
    ASSERT_EQ(::unlink(workspace.settings_path().c_str()), 0);
    window.ClickOk();
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
    ExpectQuiet(run);
    EXPECT_EQ(workspace.Settings(), SavedDefaults());
    return;
  }
  window.ClickCancel();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(TypeAt(workspace.settings_path()), type);
  EXPECT_EQ(workspace.Entries(), entries_before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialFile,
    ::testing::Values(SpecialFileCase{"fifo_cancel", Node::kFifo, Then::kCancel},
                      SpecialFileCase{"fifo_shows_defaults", Node::kFifo, Then::kSaveWithoutNode},
                      SpecialFileCase{"device_link_cancel", Node::kDeviceLink, Then::kCancel},
                      SpecialFileCase{"device_link_shows_defaults", Node::kDeviceLink,
                                      Then::kSaveWithoutNode}),
    [](const ::testing::TestParamInfo<SpecialFileCase>& info) { return info.param.label; });

}  // namespace
}  // namespace e2e
