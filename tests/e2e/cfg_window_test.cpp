// The configuration window driven as a user drives it: OK writes the
// settings file, Cancel and closing the window leave it alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cfg_driver.h"
#include "files.h"
#include "holders.h"
#include "leave_window.h"
#include "private_display.h"
#include "program_run.h"
#include "text_scale.h"
#include "window_checks.h"

namespace e2e {
namespace {

constexpr int kCfgWidth = 688;
constexpr int kCfgHeight = 528;

TEST(CfgWindow, IsACentredModalDialogOfFixedSize) {
  XSession x;
  Workspace workspace;
  ProgramRun run(workspace, {"CFG"});
  const Window client = WaitForWindow(x, run, kCfgTitle);
  ExpectFixedCentredDialog(x, client, kCfgTitle, kCfgWidth, kCfgHeight);
}

TEST(CfgWindow, OkWithoutFileWritesEveryDefault) {
  XSession x;
  Workspace workspace;
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  // Opening the window creates nothing.
  EXPECT_TRUE(workspace.Entries().empty());
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Entries(), std::vector<std::string>{kSettingsFileName});
  EXPECT_EQ(workspace.Settings(), SavedDefaults());
}

// Started with a standard descriptor closed and a theme file of the user's
// with a typo in it, about which the toolkit warns: the window opens and OK
// saves.  With 2 closed, the X connection took that number and the warning
// went into its protocol stream, where the program hung.
class CfgWindowClosedDescriptor : public ::testing::TestWithParam<int> {};

TEST_P(CfgWindowClosedDescriptor, OpensAndSaves) {
  XSession x;
  Workspace workspace;
  testkit::PutFile(workspace.home_dir() + "/.gtkrc-2.0",
                   "style \"typo\" { bg[NORMAL] = \"#zz\" }\n");
  ASSERT_TRUE(testkit::RunCommand("mkdir -p '" + workspace.home_dir() + "/.config/gtk-3.0'"));
  testkit::PutFile(workspace.home_dir() + "/.config/gtk-3.0/gtk.css", "button { colr: red; }\n");
  RunOptions options;
  options.closed_descriptor = GetParam();
  ProgramRun run(workspace, {"CFG"}, options);
  CfgDriver window(x, run);
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  EXPECT_EQ(workspace.Settings(), SavedDefaults());
}

INSTANTIATE_TEST_SUITE_P(Descriptors, CfgWindowClosedDescriptor, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "fd" + std::to_string(info.param); });

// A file saved again without a change in the window comes back byte for byte:
// every value goes through its widget and back unchanged, and all the text
// around the values (comments, CRLF line ends, unknown keys, spacing, a second
// copy of a key) survives.
class CfgWindowResave : public ::testing::TestWithParam<const char*> {};

// A file the program wrote, and one written by hand.
std::string ResaveFixture(const std::string& name) {
  return name == "defaults" ? SavedDefaults() : ReadFixture(name + ".cfg");
}

TEST_P(CfgWindowResave, KeepsTheFileByteForByte) {
  XSession x;
  Workspace workspace;
  const std::string original = ResaveFixture(GetParam());
  workspace.PutSettings(original);
  ProgramRun run(workspace, {"CFG"});
  CfgDriver(x, run).ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Entries(), std::vector<std::string>{kSettingsFileName});
  EXPECT_EQ(workspace.Settings(), original);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CfgWindowResave, ::testing::Values("defaults", "hand_edited"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// Edits of one widget of each kind.
void MakeTheEdits(CfgDriver& window) {
  // The width entry takes five characters and drops the rest.
  window.Retype("edtXSize", "1024768");
  window.Click("chkFullScreen");
  // In a drop-down list's text field the arrow keys step through the items.
  window.StepList("cmbFilter", 1);
  window.Retype("edtFPSlim", "75");
  window.Click("rdbLimMan");
  window.Click("chkFix2");
  window.PickFromPopup("cmbFrameTex", 3);
}

// The defaults with the values of these edits, and nothing else changed.
std::string EditedDefaults() {
  const std::pair<const char*, const char*> edited[] = {
      {"ResX", "10247"},     {"FullScreen", "1"}, {"TexFilter", "1"},    {"FrameRate", "75"},
      {"FPSDetection", "0"}, {"CfgFixes", "4"},   {"FrameTextures", "3"}};
  std::string expected = SavedDefaults();
  for (const auto& [key, value] : edited) expected = testkit::WithEntryValue(expected, key, value);
  return expected;
}

// The same edits at each scale the toolkit draws at: every click and key
// reaches the widget it is meant for.
class CfgWindowEdits : public ::testing::TestWithParam<int> {};

TEST_P(CfgWindowEdits, ReachTheFile) {
  const int scale = GetParam();
  XSession x;
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  RunOptions options;
  if (scale != 1) options.extra_environment = {"GDK_SCALE=" + std::to_string(scale)};
  ProgramRun run(workspace, {"CFG"}, options);
  CfgDriver window(x, run, scale);
  const Rect client = x.ScreenGeometry(window.client());
  ASSERT_EQ(client.width, kCfgWidth * scale);
  ASSERT_EQ(client.height, kCfgHeight * scale);
  MakeTheEdits(window);
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Settings(), EditedDefaults());
}

// GDK_SCALE means nothing to GTK 2.
std::vector<int> Scales() { return kGtk3 ? std::vector<int>{1, 2} : std::vector<int>{1}; }

INSTANTIATE_TEST_SUITE_P(Scales, CfgWindowEdits, ::testing::ValuesIn(Scales()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "scale" + std::to_string(info.param);
                         });

// This process's DISPLAY and session bus, for the XSession and the program,
// while it lives.
class UseDisplay {
 public:
  explicit UseDisplay(const gtk_testing::PrivateDisplay& display) {
    for (const std::string& variable : display.Environment()) {
      const std::string name = variable.substr(0, variable.find('='));
      const char* old = std::getenv(name.c_str());
      old_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name.c_str(), variable.c_str() + name.size() + 1, 1);
    }
  }
  ~UseDisplay() {
    for (const auto& [name, value] : old_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

// At an X desktop's text scale of 1.5 (Xft.dpi 144, on an X server and window
// manager of the test's own) the window is half as large again, and the same
// edits, at the table's places grown by that factor, reach the file.
TEST(CfgWindowTextScale, HalfAsLargeAgainTakesTheSameEdits) {
  constexpr double kTextScale = 1.5;
  gtk_testing::PrivateDisplay display(gtk_testing::DpiResources(kTextScale), true);
  ASSERT_FALSE(display.name().empty());
  const UseDisplay use(display);
  XSession x;
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run, 1, kTextScale);
  ExpectFixedCentredDialog(x, window.client(), kCfgTitle, 1032, 792);
  MakeTheEdits(window);
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Settings(), EditedDefaults());
}

// On a 1366x768 screen, a text scale at which the window would reach below
// the screen's edge is lowered to the largest eighth at which the window and
// its frame fit: OK and every widget can be reached, and the edits reach the
// file.
class CfgWindowOnASmallScreen : public ::testing::TestWithParam<double> {};

TEST_P(CfgWindowOnASmallScreen, FitsAndTakesTheEdits) {
  const double wanted = GetParam();
  gtk_testing::PrivateDisplay display(gtk_testing::DpiResources(wanted), true, nullptr, "1366x768");
  ASSERT_FALSE(display.name().empty());
  const UseDisplay use(display);
  XSession x;
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  ProgramRun run(workspace, {"CFG"});
  const Window client = WaitForWindow(x, run, kCfgTitle);
  const Rect rect = x.ScreenGeometry(client);
  const std::optional<FrameExtents> frame = x.FrameExtentsOf(client);
  ASSERT_TRUE(frame);
  const int frame_width = frame->left + frame->right, frame_height = frame->top + frame->bottom;
  const Rect framed{rect.x - static_cast<int>(frame->left), rect.y - static_cast<int>(frame->top),
                    rect.width + frame_width, rect.height + frame_height};
  EXPECT_TRUE(x.ScreenRect().Contains(framed)) << "the framed window is at " << Describe(framed);

  // The scale it took: an eighth above 1 and below the one asked for, and the
  // next eighth would not have fitted.
  const double scale = std::round(8.0 * rect.width / kCfgWidth) / 8;
  EXPECT_GT(scale, 1);
  EXPECT_LT(scale, wanted);
  int width = 0, height = 0;
  windows::ScaledWindowSize(windows::kCfgWindow, scale, &width, &height);
  EXPECT_EQ(rect.width, width);
  EXPECT_EQ(rect.height, height);
  windows::ScaledWindowSize(windows::kCfgWindow, scale + 0.125, &width, &height);
  EXPECT_TRUE(width + frame_width > 1366 || height + frame_height > 768)
      << "the window would have fitted at " << scale + 0.125;

  CfgDriver window(x, run, 1, scale);
  MakeTheEdits(window);
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Settings(), EditedDefaults());
}

INSTANTIATE_TEST_SUITE_P(TextScales, CfgWindowOnASmallScreen, ::testing::Values(1.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return "scale" + std::to_string(static_cast<int>(info.param * 100));
                         });

// Above the text scale 1, a frame's content starts as far down as in GTK 3:
// 13 pixels grown by the scale, below the frame's title.  GTK 2 draws its
// frames' sides as the theme makes them, 2 pixels wide whatever the scale;
// GTK 3 grows them too, and its offset is a constant of the tests' layout,
// which every click at a text scale checks.
class FrameContent : public ::testing::TestWithParam<double> {};

TEST_P(FrameContent, StartsBelowTheTitleAsInGtk3) {
  if (kGtk3) GTEST_SKIP() << "GTK 3 draws into the top-level: nothing to survey";
  const double scale = GetParam();
  gtk_testing::PrivateDisplay display(gtk_testing::DpiResources(scale), true);
  ASSERT_FALSE(display.name().empty());
  const UseDisplay use(display);
  XSession x;
  const Point offset = CfgLayout::Get(x, scale).FrameContentOffset();
  EXPECT_EQ(offset.y, windows::ScaleLength(scale, 13));
  EXPECT_EQ(offset.x, 2);
}

INSTANTIATE_TEST_SUITE_P(TextScales, FrameContent, ::testing::Values(1.0, 1.25, 1.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return "scale" + std::to_string(static_cast<int>(info.param * 100));
                         });

// Clicks one pixel inside opposite corners of two neighbouring check boxes
// reach those boxes and no neighbour: the frames' content offset is right
// within a pixel.
TEST(CfgWindow, FramedChecksTakeClicksAtTheirCorners) {
  XSession x;
  const CfgLayout& layout = CfgLayout::Get(x);
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  const Point origin = window.Origin();
  const Rect top = layout.InClient("chkFix0");
  const Rect bottom = layout.InClient("chkFix1");
  ClickIn(x, run, window.client(), {origin.x + top.x + 1, origin.y + top.y + 1});
  window.Settle();
  ClickIn(x, run, window.client(),
          {origin.x + bottom.x + bottom.width - 2, origin.y + bottom.y + bottom.height - 2});
  window.Settle();
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  std::string expected = SavedDefaults();
  const std::string fixes = "CfgFixes = 0";
  expected.replace(expected.find(fixes), fixes.size(), "CfgFixes = 3");
  EXPECT_EQ(workspace.Settings(), expected);
}

class CfgWindowLeave : public ::testing::TestWithParam<LeaveCase> {};

// Leaving without OK writes nothing, even after changes in the window.
TEST_P(CfgWindowLeave, WritesNothing) {
  const LeaveCase c = GetParam();
  ExpectLeavingWritesNothing(c, {"CFG"}, [c](XSession& x, ProgramRun& run) {
    CfgDriver window(x, run);
    if (c.changed) window.Click("chkFullScreen");
    if (c.how == Leave::kButton) {
      window.ClickCancel();
    } else {
      LeaveBy(x, run, window.client(), c.how);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CfgWindowLeave,
    ::testing::Values(LeaveCase{"cancel_no_file", Leave::kButton, false, false},
                      LeaveCase{"cancel_after_change", Leave::kButton, true, true},
                      LeaveCase{"escape_no_file", Leave::kEscapeKey, false, false},
                      // The focus is then on the check box that was clicked.
                      LeaveCase{"escape_after_change", Leave::kEscapeKey, true, true},
                      LeaveCase{"close_request_no_file", Leave::kCloseRequest, false, false},
                      LeaveCase{"close_request_after_change", Leave::kCloseRequest, true, true},
                      LeaveCase{"alt_f4_with_file", Leave::kAltF4, true, false}),
    LeaveCaseName);

}  // namespace
}  // namespace e2e
