// Return and Escape in the configuration window, as in any GTK dialog:
// Return in a field, a list or a check box does what OK does, and while the
// message of a refused save is up, both keys close only the message.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <utility>

#include "cfg_driver.h"
#include "program_run.h"
#include "window_checks.h"

namespace e2e {
namespace {

// The defaults as a save writes them, with some entries changed.
std::string DefaultsWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string text = SavedDefaults();
  for (const auto& [entry, value] : changes) text = testkit::WithEntryValue(text, entry, value);
  return text;
}

struct ReturnCase {
  const char* label;
  std::function<void(CfgDriver&)> focus_and_edit;  // leaves the focus where Return goes
  KeySym key;
  std::vector<std::pair<std::string, std::string>> saved;  // the entries that change
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.label; }

class ReturnKey : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnKey, SavesAsOkDoes) {
  const ReturnCase& c = GetParam();
  XSession x;
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  c.focus_and_edit(window);
  // The program ends on the key, so nothing waits for it to answer.
  PressKeysIn(x, run, window.client(), {c.key});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Settings(), DefaultsWith(c.saved));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnKey,
    ::testing::Values(ReturnCase{"number_field",
                                 [](CfgDriver& w) { w.Retype("edtFPSlim", "75"); },
                                 XK_Return,
                                 {{"FrameRate", "75"}}},
                      ReturnCase{"number_field_keypad_enter",
                                 [](CfgDriver& w) { w.Retype("edtXSize", "1024"); },
                                 XK_KP_Enter,
                                 {{"ResX", "1024"}}},
                      // What is saved for a field left with an odd text.
                      ReturnCase{"number_field_out_of_bounds",
                                 [](CfgDriver& w) { w.Retype("edtMaxTex", "5000"); },
                                 XK_Return,
                                 {{"VRamSize", "1024"}}},
                      ReturnCase{"list_field",
                                 [](CfgDriver& w) { w.StepList("cmbFilter", 2); },
                                 XK_Return,
                                 {{"TexFilter", "2"}}},
                      // The check box keeps the state the click gave it.
                      ReturnCase{"check_box",
                                 [](CfgDriver& w) { w.Click("chkFix2"); },
                                 XK_Return,
                                 {{"CfgFixes", "4"}}},
                      ReturnCase{"radio_button",
                                 [](CfgDriver& w) { w.Click("rdbLimMan"); },
                                 XK_Return,
                                 {{"FPSDetection", "0"}}},
                      // Right after start the focus is on the first field.
                      ReturnCase{"at_start", [](CfgDriver&) {}, XK_Return, {}}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return info.param.label; });

// A focused Cancel keeps its own Return: it cancels.
TEST(ReturnKey, OnCancelCancels) {
  XSession x;
  Workspace workspace;
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  window.Retype("edtFPSlim", "75");
  // Shift+Tab from the first field wraps to the last widget, Cancel.
  window.Click("edtXSize");
  window.Press({XK_Shift_L, XK_Tab});
  PressKeysIn(x, run, window.client(), {XK_Return});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_TRUE(workspace.Entries().empty());
}

// The settings file is a FIFO, so every save is refused with a message.
TEST(ReturnKey, RefusedSaveShowsTheMessageAndTheKeysCloseOnlyIt) {
  XSession x;
  Workspace workspace;
  ASSERT_EQ(::mkfifo(workspace.settings_path().c_str(), 0644), 0);
  const std::string dialog_log = DialogLog(workspace);
  ProgramRun run(workspace, {"CFG"}, DialogTextRun(workspace, CFG_DIALOG_TEXT_MODULE));
  CfgDriver window(x, run);

  for (KeySym closing : {XK_Return, XK_Escape}) {
    SCOPED_TRACE(closing == XK_Return ? "closed with Return" : "closed with Escape");
    window.Retype("edtFPSlim", "75");
    PressKeysIn(x, run, window.client(), {XK_Return});
    const Window dialog = WaitForNewWindow(x, run, {window.client()});
    const std::string said = testkit::ReadFile(dialog_log).value_or("");
    EXPECT_NE(said.find("is not a regular file"), std::string::npos)
        << "the message says: " << said;
    PressKeysIn(x, run, dialog, {closing});
    WaitForWindowGone(x, run, dialog);
    ASSERT_TRUE(run.child().Running()) << "the program ended with the message";
    EXPECT_TRUE(x.Viewable(window.client())) << "the configuration window has gone";
  }
  // Escape in the window itself then cancels.
  PressKeysIn(x, run, window.client(), {XK_Escape});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  struct stat status {};
  ASSERT_EQ(::stat(workspace.settings_path().c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

}  // namespace
}  // namespace e2e
