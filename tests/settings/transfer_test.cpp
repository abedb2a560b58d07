// Moving the thirty settings between the file and the window, checked on a
// map-based window and, for whole files, against golden files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fake_window.h"
#include "key_table.h"
#include "settings_text.h"
#include "test_files.h"
#include "transfer.h"

namespace settings {
namespace {

using settings_test::FakeWindow;
using settings_test::ReadFileBytes;
using settings_test::TempDir;
using settings_test::WriteFileBytes;

struct WidgetState {
  const char* widget;
  const char* state;
};

// Every widget the transfer touches, as the window shows it without a file.
const WidgetState kDefaults[] = {
    {"edtXSize", "640"},        {"edtYSize", "480"},       {"chkKeepRatio", "off"},
    {"edtMaxTex", "0"},         {"chk15bitMdec", "off"},   {"cmbHiresTex", "item 0"},
    {"chkFullScreen", "off"},   {"chkScanlines", "off"},   {"edtScanBlend", "0"},
    {"cmbFrameTex", "item 1"},  {"cmbFrameAcc", "item 0"}, {"cmbFilter", "item 0"},
    {"chkABlend", "off"},       {"chkDither", "off"},      {"chkLinemode", "off"},
    {"chkShowFPS", "off"},      {"chkFPSLimit", "off"},    {"chkFPSSkip", "off"},
    {"rdbLimAuto", "on"},       {"rdbLimMan", "off"},      {"edtFPSlim", "200"},
    {"cmbOffscreen", "item 2"}, {"chkOpaque", "on"},       {"chkAntiA", "off"},
    {"cmbQuality", "item 0"},   {"chkMaskBit", "off"},     {"chkFastMdec", "on"},
    {"chkExtensions", "on"},    {"chkBlur", "off"},        {"chkGameFixes", "off"},
    {"chkFix0", "off"},         {"chkFix1", "off"},        {"chkFix2", "off"},
    {"chkFix3", "off"},         {"chkFix4", "off"},        {"chkFix5", "off"},
    {"chkFix6", "off"},         {"chkFix7", "off"},        {"chkFix8", "off"},
    {"chkFix9", "off"},         {"chkFix10", "off"},       {"chkFix11", "off"},
    {"chkFix12", "off"},        {"chkFix13", "off"},       {"chkFix14", "off"},
    {"chkFix15", "off"},        {"chkFix16", "off"},       {"chkFix17", "off"},
};

void ExpectDefaults(const FakeWindow& window) {
  for (const WidgetState& row : kDefaults) {
    EXPECT_EQ(window.State(row.widget), row.state) << row.widget;
  }
  // The load only ever switches buttons on; the window was built with all off.
  EXPECT_EQ(window.SwitchedOn(),
            (std::set<std::string>{"chkExtensions", "chkFastMdec", "chkOpaque", "rdbLimAuto"}));
}

TEST(LoadDefaultsTest, NoTextGivesEveryDefault) {
  FakeWindow window;
  LoadSettings(nullptr, window);
  ExpectDefaults(window);
}

TEST(LoadDefaultsTest, MissingFileGivesEveryDefault) {
  TempDir dir;
  FakeWindow window;
  LoadSettingsFile(dir.File(kSettingsFileName), window);
  ExpectDefaults(window);
}

TEST(LoadDefaultsTest, TextWithoutAnyKeyGivesEveryDefault) {
  for (const char* text : {"", "# nothing here\n\nResolution = 800\nresx = 1\n"}) {
    FakeWindow window;
    LoadSettings(text, window);
    ExpectDefaults(window);
  }
}

struct LoadCase {
  const char* name;
  const char* text;
  const char* widget;
  const char* state;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, ShowsTheValueWithinItsRow) {
  const LoadCase& c = GetParam();
  FakeWindow window;
  LoadSettings(c.text, window);
  EXPECT_EQ(window.State(c.widget), c.state);
}

const LoadCase kLoadCases[] = {
    {"ResXNine", "\nResX = 9\n", "edtXSize", "10"},
    {"ResXZero", "\nResX = 0\n", "edtXSize", "10"},
    {"ResXNegative", "\nResX = -640\n", "edtXSize", "10"},
    {"ResXNoDigits", "\nResX = wide\n", "edtXSize", "10"},
    {"ResXTen", "\nResX = 10\n", "edtXSize", "10"},
    {"ResXLargeNotReduced", "\nResX = 1234567\n", "edtXSize", "1234567"},
    {"ResYNine", "\nResY = 9\n", "edtYSize", "10"},
    {"ResYOverflow", "\nResY = 99999999999\n", "edtYSize", "2147483647"},
    {"VRamAbove", "\nVRamSize = 2000\n", "edtMaxTex", "1024"},
    {"VRamBelow", "\nVRamSize = -1\n", "edtMaxTex", "0"},
    {"VRamInside", "\nVRamSize = 512\n", "edtMaxTex", "512"},
    {"BlendBelow", "\nScanLinesBlend = -7\n", "edtScanBlend", "-1"},
    {"BlendDots", "\nScanLinesBlend = -1\n", "edtScanBlend", "-1"},
    {"BlendAbove", "\nScanLinesBlend = 300\n", "edtScanBlend", "255"},
    {"FrameRateAbove", "\nFrameRate = 5000\n", "edtFPSlim", "1000"},
    {"FrameRateBelow", "\nFrameRate = -1\n", "edtFPSlim", "0"},
    {"FrameRateWithUnit", "\nFrameRate = 60 fps\n", "edtFPSlim", "60"},
    {"HiResAbove", "\nHiResTextures = 5\n", "cmbHiresTex", "item 2"},
    {"HiResNegative", "\nHiResTextures = -1\n", "cmbHiresTex", "item 0"},
    {"FrameTexZeroUnlikeDefault", "\nFrameTextures = 0\n", "cmbFrameTex", "item 0"},
    {"FrameTexAbove", "\nFrameTextures = 9\n", "cmbFrameTex", "item 3"},
    {"FrameAccAbove", "\nFrameAccess = 99\n", "cmbFrameAcc", "item 4"},
    {"FilterLast", "\nTexFilter = 6\n", "cmbFilter", "item 6"},
    {"FilterAbove", "\nTexFilter = 7\n", "cmbFilter", "item 6"},
    {"OffscreenAbove", "\nOffscreenDrawing = 5\n", "cmbOffscreen", "item 4"},
    {"OffscreenNoDigits", "\nOffscreenDrawing = x\n", "cmbOffscreen", "item 0"},
    {"QualityAbove", "\nTexQuality = 2147483647\n", "cmbQuality", "item 4"},
    {"CheckOne", "\nKeepRatio = 1\n", "chkKeepRatio", "on"},
    {"CheckTwo", "\nDithering = 2\n", "chkDither", "on"},
    {"CheckZero", "\nFullScreen = 0\n", "chkFullScreen", "off"},
    {"CheckNegative", "\nLineMode = -1\n", "chkLinemode", "off"},
    {"CheckOverflow", "\nShowFPS = 9999999999\n", "chkShowFPS", "on"},
    {"OpaqueZero", "\nOpaquePass = 0\n", "chkOpaque", "off"},
    {"FastMdecZero", "\nFastMdec = 0\n", "chkFastMdec", "off"},
    {"ExtensionsZero", "\nOGLExtensions = 0\n", "chkExtensions", "off"},
    {"ExtensionsNoDigits", "\nOGLExtensions = yes\n", "chkExtensions", "off"},
    {"ExtensionsAbsentWithOthers", "\nOpaquePass = 0\n", "chkExtensions", "on"},
    {"DetectionZeroManual", "\nFPSDetection = 0\n", "rdbLimMan", "on"},
    {"DetectionZeroAutoOff", "\nFPSDetection = 0\n", "rdbLimAuto", "off"},
    {"DetectionNegative", "\nFPSDetection = -3\n", "rdbLimMan", "on"},
    {"DetectionNoDigits", "\nFPSDetection = auto\n", "rdbLimMan", "on"},
    {"DetectionOne", "\nFPSDetection = 1\n", "rdbLimAuto", "on"},
    {"DetectionLarge", "\nFPSDetection = 7\n", "rdbLimAuto", "on"},
    {"DetectionOverflow", "\nFPSDetection = 99999999999\n", "rdbLimAuto", "on"},
    {"DetectionOverflowManOff", "\nFPSDetection = 99999999999\n", "rdbLimMan", "off"},
    {"ScanLinesReadFromBlendEntry", "\nScanLinesBlend = 3\nScanLines = 0\n", "chkScanlines", "on"},
    {"BlendStillItsOwn", "\nScanLinesBlend = 3\nScanLines = 0\n", "edtScanBlend", "3"},
    {"KeyAtStartIsAbsent", "ResX = 800\nResY = 600\n", "edtXSize", "640"},
    {"KeyAfterStartFound", "ResX = 800\nResY = 600\n", "edtYSize", "600"},
    {"SecondCopyIgnored", "\nResX = 800\nResX = 1024\n", "edtXSize", "800"},
    {"KeyWithoutEqualsReadsNextEntry", "\nResX\nResY = 600\n", "edtXSize", "600"},
    {"CrLf", "\r\nResY = 600\r\nFrameRate = 75\r\n", "edtFPSlim", "75"},
    {"OtherCaseAbsent", "\nframerate = 75\n", "edtFPSlim", "200"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadTest, testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FixCase {
  const char* name;
  const char* text;
  std::set<int> on;
};

void PrintTo(const FixCase& c, std::ostream* os) { *os << c.name; }

class LoadFixesTest : public testing::TestWithParam<FixCase> {};

TEST_P(LoadFixesTest, SwitchesOnTheButtonsOfBitsZeroToSeventeen) {
  const FixCase& c = GetParam();
  FakeWindow window;
  LoadSettings(c.text, window);
  for (int bit = 0; bit < kFixButtonCount; ++bit) {
    const std::string name = "chkFix" + std::to_string(bit);
    EXPECT_EQ(window.IsOn(name.c_str()), c.on.count(bit) != 0) << name;
  }
}

const FixCase kFixCases[] = {
    {"Five", "\nCfgFixes = 5\n", {0, 2}},
    {"AllEighteen",
     "\nCfgFixes = 262143\n",
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {"MinusOne",
     "\nCfgFixes = -1\n",
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {"OnlyBitsAboveSeventeen", "\nCfgFixes = -262144\n", {}},
    {"BitEighteenOnly", "\nCfgFixes = 262144\n", {}},
    {"HighestFixAndAbove", "\nCfgFixes = 393216\n", {17}},
    {"Absent", "\nUseFixes = 1\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadFixesTest, testing::ValuesIn(kFixCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Saving: the window starts as a load without a file leaves it, one widget is
// changed, and the value written for one key is read back.
struct SaveCase {
  const char* name;
  void (*change)(FakeWindow&);
  const char* key;
  int32_t expected;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveTest : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveTest, WritesTheWidgetValueWithinItsBounds) {
  const SaveCase& c = GetParam();
  FakeWindow window;
  LoadSettings(nullptr, window);
  c.change(window);
  SettingsText text;
  ASSERT_TRUE(ApplyWidgetValues(text, window));
  EXPECT_EQ(ReadEntry(text.c_str(), c.key), c.expected) << text.str();
}

void SetAllFixes(FakeWindow& w) {
  for (int bit = 0; bit < kFixButtonCount; ++bit) w.Toggle("chkFix" + std::to_string(bit), true);
}

const SaveCase kSaveCases[] = {
    {"WidthFive", [](FakeWindow& w) { w.Type("edtXSize", "5"); }, "\nResX", 10},
    {"WidthZero", [](FakeWindow& w) { w.Type("edtXSize", "0"); }, "\nResX", 10},
    {"WidthNegative", [](FakeWindow& w) { w.Type("edtXSize", "-3"); }, "\nResX", 10},
    {"WidthEmpty", [](FakeWindow& w) { w.Type("edtXSize", ""); }, "\nResX", 10},
    {"WidthLetters", [](FakeWindow& w) { w.Type("edtXSize", "abc"); }, "\nResX", 10},
    {"WidthLarge", [](FakeWindow& w) { w.Type("edtXSize", "99999"); }, "\nResX", 99999},
    {"WidthLeadingSpaces", [](FakeWindow& w) { w.Type("edtXSize", "  640"); }, "\nResX", 640},
    {"WidthWithHeight", [](FakeWindow& w) { w.Type("edtXSize", "640x480"); }, "\nResX", 640},
    {"HeightOverflow", [](FakeWindow& w) { w.Type("edtYSize", "99999999999"); }, "\nResY",
     INT32_MAX},
    {"HeightUnderflow", [](FakeWindow& w) { w.Type("edtYSize", "-99999999999"); }, "\nResY", 10},
    {"VRamAbove", [](FakeWindow& w) { w.Type("edtMaxTex", "2000"); }, "\nVRamSize", 1024},
    {"VRamBelow", [](FakeWindow& w) { w.Type("edtMaxTex", "-3"); }, "\nVRamSize", 0},
    {"VRamTop", [](FakeWindow& w) { w.Type("edtMaxTex", "1024"); }, "\nVRamSize", 1024},
    {"BlendBelow", [](FakeWindow& w) { w.Type("edtScanBlend", "-7"); }, "\nScanLinesBlend", -1},
    {"BlendAbove", [](FakeWindow& w) { w.Type("edtScanBlend", "300"); }, "\nScanLinesBlend", 255},
    {"BlendDots", [](FakeWindow& w) { w.Type("edtScanBlend", "-1"); }, "\nScanLinesBlend", -1},
    {"FrameRateAbove", [](FakeWindow& w) { w.Type("edtFPSlim", "5000"); }, "\nFrameRate", 1000},
    {"FrameRateBelow", [](FakeWindow& w) { w.Type("edtFPSlim", "-1"); }, "\nFrameRate", 0},
    {"ListItemText",
     [](FakeWindow& w) { w.Type("cmbOffscreen", "2: Standard - OK for most games"); },
     "\nOffscreenDrawing", 2},
    {"ListTextWithoutNumber", [](FakeWindow& w) { w.Type("cmbFrameTex", "foo"); },
     "\nFrameTextures", 0},
    {"ListNumberBeyondItemsKept", [](FakeWindow& w) { w.Type("cmbFrameTex", "9: x"); },
     "\nFrameTextures", 9},
    {"ListNegativeKept", [](FakeWindow& w) { w.Type("cmbQuality", "-2: x"); }, "\nTexQuality", -2},
    {"CheckOn", [](FakeWindow& w) { w.Toggle("chkKeepRatio", true); }, "\nKeepRatio", 1},
    {"CheckOff", [](FakeWindow& w) { w.Toggle("chkOpaque", false); }, "\nOpaquePass", 0},
    {"AutoFrameRate", [](FakeWindow&) {}, "\nFPSDetection", 1},
    {"ManualFrameRate", [](FakeWindow& w) { w.Toggle("rdbLimMan", true); }, "\nFPSDetection", 0},
    {"NoFixes", [](FakeWindow&) {}, "\nCfgFixes", 0},
    {"FixesZeroAndTwo",
     [](FakeWindow& w) {
       w.Toggle("chkFix0", true);
       w.Toggle("chkFix2", true);
     },
     "\nCfgFixes", 5},
    {"HighestFix", [](FakeWindow& w) { w.Toggle("chkFix17", true); }, "\nCfgFixes", 131072},
    {"AllFixes", SetAllFixes, "\nCfgFixes", 262143},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveTest, testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundTripTest, LoadingWhatWasSavedGivesTheWindowBack) {
  FakeWindow before;
  LoadSettings(nullptr, before);
  before.Type("edtXSize", "1280");
  before.Type("edtYSize", "1024");
  before.Type("edtMaxTex", "256");
  before.Type("edtScanBlend", "-1");
  before.Type("edtFPSlim", "75");
  before.SelectListItem("cmbHiresTex", 2);
  before.SelectListItem("cmbFrameTex", 3);
  before.SelectListItem("cmbFrameAcc", 4);
  before.SelectListItem("cmbFilter", 6);
  before.SelectListItem("cmbOffscreen", 0);
  before.SelectListItem("cmbQuality", 4);
  for (const char* on :
       {"chkKeepRatio", "chk15bitMdec", "chkFullScreen", "chkScanlines", "chkABlend", "chkDither",
        "chkLinemode", "chkShowFPS", "chkFPSLimit", "chkFPSSkip", "rdbLimMan", "chkAntiA",
        "chkMaskBit", "chkBlur", "chkGameFixes", "chkFix1", "chkFix16"}) {
    before.Toggle(on, true);
  }
  for (const char* off : {"chkOpaque", "chkFastMdec", "chkExtensions"}) before.Toggle(off, false);

  SettingsText text;
  ASSERT_TRUE(ApplyWidgetValues(text, before));
  FakeWindow after;
  LoadSettings(text.c_str(), after);
  for (const WidgetState& row : kDefaults) {
    EXPECT_EQ(after.State(row.widget), before.State(row.widget)) << row.widget;
  }
}

// Golden files: for every "<name>.saved.cfg" in the fixture directory, the
// window loads "<name>.cfg" (no file when there is none), the user makes the
// changes listed in "<name>.changes" if there is one and presses OK, and the
// file must then hold exactly the bytes of "<name>.saved.cfg".  A line of the
// changes is "<widget> <text>": the text typed into an entry, or "on" or "off"
// for a button.
const std::string kGoldenDir = std::string(CFG_FIXTURE_DIR) + "/settings";
constexpr const char* kSavedSuffix = ".saved.cfg";

std::vector<std::string> GoldenNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kGoldenDir)) {
    const std::string file = entry.path().filename().string();
    const std::size_t suffix = file.size() - std::string(kSavedSuffix).size();
    if (file.size() > std::string(kSavedSuffix).size() && file.substr(suffix) == kSavedSuffix) {
      names.push_back(file.substr(0, suffix));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

void MakeChanges(const std::string& changes, FakeWindow& window) {
  std::istringstream lines(changes);
  std::string widget, text;
  while (lines >> widget >> text) {
    const bool button = widget.rfind("chk", 0) == 0 || widget.rfind("rdb", 0) == 0;
    if (button) {
      window.Toggle(widget, text == "on");
    } else {
      window.Type(widget, text);
    }
  }
}

class GoldenFileTest : public testing::TestWithParam<std::string> {
 protected:
  // Opens the window on the settings file, makes the changes and presses OK.
  std::string OpenAndSave(const std::string& changes = "") {
    FakeWindow window;
    LoadSettingsFile(path_, window);
    MakeChanges(changes, window);
    const SaveStatus status = SaveSettingsFile(path_, window);
    EXPECT_TRUE(status.saved) << status.message;
    return ReadFileBytes(path_).value_or("<no file>");
  }

  TempDir dir_;
  std::string path_ = dir_.File(kSettingsFileName);
};

TEST_P(GoldenFileTest, SaveWritesExactlyTheExpectedBytes) {
  const std::string name = GetParam();
  const auto expected = ReadFileBytes(kGoldenDir + "/" + name + kSavedSuffix);
  ASSERT_TRUE(expected.has_value());
  const auto input = ReadFileBytes(kGoldenDir + "/" + name + ".cfg");
  if (input) WriteFileBytes(path_, *input);
  const std::string changes = ReadFileBytes(kGoldenDir + "/" + name + ".changes").value_or("");

  EXPECT_EQ(OpenAndSave(changes), *expected);
  // What the program wrote is written again byte for byte.
  EXPECT_EQ(OpenAndSave(), *expected);
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{kSettingsFileName});
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenFileTest, testing::ValuesIn(GoldenNames()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace settings
