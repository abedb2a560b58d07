// The key index a save keeps: after each kind of change a save makes, every
// setting's first match is where a search of the whole text finds it, and
// reads what the key rule reads there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "indexed_text.h"
#include "key_table.h"
#include "settings_text.h"

namespace settings {
namespace {

std::size_t SettingNamed(const std::string& name) {
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (kSettings[i].name() == name) return i;
  }
  ADD_FAILURE() << "no setting " << name;
  return 0;
}

// Offsets, -1 for none, so that a failure prints where.
long Offset(const char* text, const char* match) { return match == nullptr ? -1 : match - text; }

void ExpectIndexAsSearched(const IndexedText& text, const std::string& after) {
  ASSERT_EQ(text.length(), std::strlen(text.c_str()));
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    const char* key = kSettings[i].key;
    EXPECT_EQ(Offset(text.c_str(), text.Match(i)),
              Offset(text.c_str(), std::strstr(text.c_str(), key)))
        << kSettings[i].name() << " after " << after << " in \"" << text.c_str() << "\"";
    EXPECT_EQ(text.Read(i), ReadEntry(text.c_str(), key))
        << kSettings[i].name() << " after " << after;
  }
}

// One change of a save: a number written where the key first matches (or an
// entry appended), or a line of the setting's own inserted there.
struct Step {
  const char* setting;
  bool own_line;
  int32_t value;
};

struct IndexCase {
  const char* label;
  std::string text;
  std::vector<Step> steps;
};

void PrintTo(const IndexCase& c, std::ostream* out) { *out << c.label; }

const IndexCase kIndexCases[] = {
    // ScanLines first matches inside ScanLinesBlend's entry, and the line it
    // gets moves that entry's match to the line's closing newline.
    {"LongerNameFirst",
     "\nScanLinesBlend = 7\nScanLines = 1\n",
     {{"ScanLines", false, 1000}, {"ScanLines", true, 5}, {"ScanLinesBlend", false, INT32_MIN}}},
    // Appending ScanLinesBlend makes it ScanLines' first match too.
    {"AppendedEntriesMatchShorterKeys",
     "# none of them\n",
     {{"ScanLinesBlend", false, 3}, {"ScanLines", false, 1}, {"FrameRate", true, 60}}},
    // FrameRate's "=" is that of ResX: the matches between them stay, the
    // ones after the token move.
    {"EqualsOfALaterEntry",
     "\nFrameRate\n\nResX = 640\n#\nResY = 480\n",
     {{"FrameRate", false, 123456}, {"FrameRate", false, 7}, {"ResY", false, -1}}},
    {"CrLfAndKeyAtTheEnd",
     "\r\nResX = 640\r\nResY\r\n= 480\r\nFrameRate",
     {{"ResX", false, 5},
      {"ResY", false, INT32_MAX},
      {"FrameRate", true, 75},
      {"FrameRate", false, 1}}},
    // A name on the first line has no newline before it: no match there.
    {"NameAtTheStart",
     "ResX = 1\nResX = 2\n",
     {{"ResX", false, 100}, {"ResX", true, 7}, {"ResY", true, 8}}},
    {"LinesAtTheVeryStart",
     "\nCfgFixes\nUseFixes = 1",
     {{"CfgFixes", true, 262143}, {"UseFixes", true, 0}, {"UseFixes", false, -5}}},
};

class IndexTest : public testing::TestWithParam<IndexCase> {};

TEST_P(IndexTest, FirstMatchesStayWhereASearchFindsThem) {
  const IndexCase& c = GetParam();
  IndexedText text(c.text.c_str(), c.text.size(), 1000);
  ExpectIndexAsSearched(text, "the walk");
  for (const Step& step : c.steps) {
    const std::size_t setting = SettingNamed(step.setting);
    const std::string name = std::string(step.own_line ? "a line for " : "writing ") +
                             step.setting + " " + std::to_string(step.value);
    ASSERT_TRUE(step.own_line ? text.InsertEntryLine(setting, step.value)
                              : text.SetValue(setting, step.value))
        << name;
    ExpectIndexAsSearched(text, name);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, IndexTest, testing::ValuesIn(kIndexCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Every change is refused whole when the text would outgrow the capacity.
TEST(IndexTest, ChangesPastTheCapacityLeaveTextAndIndexAsTheyWere) {
  const std::string before = "\nResX = 640\nCfgFixes\nResY = 480";
  IndexedText text(before.c_str(), before.size(), before.size());
  EXPECT_FALSE(text.SetValue(SettingNamed("ResX"), 64000));
  EXPECT_FALSE(text.InsertEntryLine(SettingNamed("CfgFixes"), 1));
  EXPECT_FALSE(text.SetValue(SettingNamed("FrameRate"), 1));
  EXPECT_FALSE(text.InsertEntryLine(SettingNamed("FrameRate"), 1));
  EXPECT_EQ(std::string(text.c_str()), before);
  ExpectIndexAsSearched(text, "refused changes");
  // One that does not grow the text still goes in.
  EXPECT_TRUE(text.SetValue(SettingNamed("ResX"), 999));
  EXPECT_EQ(std::string(text.c_str()), "\nResX = 999\nCfgFixes\nResY = 480");
}

}  // namespace
}  // namespace settings
