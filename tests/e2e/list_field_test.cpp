// A drop-down list's text field shows the chosen item and nothing else:
// typing or pasting into it changes neither the text nor the setting, and
// the window still answers OK and Cancel afterwards.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "cfg_driver.h"
#include "window_checks.h"

namespace e2e {
namespace {

enum class Input { kTyped, kPasted };
enum class Leave { kOk, kCancel };

struct ListFieldCase {
  const char* label;
  const char* list;
  Input input;
  Leave leave;
};

void PrintTo(const ListFieldCase& c, std::ostream* os) { *os << c.label; }

class ListField : public ::testing::TestWithParam<ListFieldCase> {};

TEST_P(ListField, TakesNoTextAndTheWindowStillAnswers) {
  const ListFieldCase& c = GetParam();
  XSession x;
  Workspace workspace;
  const std::string original = SavedDefaults();
  workspace.PutSettings(original);
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);

  window.Click(c.list);
  // The field's middle, from its left edge to the arrow button.
  const Point origin = window.Origin();
  const Point centre = window.Centre(c.list);
  const Point arrow = CfgLayout::Get(x).Arrow(origin, c.list);
  const int left = centre.x - cfg::RectOf(c.list).width / 2 + 4;
  const Rect field{left - origin.x, centre.y - origin.y - 6, arrow.x - 12 - left, 12};
  const std::vector<unsigned long> before = x.SteadyPixels(window.client(), field);

  if (c.input == Input::kTyped) {
    TypeIn(x, run, window.client(), "2");
  } else {
    x.OfferClipboard("2: pasted");
    PressKeysIn(x, run, window.client(), {XK_Control_L, XK_v});
  }
  // A paste takes a round trip through the clipboard's owner, this session.
  for (int i = 0; i < 3; ++i) window.Settle();
  const std::vector<unsigned long> after = x.SteadyPixels(window.client(), field);
  ASSERT_EQ(after.size(), before.size());
  const auto changed = std::mismatch(before.begin(), before.end(), after.begin());
  EXPECT_TRUE(changed.first == before.end())
      << "the field's text changed: pixel " << changed.first - before.begin() << " of "
      << Describe(field);

  if (c.leave == Leave::kOk) {
    window.ClickOk();
  } else {
    window.ClickCancel();
  }
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  // Either way the file holds the item the list showed.
  EXPECT_EQ(workspace.Settings(), original);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListField,
    ::testing::Values(
        ListFieldCase{"quality_typed_ok", "cmbQuality", Input::kTyped, Leave::kOk},
        ListFieldCase{"quality_pasted_ok", "cmbQuality", Input::kPasted, Leave::kOk},
        ListFieldCase{"quality_typed_cancel", "cmbQuality", Input::kTyped, Leave::kCancel},
        ListFieldCase{"hires_typed_ok", "cmbHiresTex", Input::kTyped, Leave::kOk},
        ListFieldCase{"hires_pasted_cancel", "cmbHiresTex", Input::kPasted, Leave::kCancel}),
    [](const ::testing::TestParamInfo<ListFieldCase>& info) { return info.param.label; });

// A field that takes no typing shows no text caret: while it has the focus,
// its inside looks as it does without the focus.  The click puts the caret,
// where there is one, among the letters.
TEST(ListField, ShowsNoCaretWhileFocused) {
  XSession x;
  Workspace workspace;
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  constexpr char kList[] = "cmbOffscreen";
  const Point origin = window.Origin();
  const Point centre = window.Centre(kList);
  const Point arrow = CfgLayout::Get(x).Arrow(origin, kList);
  const int left = centre.x - cfg::RectOf(kList).width / 2 + 4;
  // Clear of the field's border, which shows the focus.
  const Rect inside{left - origin.x, centre.y - origin.y - 5, arrow.x - 24 - left, 10};
  const std::vector<unsigned long> unfocused = x.SteadyPixels(window.client(), inside);
  // Between two letters of "2: Standard - OK for most games".
  ClickIn(x, run, window.client(), {left + 30, centre.y});
  window.Settle();
  const std::vector<unsigned long> focused = x.SteadyPixels(window.client(), inside);
  ASSERT_EQ(focused.size(), unfocused.size());
  const auto changed = std::mismatch(unfocused.begin(), unfocused.end(), focused.begin());
  EXPECT_TRUE(changed.first == unfocused.end())
      << "the focused field differs at pixel " << changed.first - unfocused.begin() << " of "
      << Describe(inside);
  window.ClickCancel();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
}

// The same paste reaches a text field that takes text: the checks above see
// the paste refused, not lost on the way.
TEST(PastedText, ReachesTheWidthEntry) {
  XSession x;
  Workspace workspace;
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  x.OfferClipboard("800");
  window.Click("edtXSize");
  window.Press({XK_Control_L, XK_a});
  window.Press({XK_Control_L, XK_v});
  for (int i = 0; i < 3; ++i) window.Settle();
  EXPECT_GT(x.clipboard_requests(), 0) << "the program did not ask for the clipboard";
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  const std::optional<std::string> saved = workspace.Settings();
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("\nResX = 800\n"), std::string::npos) << *saved;
}

}  // namespace
}  // namespace e2e
