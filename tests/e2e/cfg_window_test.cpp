// The configuration window driven as a user drives it: OK writes the
// settings file, Cancel and closing the window leave it alone.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "cfg_layout.h"
#include "program_run.h"
#include "window_checks.h"

namespace e2e {
namespace {

void ClickOk(XSession& x, ProgramRun& run, Window client) {
  ClickIn(x, run, client, InOuterFixed(x, client, cfg::kBorder, cfg::kBtnSave.rect));
}

void ClickCancel(XSession& x, ProgramRun& run, Window client) {
  ClickIn(x, run, client, InOuterFixed(x, client, cfg::kBorder, cfg::kBtnCancel.rect));
}

TEST(CfgWindow, IsACentredModalDialogOfFixedSize) {
  XSession x;
  Workspace workspace;
  ProgramRun run(workspace, {"CFG"});
  const Window client = WaitForWindow(x, run, kCfgTitle);
  ExpectFixedCentredDialog(x, client, kCfgTitle, 688, 528);
}

TEST(CfgWindow, OkWithoutFileWritesEveryDefault) {
  XSession x;
  Workspace workspace;
  ProgramRun run(workspace, {"CFG"});
  const Window client = WaitForWindow(x, run, kCfgTitle);
  // Opening the window creates nothing.
  EXPECT_TRUE(workspace.Entries().empty());
  ClickOk(x, run, client);
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Entries(), std::vector<std::string>{kSettingsFileName});
  EXPECT_EQ(workspace.Settings(), ReadFixture("defaults.cfg"));
}

// A file saved again without a change in the window comes back byte for byte:
// every value goes through its widget and back unchanged, and all the text
// around the values (comments, CRLF line ends, unknown keys, spacing, a second
// copy of a key) survives.
class CfgWindowResave : public ::testing::TestWithParam<const char*> {};

TEST_P(CfgWindowResave, KeepsTheFileByteForByte) {
  XSession x;
  Workspace workspace;
  const std::string original = ReadFixture(GetParam());
  workspace.PutSettings(original);
  ProgramRun run(workspace, {"CFG"});
  ClickOk(x, run, WaitForWindow(x, run, kCfgTitle));
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Entries(), std::vector<std::string>{kSettingsFileName});
  EXPECT_EQ(workspace.Settings(), original);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CfgWindowResave,
                         ::testing::Values("defaults.cfg", "hand_edited.cfg"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

TEST(CfgWindow, EditsReachTheFile) {
  XSession x;
  const CfgLayout& layout = CfgLayout::Get(x);
  Workspace workspace;
  workspace.PutSettings(ReadFixture("defaults.cfg"));
  ProgramRun run(workspace, {"CFG"});
  const Window client = WaitForWindow(x, run, kCfgTitle);
  const Rect on_screen = x.ScreenGeometry(client);
  const Point origin{on_screen.x, on_screen.y};
  auto click = [&](const WidgetPlace& widget) {
    ClickIn(x, run, client, layout.Centre(origin, widget));
    Settle(x, run, client);
  };
  auto retype = [&](const WidgetPlace& entry, const std::string& text) {
    click(entry);
    PressKeysIn(x, run, client, {XK_Control_L, XK_a});
    TypeIn(x, run, client, text);
    Settle(x, run, client);
  };

  // The width entry takes five characters and drops the rest.
  retype(cfg::kEdtXSize, "1024768");
  click(cfg::kChkFullScreen);
  // In a drop-down list's entry the arrow keys step through the items.
  click(cfg::kCmbFilter);
  PressKeysIn(x, run, client, {XK_Down});
  Settle(x, run, client);
  retype(cfg::kEdtFPSlim, "75");
  click(cfg::kRdbLimMan);
  click(cfg::kChkFix2);
  // A drop-down list's item picked from its pop-up.
  ClickIn(x, run, client, layout.Arrow(origin, cfg::kCmbFrameTex));
  Settle(x, run, client);
  const Window popup = WaitForPopup(x, run);
  const Rect popup_rect = x.ScreenGeometry(popup);
  ClickIn(x, run, popup, layout.PopupItem({popup_rect.x, popup_rect.y}, 3));
  WaitForWindowGone(x, run, popup);
  Settle(x, run, client);

  ClickOk(x, run, client);
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Settings(), ReadFixture("edited.cfg"));
}

enum class Leave { kCancelButton, kCloseRequest, kAltF4 };

struct LeaveCase {
  const char* label;
  Leave how;
  bool with_file;
  bool changed;  // a setting is changed in the window first
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.label; }

class CfgWindowLeave : public ::testing::TestWithParam<LeaveCase> {};

// Leaving without OK writes nothing, even after changes in the window.
TEST_P(CfgWindowLeave, WritesNothing) {
  XSession x;
  Workspace workspace;
  const std::string original = ReadFixture("hand_edited.cfg");
  if (GetParam().with_file) workspace.PutSettings(original);
  const std::vector<std::string> entries_before = workspace.Entries();

  ProgramRun run(workspace, {"CFG"});
  const Window client = WaitForWindow(x, run, kCfgTitle);
  if (GetParam().changed) {
    const Rect on_screen = x.ScreenGeometry(client);
    ClickIn(x, run, client,
            CfgLayout::Get(x).Centre({on_screen.x, on_screen.y}, cfg::kChkFullScreen));
    Settle(x, run, client);
  }
  switch (GetParam().how) {
    case Leave::kCancelButton:
      ClickCancel(x, run, client);
      break;
    case Leave::kCloseRequest:
      x.RequestClose(client);
      break;
    case Leave::kAltF4:
      PressKeysIn(x, run, client, {XK_Alt_L, XK_F4});
      break;
  }
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Entries(), entries_before);
  if (GetParam().with_file) {
    EXPECT_EQ(workspace.Settings(), original);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CfgWindowLeave,
    ::testing::Values(LeaveCase{"cancel_no_file", Leave::kCancelButton, false, false},
                      LeaveCase{"cancel_after_change", Leave::kCancelButton, true, true},
                      LeaveCase{"close_request_no_file", Leave::kCloseRequest, false, false},
                      LeaveCase{"close_request_after_change", Leave::kCloseRequest, true, true},
                      LeaveCase{"alt_f4_with_file", Leave::kAltF4, true, false}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.label; });

}  // namespace
}  // namespace e2e
