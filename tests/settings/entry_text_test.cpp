// What a number field shows when the user leaves it: the number the save
// would take from its text, so that leaving the field never changes what OK
// writes.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cfg_window_table.h"
#include "entry_text.h"
#include "fake_widgets.h"
#include "files.h"
#include "transfer.h"

namespace settings {
namespace {

struct ShownCase {
  const char* widget;
  const char* typed;
  const char* shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.widget << " " << testing::PrintToString(std::string(c.typed));
}

class SavedEntryTextTest : public testing::TestWithParam<ShownCase> {};

TEST_P(SavedEntryTextTest, ShowsTheNumberTheSaveTakes) {
  const ShownCase& c = GetParam();
  const SettingRow* row = SettingOfWidget(c.widget);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(SavedEntryText(*row, c.typed), c.shown);
}

const ShownCase kShownCases[] = {
    {"edtXSize", "abc", "10"},
    {"edtXSize", "12abc", "12"},
    {"edtXSize", "", "10"},
    {"edtXSize", "-5", "10"},
    {"edtXSize", "  640", "640"},
    {"edtXSize", "+0640", "640"},
    {"edtYSize", "99999999999", "2147483647"},
    {"edtYSize", "640x480", "640"},
    {"edtMaxTex", "5000", "1024"},
    {"edtMaxTex", "-3", "0"},
    {"edtMaxTex", "", "0"},
    {"edtScanBlend", "-7", "-1"},
    {"edtScanBlend", "300", "255"},
    {"edtScanBlend", "-", "0"},
    {"edtFPSlim", "5000", "1000"},
    {"edtFPSlim", "-1", "0"},
    {"edtFPSlim", "\t75 fps", "75"},
    // A sixth digit would not fit the field.
    {"edtXSize", "200000", "99999"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SavedEntryTextTest, testing::ValuesIn(kShownCases));

// A field that cuts its text at its length must hold every number of its
// setting's range, or the number the window shows and saves would be neither
// the file's nor the nearer end of the range.
TEST(FieldLengthTest, EveryNumberOfTheRangeFitsTheField) {
  for (const windows::WidgetRow& widget : windows::kCfgRows) {
    if (widget.max_length == 0) continue;
    const SettingRow* row = SettingOfWidget(widget.name);
    ASSERT_NE(row, nullptr) << widget.name;
    for (const int32_t end : {row->load.low, row->load.high, row->save.low, row->save.high}) {
      EXPECT_LE(std::to_string(end).size(), static_cast<std::size_t>(widget.max_length))
          << widget.name << " cannot show " << end;
    }
  }
}

TEST(SettingOfWidgetTest, FindsEveryRowByItsWidgetAndNothingElse) {
  for (const SettingRow& row : kSettings) EXPECT_EQ(SettingOfWidget(row.widget), &row);
  EXPECT_EQ(SettingOfWidget("label2"), nullptr);
  EXPECT_EQ(SettingOfWidget("edtxsize"), nullptr);
}

// Texts a user might leave in a field, and every line and every value of
// the fuzz corpora, which hold the reader's odd cases.
std::vector<std::string> OddTexts() {
  std::vector<std::string> texts = {
      "",
      " ",
      "-",
      "+",
      "+-1",
      "--1",
      "0",
      "-0",
      "007",
      "1e3",
      "0x10",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "99999999999999999999",
      "\n5",
      "5\n",
      "\xef\xbc\x95",  // a full-width digit five
      " \t\v\f\r12",
      "12 34",
      "1,5",
      "1.5",
  };
  for (const char* corpus : {"value_reader_fuzz", "set_cfg_val_fuzz", "load_save_fuzz"}) {
    const std::string dir = std::string(CFG_FUZZ_CORPUS_DIR) + "/" + corpus;
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) ADD_FAILURE() << "no corpus " << dir;
    if (listing == nullptr) continue;
    while (const dirent* entry = readdir(listing)) {
      if (entry->d_name[0] == '.') continue;
      const std::string bytes = testkit::ReadFile(dir + "/" + entry->d_name).value_or("");
      std::string::size_type start = 0;
      while (start <= bytes.size()) {
        const std::string::size_type end = std::min(bytes.find('\n', start), bytes.size());
        const std::string line = bytes.substr(start, end - start);
        texts.push_back(line);
        if (const auto equals = line.find('='); equals != std::string::npos) {
          texts.push_back(line.substr(equals + 1));
        }
        start = end + 1;
      }
    }
    closedir(listing);
  }
  return texts;
}

// An entry's length limit, as the window holds it.
std::string AsTheFieldHoldsIt(const char* widget, const std::string& text) {
  const windows::WidgetRow* row = windows::kCfgWindow.Find(widget);
  if (row == nullptr || row->max_length == 0) return text;
  // GTK counts characters; the texts that matter here are plain ASCII.
  return text.substr(0, row->max_length);
}

// Parse, show, parse again: the same number, for every field and text; and
// the shown text fits the field.
TEST(LeavingAFieldTest, LeavesWhatTheSaveWritesUnchanged) {
  const std::vector<std::string> texts = OddTexts();
  ASSERT_GT(texts.size(), 50u);
  for (const SettingRow& row : kSettings) {
    if (row.kind != WidgetKind::kEntry) continue;
    const windows::WidgetRow* field = windows::kCfgWindow.Find(row.widget);
    ASSERT_NE(field, nullptr) << row.widget;
    for (const std::string& typed : texts) {
      const std::string held = AsTheFieldHoldsIt(row.widget, typed);
      testkit::FakeWidgets widgets;
      widgets.Type(row.widget, held);
      const int32_t saved = WidgetValue(row, widgets);
      const std::string shown = SavedEntryText(row, held);
      if (field->max_length > 0) {
        EXPECT_LE(shown.size(), static_cast<std::size_t>(field->max_length))
            << row.widget << " " << testing::PrintToString(held);
      }
      widgets.Type(row.widget, shown);
      EXPECT_EQ(WidgetValue(row, widgets), saved)
          << row.widget << " " << testing::PrintToString(held) << " shown as " << shown;
      // Leaving the field again changes nothing.
      EXPECT_EQ(SavedEntryText(row, shown), shown);
    }
  }
}

// The field's character limit, from the window table.
std::size_t MaxLength(const char* widget) {
  const windows::WidgetRow* row = windows::kCfgWindow.Find(widget);
  return row != nullptr ? static_cast<std::size_t>(row->max_length) : 0;
}

struct InsertionCase {
  const char* widget;
  const char* text;
  std::size_t at;
  const char* inserted;
  bool taken;
};

void PrintTo(const InsertionCase& c, std::ostream* os) {
  *os << c.widget << " " << testing::PrintToString(std::string(c.text)) << " + "
      << testing::PrintToString(std::string(c.inserted)) << " at " << c.at;
}

class TakesInsertionTest : public testing::TestWithParam<InsertionCase> {};

TEST_P(TakesInsertionTest, TakesOnlyWhatCanBePartOfTheNumber) {
  const InsertionCase& c = GetParam();
  const SettingRow* row = SettingOfWidget(c.widget);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(TakesInsertion(*row, c.text, c.at, c.inserted, MaxLength(c.widget)), c.taken);
}

const InsertionCase kInsertionCases[] = {
    {"edtXSize", "64", 2, "0", true},
    {"edtXSize", "", 0, "1024", true},  // a paste
    {"edtXSize", "64", 1, "a", false},
    {"edtXSize", "64", 2, " ", false},
    {"edtXSize", "", 0, " 640", false},  // a paste is taken whole or not at all
    {"edtXSize", "", 0, "64a", false},
    {"edtXSize", "64", 0, "+", false},
    {"edtXSize", "64", 0, "-", false},  // no negative width
    {"edtFPSlim", "", 0, "-", false},
    {"edtMaxTex", "1", 1, ".", false},
    {"edtYSize", "480", 3, "\xef\xbc\x95", false},  // a full-width digit five
    // Blending reaches below zero.
    {"edtScanBlend", "", 0, "-", true},
    {"edtScanBlend", "1", 0, "-", true},
    {"edtScanBlend", "-", 1, "1", true},
    {"edtScanBlend", "1", 1, "-", false},   // only a leading minus
    {"edtScanBlend", "-1", 0, "-", false},  // only one
    {"edtScanBlend", "-1", 0, "5", false},  // nothing before it
    // Width takes five characters.
    {"edtXSize", "1234", 4, "5", true},
    {"edtXSize", "12345", 5, "6", false},
    {"edtXSize", "12345", 0, "6", false},
    {"edtXSize", "123", 3, "456", false},
    // Height has no limit.
    {"edtYSize", "12345", 5, "67890", true},
    // A position beyond the text.
    {"edtXSize", "12", 3, "4", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, TakesInsertionTest, testing::ValuesIn(kInsertionCases));

// Up and Down by one, Page Up and Down by ten, for every number field, at and
// near the bounds the key table gives.
TEST(SteppedEntryTextTest, StepsWithinTheBoundsOfEveryField) {
  for (const SettingRow& row : kSettings) {
    if (row.kind != WidgetKind::kEntry) continue;
    SCOPED_TRACE(row.widget);
    const std::size_t limit = MaxLength(row.widget);
    const std::string low = std::to_string(row.save.low);
    EXPECT_EQ(SteppedEntryText(row, low, -1, limit), std::nullopt);
    EXPECT_EQ(SteppedEntryText(row, low, -10, limit), std::nullopt);
    EXPECT_EQ(SteppedEntryText(row, low, 1, limit), std::to_string(row.save.low + 1));
    EXPECT_EQ(SteppedEntryText(row, std::to_string(row.save.low + 3), -10, limit), low);
    EXPECT_EQ(SteppedEntryText(row, low, 10, limit), std::to_string(row.save.low + 10));
    const std::string high = std::to_string(row.save.high);
    if (limit == 0 || high.size() <= limit) {
      EXPECT_EQ(SteppedEntryText(row, high, 1, limit), std::nullopt);
      EXPECT_EQ(SteppedEntryText(row, high, -1, limit), std::to_string(row.save.high - 1));
      EXPECT_EQ(SteppedEntryText(row, std::to_string(row.save.high - 3), 10, limit), high);
    }
  }
}

struct StepCase {
  const char* widget;
  const char* text;
  int steps;
  std::optional<std::string> stepped;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.widget << " " << testing::PrintToString(std::string(c.text)) << " by " << c.steps;
}

class SteppedEntryTextCases : public testing::TestWithParam<StepCase> {};

// Stepping starts from the number the save would take.
TEST_P(SteppedEntryTextCases, StepsFromTheNumberTheSaveTakes) {
  const StepCase& c = GetParam();
  const SettingRow* row = SettingOfWidget(c.widget);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(SteppedEntryText(*row, c.text, c.steps, MaxLength(c.widget)), c.stepped);
}

const StepCase kStepCases[] = {
    {"edtFPSlim", "75", 1, "76"},
    {"edtFPSlim", "75", -10, "65"},
    {"edtFPSlim", "", 1, "1"},
    {"edtScanBlend", "0", -1, "-1"},
    {"edtScanBlend", "-", 1, "1"},
    {"edtScanBlend", "-", -1, "-1"},
    // A text that is not yet the number it saves shows that number first.
    {"edtXSize", "", -1, "10"},
    {"edtMaxTex", "5000", 1, "1024"},
    // Width's five characters hold no larger number.
    {"edtXSize", "99999", 1, std::nullopt},
    // Height has no character limit, only the save's 32 bits.
    {"edtYSize", "2147483647", 1, std::nullopt},
    {"edtYSize", "99999999999", -1, "2147483646"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SteppedEntryTextCases, testing::ValuesIn(kStepCases));

}  // namespace
}  // namespace settings
