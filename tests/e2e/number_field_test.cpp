// The number fields take only what they can save: a typed or pasted
// character that cannot be part of the number is refused with the error bell,
// and Up and Down step the number within the setting's bounds.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cfg_driver.h"
#include "key_table.h"
#include "program_run.h"
#include "window_checks.h"

namespace e2e {
namespace {

const settings::Range& BoundsOf(const char* widget) {
  for (const settings::SettingRow& row : settings::kSettings) {
    if (std::string(row.widget) == widget) return row.save;
  }
  throw std::runtime_error(std::string("no setting shown in ") + widget);
}

struct FieldCase {
  const char* label;
  std::function<void(XSession&, CfgDriver&)> edit;
  int bells;
  std::vector<std::pair<std::string, std::string>> saved;  // the entries that change
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.label; }

// Clicks into `field`, selects its text and types `text` over it.
std::function<void(XSession&, CfgDriver&)> Typing(const char* field, std::string text) {
  return [field, text](XSession&, CfgDriver& w) { w.Retype(field, text); };
}

// Replaces the text of `field` with `first`, then presses each of `keys`.
std::function<void(XSession&, CfgDriver&)> Stepping(const char* field, std::string first,
                                                    std::vector<KeySym> keys) {
  return [field, first, keys](XSession&, CfgDriver& w) {
    w.Retype(field, first);
    for (KeySym key : keys) w.Press({key});
  };
}

// Selects the text of `field` and pastes `text` over it, then types `after`.
std::function<void(XSession&, CfgDriver&)> Pasting(const char* field, std::string text,
                                                   std::string after = "") {
  return [field, text, after](XSession& x, CfgDriver& w) {
    x.OfferClipboard(text);
    w.Click(field);
    w.Press({XK_Control_L, XK_a});
    w.Press({XK_Control_L, XK_v});
    // A paste takes a round trip through the clipboard's owner, this session.
    for (int i = 0; i < 3; ++i) w.Settle();
    if (!after.empty()) w.Retype(field, after);
  };
}

std::string Number(int64_t value) { return std::to_string(value); }

std::vector<FieldCase> Cases() {
  const settings::Range blend = BoundsOf("edtScanBlend");
  const settings::Range vram = BoundsOf("edtMaxTex");
  const settings::Range width = BoundsOf("edtXSize");
  const settings::Range rate = BoundsOf("edtFPSlim");
  return {
      {"letter_refused", Typing("edtXSize", "64a0"), 1, {{"ResX", "640"}}},
      {"space_and_plus_refused", Typing("edtFPSlim", "7 5+"), 2, {{"FrameRate", "75"}}},
      {"minus_refused_without_negative_numbers", Typing("edtXSize", "-800"), 1, {{"ResX", "800"}}},
      {"leading_minus_taken_in_blending",
       Typing("edtScanBlend", "-1"),
       0,
       {{"ScanLinesBlend", "-1"}}},
      {"inner_minus_refused_in_blending",
       Typing("edtScanBlend", "1-2"),
       1,
       {{"ScanLinesBlend", "12"}}},
      {"sixth_width_character_refused", Typing("edtXSize", "123456"), 1, {{"ResX", "12345"}}},
      // A refused first character leaves the selected text in place.
      {"refused_character_keeps_the_selection", Typing("edtYSize", "x"), 1, {}},
      {"up_and_down_step_by_one",
       Stepping("edtFPSlim", "75", {XK_Up, XK_Up, XK_Down}),
       0,
       {{"FrameRate", "76"}}},
      {"page_keys_step_by_ten",
       Stepping("edtFPSlim", "75", {XK_Page_Up, XK_Page_Up, XK_Page_Down}),
       0,
       {{"FrameRate", "85"}}},
      {"keypad_arrows_step",
       Stepping("edtMaxTex", "5", {XK_KP_Up, XK_KP_Up}),
       0,
       {{"VRamSize", "7"}}},
      // At a bound the number stays and the bell rings.
      {"down_at_the_lower_bound",
       Stepping("edtScanBlend", Number(blend.low), {XK_Down, XK_Down}),
       2,
       {{"ScanLinesBlend", Number(blend.low)}}},
      {"up_at_the_upper_bound",
       Stepping("edtMaxTex", Number(vram.high), {XK_Up}),
       1,
       {{"VRamSize", Number(vram.high)}}},
      {"page_down_stops_at_the_lower_bound",
       Stepping("edtXSize", Number(width.low + 3), {XK_Page_Down}),
       0,
       {{"ResX", Number(width.low)}}},
      {"page_up_stops_at_the_upper_bound",
       Stepping("edtFPSlim", Number(rate.high - 3), {XK_Page_Up}),
       0,
       {{"FrameRate", Number(rate.high)}}},
      // The arrow keys stay in the field: the typing after them reaches it.
      {"typing_after_stepping",
       Stepping("edtFPSlim", "7", {XK_Up, XK_Down, XK_Down, XK_5}),
       0,
       {{"FrameRate", "65"}}},
      {"paste_of_a_number", Pasting("edtFPSlim", "75"), 0, {{"FrameRate", "75"}}},
      {"paste_with_a_letter_refused_whole", Pasting("edtFPSlim", "7a5"), 1, {}},
      {"paste_beyond_width_refused_whole", Pasting("edtXSize", "123456"), 1, {}},
      {"paste_of_a_negative_number_in_blending",
       Pasting("edtScanBlend", "-1"),
       0,
       {{"ScanLinesBlend", "-1"}}},
  };
}

std::string DefaultsWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string text = SavedDefaults();
  for (const auto& [entry, value] : changes) text = testkit::WithEntryValue(text, entry, value);
  return text;
}

class NumberField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NumberField, TakesOnlyWhatItCanSave) {
  const FieldCase& c = GetParam();
  XSession x;
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  BellListener bells;
  bells.TakeCount();
  c.edit(x, window);
  EXPECT_EQ(bells.TakeCount(), c.bells);
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Settings(), DefaultsWith(c.saved));
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberField, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                           return info.param.label;
                         });

}  // namespace
}  // namespace e2e
