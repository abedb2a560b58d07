// The keys of a drop-down list's field do the same in both front ends: the
// arrow and page keys choose another item, Alt+Down opens the pop-up, and
// keys that mean nothing to a list that takes no typing (Space among them)
// neither open it nor change the item.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfg_driver.h"
#include "key_table.h"
#include "window_checks.h"

namespace e2e {
namespace {

struct ListKeyCase {
  const char* label;
  std::vector<std::vector<KeySym>> presses;  // chords, one after the other
  bool opens_popup;
  int item;  // the item chosen, counted from the one shown at first
};

void PrintTo(const ListKeyCase& c, std::ostream* os) { *os << c.label; }

// The pop-up the program shows, if any: a window the window manager does not
// manage.
bool PopupShown(XSession& x, ProgramRun& run) {
  for (Window window : x.VisibleWindowsOf(run.pid())) {
    if (x.OverrideRedirect(window)) return true;
  }
  return false;
}

int ItemCount(const char* list) {
  for (const settings::SettingRow& row : settings::kSettings) {
    if (std::string(row.widget) == list) return row.items.count;
  }
  return 0;
}

// Filtering has six items and shows the first one at the defaults.
constexpr char kList[] = "cmbFilter";
constexpr char kEntry[] = "TexFilter";

class ListKeys : public ::testing::TestWithParam<ListKeyCase> {};

TEST_P(ListKeys, DoTheSameInBothFrontEnds) {
  const ListKeyCase& c = GetParam();
  ASSERT_GT(ItemCount(kList), 3);
  XSession x;
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  window.Click(kList);
  ASSERT_FALSE(PopupShown(x, run));
  for (const std::vector<KeySym>& chord : c.presses) {
    if (chord.size() == 1) window.Press({chord[0]});
    if (chord.size() == 2) window.Press({chord[0], chord[1]});
  }
  EXPECT_EQ(PopupShown(x, run), c.opens_popup);
  if (c.opens_popup) {
    // Escape closes only the pop-up.
    x.PressKeys({XK_Escape});
    for (int i = 0; i < 3; ++i) window.Settle();
    EXPECT_FALSE(PopupShown(x, run));
  }
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  const int item = c.item < 0 ? ItemCount(kList) + c.item : c.item;
  EXPECT_EQ(workspace.Settings(),
            testkit::WithEntryValue(SavedDefaults(), kEntry, std::to_string(item)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListKeys,
    ::testing::Values(ListKeyCase{"space", {{XK_space}}, false, 0},
                      ListKeyCase{"space_after_down", {{XK_Down}, {XK_space}}, false, 1},
                      ListKeyCase{"down_down_up", {{XK_Down}, {XK_Down}, {XK_Up}}, false, 1},
                      ListKeyCase{"up_at_the_first_item", {{XK_Up}}, false, 0},
                      ListKeyCase{"down_past_the_last_item",
                                  {{XK_Down},
                                   {XK_Down},
                                   {XK_Down},
                                   {XK_Down},
                                   {XK_Down},
                                   {XK_Down},
                                   {XK_Down},
                                   {XK_Down}},
                                  false,
                                  -1},
                      ListKeyCase{"page_down", {{XK_Page_Down}}, false, -1},
                      ListKeyCase{"page_up_after_down", {{XK_Down}, {XK_Page_Up}}, false, 0},
                      ListKeyCase{"end", {{XK_End}}, false, 0},
                      ListKeyCase{"home_after_down", {{XK_Down}, {XK_Home}}, false, 1},
                      ListKeyCase{"alt_down", {{XK_Alt_L, XK_Down}}, true, 0},
                      ListKeyCase{"letter", {{XK_a}}, false, 0}),
    [](const ::testing::TestParamInfo<ListKeyCase>& info) { return info.param.label; });

}  // namespace
}  // namespace e2e
