// The texts that explain the controls, and the text GTK takes for an access
// key.
#include "control_help.h"

#include <gtest/gtest.h>

#include "about_window_table.h"
#include "cfg_window_table.h"

namespace windows {
namespace {

struct ExplainedCase {
  const char* widget;
  const char* explanation;  // empty: none
};

// One control of each kind, the radio pair's two sides, a check box on by
// default, game fixes at both ends, and names that are no control.
constexpr ExplainedCase kCfgCases[] = {
    {"edtXSize", "Width of the plug-in's window in pixels. Range: 10 to 99999. Default: 640."},
    {"edtScanBlend",
     "How strongly scan lines are blended; -1 draws them as dots. Range: -1 to 255. Default: 0."},
    {"edtFPSlim",
     "The frame-rate limit in frames per second. Range: 0 to 1000. Default: 200. Counts only "
     "while FPS limit manual is on."},
    {"cmbFrameTex",
     "How framebuffer textures are made. Range: 0 to 3. Default: 1: Black - Fast, no effects."},
    {"chkKeepRatio", "Keeps the PlayStation's aspect ratio. Default: off."},
    {"chkOpaque", "An extra alpha pass that corrects opaque texture areas. Default: on."},
    {"rdbLimAuto", "The plug-in detects the frame-rate limit itself. Default: on."},
    {"rdbLimMan", "The frame-rate limit is the number in the field beside it. Default: off."},
    {"chkFix17",
     "Makes the game see the graphics chip busy now and then, for games that wait for it. "
     "Default: off. Counts only while Use game fixes is on."},
    {"chkFix0",
     "Fixes the battle cursor in Final Fantasy VII. Default: off. Counts only while Use game "
     "fixes is on."},
    {"btnCancel", "Closes the window without saving."},
    {"label5", ""},
    {"chkFix18", ""},
    {"chkFix03", ""},
    {"bntAClose", ""},
};

class CfgExplanation : public testing::TestWithParam<ExplainedCase> {};

TEST_P(CfgExplanation, SaysMeaningRangeDefaultAndWhatItCountsUnder) {
  EXPECT_EQ(Explanation(kCfgWindow, GetParam().widget), GetParam().explanation);
}

INSTANTIATE_TEST_SUITE_P(Controls, CfgExplanation, testing::ValuesIn(kCfgCases),
                         [](const testing::TestParamInfo<ExplainedCase>& info) {
                           return std::string(info.param.widget);
                         });

TEST(AboutExplanation, HasNoSettingFacts) {
  EXPECT_EQ(Explanation(kAboutWindow, "bntAClose"), "Closes the window.");
  EXPECT_EQ(Explanation(kAboutWindow, "btnSave"), "");
}

TEST(ControlHelp, OnlyTheFpsFieldHasASpokenName) {
  for (const WidgetRow& row : kCfgWindow) {
    const ControlHelp* help = HelpOf(kCfgWindow, row.name);
    if (help == nullptr || help->spoken_name == nullptr) continue;
    EXPECT_STREQ(row.name, "edtFPSlim");
    EXPECT_STREQ(help->spoken_name, "FPS limit manual, frames per second");
  }
}

struct MnemonicCase {
  const char* text;
  char key;
  const char* expected;
};

constexpr MnemonicCase kMnemonicCases[] = {
    {"Width:", 'W', "_Width:"},
    // The first occurrence of the key itself, in its case.
    {"Use OpenGL extensions (recommended)", 'e', "Us_e OpenGL extensions (recommended)"},
    {"Alpha Multipass", 'M', "Alpha _Multipass"},
    {"VRam size (0..1024, 0=auto):", '0', "VRam size (_0..1024, 0=auto):"},
    // GTK would take a lone underscore as a mark.
    {"a_b", 'b', "a___b"},
    {"a_b", 0, "a__b"},
    {"Fullscreen", 0, "Fullscreen"},
};

TEST(MnemonicText, MarksTheKeyAndKeepsUnderscores) {
  for (const MnemonicCase& c : kMnemonicCases) {
    WidgetRow row = rows::Check("chk", "fixed", c.text, {}, c.key);
    EXPECT_EQ(MnemonicText(row), c.expected) << c.text << " key " << c.key;
  }
}

}  // namespace
}  // namespace windows
