// The About window: how it looks to the window manager, and that every way
// out ends the process cleanly without touching the settings file.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "program_run.h"
#include "window_checks.h"

namespace e2e {
namespace {

constexpr int kAboutBorder = 12;
constexpr Rect kBntAClose{136, 184, 88, 24};

enum class Leave { kOkButton, kReturnKey, kEscapeKey, kCloseRequest, kAltF4 };

void LeaveWindow(XSession& x, ProgramRun& run, Window client, Leave how) {
  switch (how) {
    case Leave::kOkButton:
      ClickIn(x, run, client, InOuterFixed(x, client, kAboutBorder, kBntAClose));
      break;
    case Leave::kReturnKey:
      PressKeysIn(x, run, client, {XK_Return});
      break;
    case Leave::kEscapeKey:
      PressKeysIn(x, run, client, {XK_Escape});
      break;
    case Leave::kCloseRequest:
      x.RequestClose(client);
      break;
    case Leave::kAltF4:
      PressKeysIn(x, run, client, {XK_Alt_L, XK_F4});
      break;
  }
}

TEST(AboutWindow, IsACentredModalDialogOfFixedSize) {
  XSession x;
  Workspace workspace;
  ProgramRun run(workspace, {"ABOUT"});
  const Window client = WaitForWindow(x, run, kAboutTitle);
  ExpectFixedCentredDialog(x, client, kAboutTitle, 384, 232);
}

struct LeaveCase {
  const char* label;
  Leave how;
  bool with_file;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.label; }

class AboutWindowLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(AboutWindowLeave, EndsCleanlyAndLeavesTheFileAlone) {
  XSession x;
  Workspace workspace;
  const std::string original = ReadFixture("hand_edited.cfg");
  if (GetParam().with_file) workspace.PutSettings(original);
  const std::vector<std::string> entries_before = workspace.Entries();

  ProgramRun run(workspace, {"ABOUT"});
  const Window client = WaitForWindow(x, run, kAboutTitle);
  LeaveWindow(x, run, client, GetParam().how);
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);

  EXPECT_EQ(workspace.Entries(), entries_before);
  if (GetParam().with_file) {
    EXPECT_EQ(workspace.Settings(), original);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AboutWindowLeave,
    ::testing::Values(LeaveCase{"ok_no_file", Leave::kOkButton, false},
                      LeaveCase{"ok_with_file", Leave::kOkButton, true},
                      LeaveCase{"return_with_file", Leave::kReturnKey, true},
                      LeaveCase{"escape_no_file", Leave::kEscapeKey, false},
                      LeaveCase{"close_request_no_file", Leave::kCloseRequest, false},
                      LeaveCase{"close_request_with_file", Leave::kCloseRequest, true},
                      LeaveCase{"alt_f4_with_file", Leave::kAltF4, true}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.label; });

}  // namespace
}  // namespace e2e
