// What a number field shows when the user leaves it: the number the save
// would take from its text, so that leaving the field never changes what OK
// writes.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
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

}  // namespace
}  // namespace settings
