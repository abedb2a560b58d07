// Moving the thirty settings between the file and the window, through the
// stand-in for the window's widgets: the shared load and save cases of
// tests/testkit/window_cases.cpp, and what only the stand-in can tell.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "fake_widgets.h"
#include "key_table.h"
#include "settings_text.h"
#include "transfer.h"
#include "window_cases.h"

namespace settings {
namespace {

using testkit::FakeWidgets;

class FakeWindow : public testkit::WindowUnderTest {
 public:
  void Load() override { LoadSettingsFile(kSettingsFileName, widgets_); }
  SaveStatus Save() override { return SaveSettingsFile(kSettingsFileName, widgets_); }
  const WidgetAccess& Widgets() const override { return widgets_; }
  void Edit(const std::string& widget, const std::string& state) override {
    if (state == "on" || state == "off") {
      widgets_.SetOn(widget, state == "on");
    } else {
      widgets_.Type(widget, state);
    }
  }

 private:
  FakeWidgets widgets_;
};

// The buttons a load without a file switches on: those whose setting is on by
// default, and the fix buttons of the default mask.
std::set<std::string> ButtonsOnByDefault() {
  std::set<std::string> on;
  for (const SettingRow& row : kSettings) {
    switch (row.kind) {
      case WidgetKind::kCheck:
        if (row.default_value >= 1) on.insert(row.widget);
        break;
      case WidgetKind::kRadio:
        on.insert(row.default_value >= 1 ? row.widget : row.other_widget);
        break;
      case WidgetKind::kFixChecks:
        for (int bit = 0; bit < kFixButtonCount; ++bit) {
          if (row.default_value & (1 << bit)) on.insert(FixButtonName(bit));
        }
        break;
      case WidgetKind::kEntry:
      case WidgetKind::kList:
        break;
    }
  }
  return on;
}

// A window is built with every button off, so the load only switches on.
TEST(LoadTest, SwitchesOnOnlyTheButtonsThatAreOnByDefault) {
  FakeWidgets widgets;
  LoadSettings(nullptr, widgets);
  EXPECT_EQ(widgets.ButtonsOn(), ButtonsOnByDefault());
  EXPECT_EQ(ButtonsOnByDefault().count("chkOpaque"), 1u);
  EXPECT_EQ(ButtonsOnByDefault().count("chkKeepRatio"), 0u);
}

TEST(RoundTripTest, LoadingWhatWasSavedGivesTheWindowBack) {
  FakeWidgets before;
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
  // Every button the other way from its default.
  const std::set<std::string> on_by_default = ButtonsOnByDefault();
  for (const SettingRow& row : kSettings) {
    if (row.kind == WidgetKind::kCheck)
      before.SetOn(row.widget, on_by_default.count(row.widget) == 0);
    if (row.kind == WidgetKind::kRadio)
      before.SetOn(on_by_default.count(row.widget) ? row.other_widget : row.widget, true);
  }
  before.SetOn("chkFix1", true);
  before.SetOn("chkFix16", true);

  SettingsText text;
  ASSERT_TRUE(ApplyWidgetValues(text, before));
  FakeWidgets after;
  LoadSettings(text.c_str(), after);
  EXPECT_TRUE(after == before) << text.str();
}

// An update changes a number only in the setting's own entry: where the key
// first matches a longer name, a line without "=" or the very end of the text,
// the setting gets the line "Name = value" just after the match's newline, and
// the bytes there stay as they were.  Each text continues with the thirty
// entries of kTypicalValues, which the save writes again.
struct OwnEntryCase {
  const char* label;
  std::string before;
  std::string after;
};

void PrintTo(const OwnEntryCase& c, std::ostream* out) { *out << c.label; }

const std::string kEntries = testkit::EntriesText(testkit::kTypicalValues);

std::string Without(std::string text, const std::string& part) {
  return text.erase(text.find(part), part.size());
}

const OwnEntryCase kOwnEntryCases[] = {
    {"LineWithoutEqualsAboveAnotherEntry", "\nCfgFixes\nWindowPosX = 7" + kEntries,
     "\nCfgFixes = 5\nCfgFixes\nWindowPosX = 7" + kEntries},
    {"CrLfLineWithoutEquals", "\r\nCfgFixes\r\nWindowPosX = 7\r\n" + kEntries,
     "\r\nCfgFixes = 5\nCfgFixes\r\nWindowPosX = 7\r\n" + kEntries},
    {"EqualsOnTheNextLine", "\nFrameRate\n= 75" + kEntries,
     "\nFrameRate = 60\nFrameRate\n= 75" + kEntries},
    {"NameGoesOnWithAnUnderscore", "\nFrameRate_max = 500" + kEntries,
     "\nFrameRate = 60\nFrameRate_max = 500" + kEntries},
    {"NameGoesOnWithADigit", "\nResX2 = 9" + kEntries, "\nResX = 1024\nResX2 = 9" + kEntries},
    // The line ScanLines gets is no match for ScanLinesBlend, whose update
    // sees the text as ScanLines left it.
    {"LongerNameOfTwoSettings", "\nScanLinesBlendMode = 2" + kEntries,
     "\nScanLines = 0\nScanLinesBlend = 0\nScanLinesBlendMode = 2" + kEntries},
    {"NameAtTheEndOfTheText", Without(kEntries, "\nFrameRate = 60\n") + "\nFrameRate",
     Without(kEntries, "\nFrameRate = 60\n") + "\nFrameRate = 60\nFrameRate"},
    {"OtherByteAfterTheNameIsStillItsEntry", "\nFrameRate: = 75" + kEntries,
     "\nFrameRate: = 60" + kEntries},
};

class OwnEntryTest : public testing::TestWithParam<OwnEntryCase> {};

TEST_P(OwnEntryTest, NoOtherBytesAreWrittenInto) {
  const OwnEntryCase& c = GetParam();
  SettingsText text(c.before);
  const ApplyOutcome outcome = ApplySettingValues(text, testkit::kTypicalValues);
  ASSERT_EQ(outcome.result, ApplyResult::kApplied);
  EXPECT_EQ(text.str(), c.after);
  // What the save wrote is its own entry now: a second save keeps it.
  ASSERT_EQ(ApplySettingValues(text, testkit::kTypicalValues).result, ApplyResult::kApplied);
  EXPECT_EQ(text.str(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Texts, OwnEntryTest, testing::ValuesIn(kOwnEntryCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The worst case for the read-back repair: every setting still reads another
// number after its update, in whatever order the entries stand, and gets a
// line of its own.  One save repairs them all, and the next one finds nothing
// left to do.
struct RepairCase {
  const char* label;
  std::string before;
  std::string after;  // empty where only reading back and keeping are checked
};

void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.label; }

// Each setting's entry as `entry` shows it, in table order or in reverse.
std::string EveryEntry(const std::string& entry, bool reversed) {
  std::string text;
  for (const SettingRow& row : kSettings) {
    const std::string line = row.key + entry;
    text = reversed ? line + text : text + line;
  }
  return text + "\n";
}

// "+5" updated to -1 reads "+-1", which is 0.
std::string EveryEntryRepaired() {
  std::string text;
  for (const SettingRow& row : kSettings)
    text += row.key + (" = -1" + std::string(row.key)) + " = +-1";
  return text + "\n";
}

const RepairCase kRepairCases[] = {
    {"PlusSignsInTableOrder", EveryEntry(" = +5", false), EveryEntryRepaired()},
    // Lines go in above entries that the pass has checked already.
    {"PlusSignsInReverse", EveryEntry(" = +5", true), ""},
    // The "=" lines hold no number, so each reads on into the next line,
    // where VRamSize finds the 15 of 15bitMdec.
    {"NoNumbersInReverse", EveryEntry(" =", true), ""},
};

class RepairTest : public testing::TestWithParam<RepairCase> {};

TEST_P(RepairTest, OneSaveMakesEverySettingReadBack) {
  const RepairCase& c = GetParam();
  SettingValues values;
  values.fill(-1);
  SettingsText text(c.before);
  ASSERT_EQ(ApplySettingValues(text, values).result, ApplyResult::kApplied);
  const std::string saved = text.str();
  if (!c.after.empty()) {
    EXPECT_EQ(saved, c.after);
  }
  for (const SettingRow& row : kSettings)
    EXPECT_EQ(ReadEntry(saved.c_str(), row.key), -1) << row.name() << " in " << saved;
  ASSERT_EQ(ApplySettingValues(text, values).result, ApplyResult::kApplied);
  EXPECT_EQ(text.str(), saved);
}

INSTANTIATE_TEST_SUITE_P(Texts, RepairTest, testing::ValuesIn(kRepairCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace settings

std::unique_ptr<testkit::WindowUnderTest> testkit::OpenWindowUnderTest() {
  return std::make_unique<settings::FakeWindow>();
}
