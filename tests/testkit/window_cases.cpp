// The load and save cases, run against the window of OpenWindowUnderTest.
#include "window_cases.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fake_widgets.h"
#include "files.h"
#include "key_table.h"
#include "settings_text.h"

namespace testkit {
namespace {

// Runs tables of load and save cases against a newly built window inside a scratch directory,
// which is made the current one because the window looks for its settings file there. The load
// tests put a file in place, call Load and compare what the widgets show; the save tests go on to
// edit widgets, call Save and compare the bytes of the whole file. This type serves both
// directions, as a state expected after a load and as an edit made before a save. The golden tests
// find their cases in the fixture directory, and with an environment variable set they rewrite the
// files they otherwise compare against.
struct Shown {
  std::string widget;
  std::string state;  // "item N" stands for the text of a list's item N
};

// A fresh window in a scratch directory that is the current one meanwhile.
class WindowCaseTest : public ::testing::Test {
 protected:
  // The directory is changed before the window is opened, because the window loads from and saves
  // to the settings file of the current directory. When an ASSERT fails here, the test body is
  // skipped but TearDown still runs.
  void SetUp() override {
    // With a null buffer and size 0, getcwd allocates a buffer of the needed length with malloc,
    // so the fixture owns the string until TearDown frees it.
    old_directory_ = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(directory_.path().c_str()), 0);
    window_ = OpenWindowUnderTest();
  }
  void TearDown() override {
    // The window goes first, while the scratch directory is still current; anything it did with a
    // relative path on closing would otherwise land in the directory the tests were started from.
    window_.reset();
    // Going back matters to the next test, which takes the current directory as its own old one,
    // and it means that directory_ is no longer the current directory when it is destroyed.
    ASSERT_EQ(::chdir(old_directory_), 0);
    ::free(old_directory_);
  }

  // Empty when there is no settings file, which the tests tell apart from a file of zero bytes.
  std::optional<std::string> SettingsFile() const {
    return ReadFile(directory_.File(settings::kSettingsFileName));
  }
  // A failed ASSERT leaves only this helper: the calling test is marked as failed but goes on.
  // SetUp has already opened the window by then, so the bytes reach the widgets only through a
  // later Load.
  void PutSettingsFile(const std::string& bytes) const {
    ASSERT_TRUE(WriteFile(directory_.File(settings::kSettingsFileName), bytes));
  }
  // Asks the window's widgets anew at each call, so the answer reflects the loads and edits made
  // so far.
  std::string State(const std::string& widget) const { return StateOf(window_->Widgets(), widget); }

  // Declared before window_, so it is destroyed after it.
  ScratchDirectory directory_{"window-cases"};
  char* old_directory_ = nullptr;
  std::unique_ptr<WindowUnderTest> window_;
};

// The text of item N of `widget`'s list for "item N", else `state` itself.
std::string Expected(const std::string& widget, const std::string& state) {
  // Searching from position 0 backwards finds "item " only at the very start, so this is a prefix
  // test. States such as "on" or "640" pass through unchanged.
  if (state.rfind("item ", 0) != 0) return state;
  for (const settings::SettingRow& row : settings::kSettings) {
    if (row.kind == settings::WidgetKind::kList && widget == row.widget) {
      // The prefix is five characters long, so "item 3" leaves "3", a zero-based index into the
      // row's items. The index is used as it stands: a case must name an item that the list has.
      return row.items.items[std::stoi(state.substr(5))];
    }
  }
  // Reached when a case gives "item N" for a widget that no list row names. The text then differs
  // from the widget's state, and the failure message tells what is wrong with the case.
  return "<" + widget + " is not a list>";
}

// ---------------------------------------------------------------------------
// Loading: the window shows the file's values, brought within their bounds.

struct LoadCase {
  // Also becomes the test's name, so it may hold only letters, digits and underscores and must be
  // unique within the table.
  const char* label;
  std::optional<std::string> file;  // none: no settings file
  // Only the widgets listed here are compared; a case says nothing about the others.
  std::vector<Shown> shown;
  // Bit N stands for the button FixButtonName(N). A mask of 0 is a real expectation, that the
  // buttons are all off, while -1 leaves them unchecked.
  int fix_mask = -1;  // when not -1, the fix buttons that are on
};

// GoogleTest finds this by the argument's type and uses it to print a parameter; without it, the
// struct would be printed as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.label; }

// The window with no settings file: every default, as the key table gives it.
std::vector<Shown> DefaultsShown() {
  // Derived from the key table rather than written out, so a changed default or a new row there
  // changes the expectation with it.
  std::vector<Shown> shown;
  for (const settings::SettingRow& row : settings::kSettings) {
    const int32_t value = row.default_value;
    // Entries and lists show the number itself, as text or as an item. Buttons follow the rule
    // that 1 or more is on, and 0 or less is off.
    switch (row.kind) {
      case settings::WidgetKind::kEntry:
        shown.push_back({row.widget, std::to_string(value)});
        break;
      case settings::WidgetKind::kList:
        shown.push_back({row.widget, "item " + std::to_string(value)});
        break;
      case settings::WidgetKind::kCheck:
        shown.push_back({row.widget, value >= 1 ? "on" : "off"});
        break;
      // One value drives two widgets with opposite states: 1 or more turns row.widget on and
      // row.other_widget off, and anything less does the reverse.
      case settings::WidgetKind::kRadio:
        shown.push_back({row.widget, value >= 1 ? "on" : "off"});
        shown.push_back({row.other_widget, value >= 1 ? "off" : "on"});
        break;
      case settings::WidgetKind::kFixChecks:
        break;  // the cases' fix mask
    }
  }
  return shown;
}
// Must stay above kLoadCases, which copies it: objects of one source file that are initialized at
// start-up are initialized in the order of their definitions, so a table placed first would copy
// an empty vector.
const std::vector<Shown> kDefaultsShown = DefaultsShown();

// Most files start with a line break because a key on the very first line does not count, as
// KeyOnTheFirstLineIsAbsent shows. In the fix cases, 786437 is 524288 + 262144 + 5: bits 19 and 18
// are ignored, and 5 leaves buttons 0 and 2 on. In ScanLinesReadFromTheBlendEntry, the check
// button is expected to follow the 3 of the earlier ScanLinesBlend line and not the 0 of its own.
// Width has an upper bound of 99999, whereas height goes up to the largest 32-bit number.
const LoadCase kLoadCases[] = {
    {"NoFile", std::nullopt, kDefaultsShown, 0},
    {"EmptyFile", "", kDefaultsShown, 0},
    {"FileWithoutAnyKey", "# nothing here\n\nResolution = 800\nresx = 1\n", kDefaultsShown, 0},
    {"EveryValueFromAUserFile",
     Fixture("window/user.cfg"),
     {{"edtXSize", "1024"},       {"edtYSize", "768"},       {"chkKeepRatio", "on"},
      {"edtMaxTex", "128"},       {"chk15bitMdec", "on"},    {"cmbHiresTex", "item 1"},
      {"chkFullScreen", "on"},    {"chkScanlines", "on"},    {"edtScanBlend", "64"},
      {"cmbFrameTex", "item 2"},  {"cmbFrameAcc", "item 3"}, {"cmbFilter", "item 5"},
      {"chkABlend", "on"},        {"chkDither", "on"},       {"chkLinemode", "on"},
      {"chkShowFPS", "on"},       {"chkFPSLimit", "on"},     {"chkFPSSkip", "on"},
      {"rdbLimMan", "on"},        {"rdbLimAuto", "off"},     {"edtFPSlim", "60"},
      {"cmbOffscreen", "item 3"}, {"chkOpaque", "off"},      {"chkAntiA", "on"},
      {"cmbQuality", "item 4"},   {"chkMaskBit", "on"},      {"chkFastMdec", "off"},
      {"chkExtensions", "off"},   {"chkBlur", "on"},         {"chkGameFixes", "on"}},
     (1 << 0) | (1 << 9) | (1 << 17)},
    // Entries: lower bounds, upper bounds, and none where there is none.
    {"WidthBelowTenShowsTen", "\nResX = 9\n", {{"edtXSize", "10"}}},
    {"WidthZeroShowsTen", "\nResX = 0\n", {{"edtXSize", "10"}}},
    {"WidthTenIsKept", "\nResX = 10\n", {{"edtXSize", "10"}}},
    {"NegativeWidthShowsTen", "\nResX = -640\n", {{"edtXSize", "10"}}},
    {"NegativeHeightShowsTen", "\nResY = -480\n", {{"edtYSize", "10"}}},
    {"HeightBelowTenShowsTen", "\nResY = 9\n", {{"edtYSize", "10"}}},
    {"WidthWithoutDigitsShowsTen", "\nResX = wide\n", {{"edtXSize", "10"}}},
    {"LargeHeightIsKept", "\nResY = 2000000\n", {{"edtYSize", "2000000"}}},
    {"HeightPast32BitsSaturates", "\nResY = 99999999999\n", {{"edtYSize", "2147483647"}}},
    {"WidthAboveItsRangeIsTheNearerEnd", "\nResX = 1234567\n", {{"edtXSize", "99999"}}},
    {"WidthOfSixDigitsIsTheNearerEnd", "\nResX = 200000\n", {{"edtXSize", "99999"}}},
    {"WidthOfFiveDigitsIsKept", "\nResX = 99999\n", {{"edtXSize", "99999"}}},
    {"VramAboveLimit", "\nVRamSize = 1025\n", {{"edtMaxTex", "1024"}}},
    {"VramFarAboveLimit", "\nVRamSize = 2000\n", {{"edtMaxTex", "1024"}}},
    {"VramBelowZero", "\nVRamSize = -1\n", {{"edtMaxTex", "0"}}},
    {"VramInside", "\nVRamSize = 512\n", {{"edtMaxTex", "512"}}},
    {"BlendBelowMinusOne", "\nScanLinesBlend = -2\n", {{"edtScanBlend", "-1"}}},
    {"BlendFarBelowMinusOne", "\nScanLinesBlend = -7\n", {{"edtScanBlend", "-1"}}},
    {"BlendMinusOneIsKept", "\nScanLinesBlend = -1\n", {{"edtScanBlend", "-1"}}},
    {"BlendAbove255", "\nScanLinesBlend = 256\n", {{"edtScanBlend", "255"}}},
    {"BlendFarAbove255", "\nScanLinesBlend = 300\n", {{"edtScanBlend", "255"}}},
    {"FrameRateAbove1000", "\nFrameRate = 5000\n", {{"edtFPSlim", "1000"}}},
    {"FrameRateBelowZero", "\nFrameRate = -1\n", {{"edtFPSlim", "0"}}},
    {"FrameRateWithUnit", "\nFrameRate = 60 fps\n", {{"edtFPSlim", "60"}}},
    // Lists: out of range on either side.
    {"ListPastLastItemShowsLast",
     "\nHiResTextures = 3\n\nTexFilter = 100\n\nOffscreenDrawing = 2147483647\n",
     {{"cmbHiresTex", "item 2"}, {"cmbFilter", "item 6"}, {"cmbOffscreen", "item 4"}}},
    {"HiResFarPastLastItem", "\nHiResTextures = 5\n", {{"cmbHiresTex", "item 2"}}},
    {"NegativeListShowsItemZero",
     "\nFrameTextures = -1\n\nOffscreenDrawing = -5\n",
     {{"cmbFrameTex", "item 0"}, {"cmbOffscreen", "item 0"}}},
    {"HiResNegative", "\nHiResTextures = -1\n", {{"cmbHiresTex", "item 0"}}},
    {"FrameTexZeroUnlikeDefault", "\nFrameTextures = 0\n", {{"cmbFrameTex", "item 0"}}},
    {"FrameTexPastLast", "\nFrameTextures = 9\n", {{"cmbFrameTex", "item 3"}}},
    {"FrameAccPastLast", "\nFrameAccess = 99\n", {{"cmbFrameAcc", "item 4"}}},
    {"FilterLast", "\nTexFilter = 6\n", {{"cmbFilter", "item 6"}}},
    {"FilterJustPastLast", "\nTexFilter = 7\n", {{"cmbFilter", "item 6"}}},
    {"OffscreenJustPastLast", "\nOffscreenDrawing = 5\n", {{"cmbOffscreen", "item 4"}}},
    {"OffscreenNoDigits", "\nOffscreenDrawing = x\n", {{"cmbOffscreen", "item 0"}}},
    {"QualityLargest", "\nTexQuality = 2147483647\n", {{"cmbQuality", "item 4"}}},
    // Check buttons.
    {"CheckOneIsOn", "\nKeepRatio = 1\n", {{"chkKeepRatio", "on"}}},
    {"CheckTwoOrMoreIsOn",
     "\nKeepRatio = 2\n\nShowFPS = 99\n",
     {{"chkKeepRatio", "on"}, {"chkShowFPS", "on"}}},
    {"CheckDitherTwoIsOn", "\nDithering = 2\n", {{"chkDither", "on"}}},
    {"CheckZeroIsOff", "\nFullScreen = 0\n", {{"chkFullScreen", "off"}}},
    {"NegativeCheckIsOff", "\nKeepRatio = -1\n", {{"chkKeepRatio", "off"}}},
    {"NegativeLineModeIsOff", "\nLineMode = -1\n", {{"chkLinemode", "off"}}},
    {"CheckPast32BitsIsOn", "\nShowFPS = 9999999999\n", {{"chkShowFPS", "on"}}},
    {"ButtonsOnWhenAbsentAreOffWhenZero",
     "\nOpaquePass = 0\n\nFastMdec = 0\n\nOGLExtensions = 0\n",
     {{"chkOpaque", "off"}, {"chkFastMdec", "off"}, {"chkExtensions", "off"}}},
    {"ExtensionsWithoutDigitsIsOff", "\nOGLExtensions = yes\n", {{"chkExtensions", "off"}}},
    {"ExtensionsAbsentWithOthersIsOn", "\nOpaquePass = 0\n", {{"chkExtensions", "on"}}},
    // The radio pair.
    {"DetectionZeroIsManual", "\nFPSDetection = 0\n", {{"rdbLimMan", "on"}, {"rdbLimAuto", "off"}}},
    {"DetectionNegativeIsManual",
     "\nFPSDetection = -3\n",
     {{"rdbLimMan", "on"}, {"rdbLimAuto", "off"}}},
    {"DetectionWithoutDigitsIsManual",
     "\nFPSDetection = auto\n",
     {{"rdbLimMan", "on"}, {"rdbLimAuto", "off"}}},
    {"DetectionOneIsAuto", "\nFPSDetection = 1\n", {{"rdbLimMan", "off"}, {"rdbLimAuto", "on"}}},
    {"DetectionSevenIsAuto", "\nFPSDetection = 7\n", {{"rdbLimMan", "off"}, {"rdbLimAuto", "on"}}},
    {"DetectionPast32BitsIsAuto",
     "\nFPSDetection = 99999999999\n",
     {{"rdbLimMan", "off"}, {"rdbLimAuto", "on"}}},
    // Fix bits.
    {"FixMaskFive", "\nCfgFixes = 5\n", {}, 5},
    {"FixMaskAllEighteen", "\nCfgFixes = 262143\n", {}, (1 << 18) - 1},
    {"FixMaskMinusOneSetsAllEighteen", "\nCfgFixes = -1\n", {}, (1 << 18) - 1},
    {"FixBitsAbove17AreIgnored", "\nCfgFixes = 2147221504\n", {}, 0},
    {"FixOnlyBitsAbove17Negative", "\nCfgFixes = -262144\n", {}, 0},
    {"FixBit18Only", "\nCfgFixes = 262144\n", {}, 0},
    {"FixHighestAndAbove", "\nCfgFixes = 393216\n", {}, 1 << 17},
    {"FixMaskMixedKeepsLowBits", "\nCfgFixes = 786437\n", {}, 5},
    {"FixesAbsent", "\nUseFixes = 1\n", {{"chkGameFixes", "on"}}, 0},
    // The key-matching rule as the window sees it.
    {"KeyOnTheFirstLineIsAbsent",
     "ResX = 800\n\nResY = 600\n",
     {{"edtXSize", "640"}, {"edtYSize", "600"}}},
    {"FirstCopyOfAKeyCounts", "\nFrameRate = 50\n\nFrameRate = 75\n", {{"edtFPSlim", "50"}}},
    {"KeyWithoutEqualsIsAbsent", "\nFrameRate 75\n", {{"edtFPSlim", "200"}}},
    {"KeyWithoutEqualsReadsTheNextEntry", "\nResX\nResY = 600\n", {{"edtXSize", "600"}}},
    {"ScanLinesReadFromTheBlendEntry",
     "\nScanLinesBlend = 3\nScanLines = 0\n",
     {{"chkScanlines", "on"}, {"edtScanBlend", "3"}}},
    {"CrLfLineEnds", "\r\nResY = 600\r\nFrameRate = 75\r\n", {{"edtFPSlim", "75"}}},
    {"OtherCaseIsAbsent", "\nframerate = 75\n", {{"edtFPSlim", "200"}}},
};

// Joins the window fixture with a table row as parameter, so each row gets a window and a scratch
// directory of its own.
class LoadCases : public WindowCaseTest, public ::testing::WithParamInterface<LoadCase> {};

// Writes the case's file if it has one, loads it, and compares the listed widgets and, if asked,
// the fix buttons.
TEST_P(LoadCases, WindowShowsTheFilesValuesWithinBounds) {
  const LoadCase& c = GetParam();
  if (c.file) PutSettingsFile(*c.file);
  window_->Load();

  // EXPECT rather than ASSERT, so that one run reports each widget that differs, with its name.
  for (const Shown& shown : c.shown) {
    EXPECT_EQ(State(shown.widget), Expected(shown.widget, shown.state)) << shown.widget;
  }
  if (c.fix_mask >= 0) {
    for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
      // Shifting brings the button's bit down to the lowest place: with mask 5, bits 0 and 2
      // expect "on" and bit 1 expects "off".
      EXPECT_EQ(State(settings::FixButtonName(bit)), (c.fix_mask >> bit) & 1 ? "on" : "off") << bit;
    }
  }
  // Both sides may be empty: for a case without a file, this checks that the load did not create
  // one.
  EXPECT_EQ(SettingsFile(), c.file) << "the load must not touch the file";
}

// The lambda names each test after its label instead of its position, so adding a row does not
// rename the tests after it.
INSTANTIATE_TEST_SUITE_P(Files, LoadCases, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Saving: a file is loaded (the defaults without one), the user edits the
// window, and the saved file must be that file with exactly one value changed.

struct SaveCase {
  // Becomes the test's name, under the same rules as the label of a load case.
  const char* label;
  const char* start;  // a fixture file, or null for no settings file
  // Made in this order, after the load. The states go to Edit as they are: "item N" is not
  // translated here, so an edit of a list gives the text of its field, such as "7: Scaled".
  std::vector<Shown> edits;
  // The one entry that may differ from the starting file, with the value text expected for it in
  // `saved`.
  const char* key;
  const char* saved;
};

// Needed beside the one for LoadCase, since GoogleTest picks the overload by the parameter's type.
void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.label; }

// Gives an edit for each fix button, "off" as well as "on", so the result does not depend on the
// file loaded before. Fixes(5) turns on buttons 0 and 2 and turns off the rest, including buttons
// 9 and 17, which window/user.cfg has on.
std::vector<Shown> Fixes(int mask) {
  // Built once, at the first call, which comes while kSaveCases is being initialized. The edits
  // hold copies of the names.
  static std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
      all.push_back(settings::FixButtonName(bit));
    }
    return all;
  }();
  std::vector<Shown> edits;
  for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
    edits.push_back({names[bit].c_str(), (mask >> bit) & 1 ? "on" : "off"});
  }
  return edits;
}

// Starting file of the save cases. It must have an entry for every setting: a save appends missing
// ones, and the comparison with exactly one changed value would then fail. FilesWithEverySetting
// checks this.
constexpr const char* kUser = "window/user.cfg";
// What a save writes where there was no file; a golden file below.
constexpr const char* kSavedDefaults = "settings/from_scratch.saved.cfg";

// Entries are brought within their bounds on saving: width "5" is saved as 10, and "640x480" as
// the leading 640. Lists are not: "7: Scaled" is saved as 7 and "-2: x" as -2, although a load
// shows such numbers as the nearest item. An edit should change the value the starting file has,
// as otherwise the case could not tell a working edit from one that did nothing.
const SaveCase kSaveCases[] = {
    {"WidthFive", kUser, {{"edtXSize", "5"}}, "ResX", "10"},
    {"WidthZero", kUser, {{"edtXSize", "0"}}, "ResX", "10"},
    {"WidthNegative", kUser, {{"edtXSize", "-800"}}, "ResX", "10"},
    {"WidthEmpty", kUser, {{"edtXSize", ""}}, "ResX", "10"},
    {"WidthLetters", kUser, {{"edtXSize", "wide"}}, "ResX", "10"},
    {"WidthLarge", kUser, {{"edtXSize", "99999"}}, "ResX", "99999"},
    {"WidthAfterSpaces", kUser, {{"edtXSize", "  640"}}, "ResX", "640"},
    {"HeightWithTrailingText", kUser, {{"edtYSize", "640x480"}}, "ResY", "640"},
    {"HeightPast32Bits", kUser, {{"edtYSize", "99999999999"}}, "ResY", "2147483647"},
    {"HeightBelow32Bits", nullptr, {{"edtYSize", "-99999999999"}}, "ResY", "10"},
    {"VramAboveLimit", kUser, {{"edtMaxTex", "2000"}}, "VRamSize", "1024"},
    {"VramNegative", kUser, {{"edtMaxTex", "-3"}}, "VRamSize", "0"},
    {"VramTop", nullptr, {{"edtMaxTex", "1024"}}, "VRamSize", "1024"},
    {"BlendBelowMinusOne", kUser, {{"edtScanBlend", "-7"}}, "ScanLinesBlend", "-1"},
    {"BlendDots", nullptr, {{"edtScanBlend", "-1"}}, "ScanLinesBlend", "-1"},
    {"BlendAbove255", kUser, {{"edtScanBlend", "300"}}, "ScanLinesBlend", "255"},
    {"FrameRateAboveLimit", kUser, {{"edtFPSlim", "5000"}}, "FrameRate", "1000"},
    {"FrameRateNegative", kUser, {{"edtFPSlim", "-1"}}, "FrameRate", "0"},
    {"ListItemText",
     kUser,
     {{"cmbOffscreen", "2: Standard - OK for most games"}},
     "OffscreenDrawing",
     "2"},
    {"ListTextWithoutNumber", kUser, {{"cmbFilter", "Standard"}}, "TexFilter", "0"},
    {"ListNumberPastLastItemKept", kUser, {{"cmbHiresTex", "7: Scaled"}}, "HiResTextures", "7"},
    {"ListNegativeKept", nullptr, {{"cmbQuality", "-2: x"}}, "TexQuality", "-2"},
    {"CheckOff", kUser, {{"chkKeepRatio", "off"}}, "KeepRatio", "0"},
    {"CheckOn", kUser, {{"chkOpaque", "on"}}, "OpaquePass", "1"},
    {"CheckOnWithoutFile", nullptr, {{"chkKeepRatio", "on"}}, "KeepRatio", "1"},
    {"CheckOffWithoutFile", nullptr, {{"chkOpaque", "off"}}, "OpaquePass", "0"},
    {"DetectionAuto", kUser, {{"rdbLimAuto", "on"}}, "FPSDetection", "1"},
    {"DetectionManual", nullptr, {{"rdbLimMan", "on"}}, "FPSDetection", "0"},
    {"FixMaskFive", kUser, Fixes(5), "CfgFixes", "5"},
    {"FixMaskHighest", nullptr, Fixes(1 << 17), "CfgFixes", "131072"},
    {"FixMaskAllEighteen", kUser, Fixes((1 << 18) - 1), "CfgFixes", "262143"},
    {"FixMaskNone", kUser, Fixes(0), "CfgFixes", "0"},
};

// A class of its own, because a parameterized fixture takes one parameter type.
class SaveCases : public WindowCaseTest, public ::testing::WithParamInterface<SaveCase> {};

// Comparing the whole file, not just the edited entry, also catches a save that reorders,
// reformats or loses something elsewhere.
TEST_P(SaveCases, FileChangesInTheEditedValueOnly) {
  const SaveCase& c = GetParam();
  // Without a starting file nothing is written, and the load then shows the defaults.
  if (c.start != nullptr) PutSettingsFile(Fixture(c.start));
  window_->Load();
  for (const Shown& edit : c.edits) window_->Edit(edit.widget, edit.state);

  const settings::SaveStatus status = window_->Save();
  // Stops here with the save's own message, since a comparison of the file would say less about
  // the cause.
  ASSERT_TRUE(status.saved) << status.message;
  // Without a starting file, the save writes the full set of defaults, so the edited result is
  // measured against the golden file of that unedited save.
  const std::string before = c.start != nullptr ? Fixture(c.start) : Fixture(kSavedDefaults);
  EXPECT_EQ(SettingsFile(), WithEntryValue(before, c.key, c.saved));
}

INSTANTIATE_TEST_SUITE_P(Edits, SaveCases, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Saved again without an edit, a file comes back byte for byte.
TEST_F(WindowCaseTest, SavingAFileUnchangedKeepsEveryByte) {
  PutSettingsFile(Fixture(kUser));
  window_->Load();
  ASSERT_TRUE(window_->Save().saved);
  EXPECT_EQ(SettingsFile(), Fixture(kUser));
}

// Ties kSavedDefaults to what a save really writes; the save cases without a starting file build
// their expectation on that fixture.
TEST_F(WindowCaseTest, SavingWithoutAFileWritesTheThirtyDefaults) {
  window_->Load();
  ASSERT_TRUE(window_->Save().saved);
  EXPECT_EQ(SettingsFile(), Fixture(kSavedDefaults));
}

// The loaded 786437 has bits 19 and 18 set above the 5. No button stands for them, so the saved
// mask is 5.
TEST_F(WindowCaseTest, SavingDropsFixBitsAbove17) {
  PutSettingsFile("\nCfgFixes = 786437\n");
  window_->Load();
  ASSERT_TRUE(window_->Save().saved);
  // The expected text is 14 characters long, and only that much is compared, because the save
  // appends entries for the settings this file lacks. A missing file becomes an empty string and
  // fails the comparison.
  EXPECT_EQ(SettingsFile().value_or("").substr(0, 14), "\nCfgFixes = 5\n");
}

// ---------------------------------------------------------------------------
// Golden files: for every "<name>.saved.cfg" in tests/fixtures/settings, the
// window loads "<name>.cfg" (no file when there is none), the user makes the
// edits listed in "<name>.changes" if there is one and presses OK, and the
// file must then hold exactly the bytes of "<name>.saved.cfg".  A line of the
// changes is "<widget> <state>", a state as Edit takes it.
//
// With CFG_UPDATE_GOLDEN_FILES set (bash scripts/update_golden_files.sh), the
// saves write those files instead, also for a "<name>.cfg" that has none yet,
// and the hand-written files below that hold every setting get the entries
// they lack as a save appends them.

const std::string kGoldenDir = "settings/";
// Ends with kInputSuffix as well, so a name must be tested for this suffix first.
constexpr std::string_view kSavedSuffix = ".saved.cfg";
constexpr std::string_view kInputSuffix = ".cfg";

// A fixture's name as a test's: letters and digits only.
std::string TestName(std::string name) {
  // The cast keeps a character with a negative value from reaching isalnum, which is undefined for
  // it. "window/user.cfg" becomes "window_user_cfg"; two names that differ only in such characters
  // would become the same test name, which GoogleTest does not accept.
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Only the variable's presence counts: set to "0" or to nothing, it still turns updating on.
bool UpdatingGoldenFiles() { return std::getenv("CFG_UPDATE_GOLDEN_FILES") != nullptr; }

// The text must be longer than the ending, so a file called just ".cfg" does not match and no case
// gets an empty name. The size check also keeps the subtraction from wrapping around.
bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() > end.size() && std::string_view(text).substr(text.size() - end.size()) == end;
}

// Gives the names without suffix, sorted. In an update run, "a.cfg" and "a.saved.cfg" both yield
// "a", and the set keeps it once. The list is made when the tests are registered, so the variable
// must be set before the program starts.
std::vector<std::string> GoldenNames() {
  std::set<std::string> names;
  for (const std::string& file : Entries(FixturePath(kGoldenDir))) {
    // Tested before the plain ".cfg", which would turn "a.saved.cfg" into a case called "a.saved".
    if (EndsWith(file, kSavedSuffix)) {
      names.insert(file.substr(0, file.size() - kSavedSuffix.size()));
    } else if (EndsWith(file, kInputSuffix) && UpdatingGoldenFiles()) {
      // Only in an update run: an input without its saved file has nothing to be compared with
      // until that run has written it.
      names.insert(file.substr(0, file.size() - kInputSuffix.size()));
    }
  }
  return {names.begin(), names.end()};
}

class GoldenFiles : public WindowCaseTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // A fresh window on the settings file: the edits, then OK.
  std::string OpenAndSave(const std::string& changes = "") {
    // Assigning alone would build the new window before destroying the old one.
    window_.reset();  // one window at a time, as in the program
    window_ = OpenWindowUnderTest();
    window_->Load();
    // Words are read in pairs, split at any white space, so a state in a changes file cannot
    // contain a space or be empty. Empty changes make no edits.
    std::istringstream lines(changes);
    std::string widget, state;
    while (lines >> widget >> state) window_->Edit(widget, state);
    const settings::SaveStatus status = window_->Save();
    // ASSERT cannot be used in a function that returns a value, so a failed save is recorded and
    // the file is still read.
    EXPECT_TRUE(status.saved) << status.message;
    // The placeholder makes a missing file show up in the caller's comparison as such and not as
    // an empty one.
    return SettingsFile().value_or("<no file>");
  }
};

// Saves twice: first with the edits, against the golden file, then with a fresh window and no
// edits, to show that the program's own output is stable.
TEST_P(GoldenFiles, SaveWritesExactlyTheExpectedBytes) {
  const std::string name = kGoldenDir + GetParam();
  // A case without an input file is valid and starts from the defaults, so its absence is no
  // failure; the same goes for a missing changes file.
  if (const auto input = ReadFile(FixturePath(name + ".cfg"))) PutSettingsFile(*input);
  const std::string changes = ReadFile(FixturePath(name + ".changes")).value_or("");

  const std::string saved = OpenAndSave(changes);
  // Written before the expected bytes are read back, so in an update run the first comparison sees
  // the new file, while the second save still has to reproduce it.
  if (UpdatingGoldenFiles()) PutFile(FixturePath(name + std::string(kSavedSuffix)), saved);
  const std::string expected = Fixture(name + std::string(kSavedSuffix));
  EXPECT_EQ(saved, expected) << "when the change is intended: bash scripts/update_golden_files.sh";
  // What the program wrote is written again byte for byte.
  EXPECT_EQ(OpenAndSave(), expected);
  // The settings file must be the only name left in the directory; a temporary or backup copy left
  // by either save fails here.
  EXPECT_EQ(directory_.Names(), std::vector<std::string>{settings::kSettingsFileName});
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenFiles, ::testing::ValuesIn(GoldenNames()),
                         [](const auto& info) { return TestName(info.param); });

// Hand-written files that the tests save without an edit and expect back byte
// for byte, so they must hold an entry of every setting.
class FilesWithEverySetting : public WindowCaseTest,
                              public ::testing::WithParamInterface<const char*> {};

// In an update run, the fixture is first loaded and saved without an edit, which adds the missing
// entries, and is then overwritten with the result.
TEST_P(FilesWithEverySetting, HoldAnEntryOfEverySetting) {
  if (UpdatingGoldenFiles()) {
    PutSettingsFile(Fixture(GetParam()));
    window_->Load();
    ASSERT_TRUE(window_->Save().saved);
    PutFile(FixturePath(GetParam()), SettingsFile().value_or(""));
  }
  // Read again from the fixture, so after an update the check applies to what was really written
  // there.
  const std::string text = Fixture(GetParam());
  for (const settings::SettingRow& row : settings::kSettings) {
    // EXPECT lets the loop go on, so one run names each missing key.
    EXPECT_TRUE(settings::ReadEntry(text.c_str(), row.key))
        << GetParam() << " has no entry " << row.name()
        << " (bash scripts/update_golden_files.sh appends it)";
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FilesWithEverySetting,
                         ::testing::Values(kUser, "settings/own_file.cfg", "e2e/hand_edited.cfg"),
                         [](const auto& info) { return TestName(info.param); });

}  // namespace
}  // namespace testkit
