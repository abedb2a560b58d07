// Writing one value into the settings text: replaced in place, appended when
// the key is missing, refused when the result would not fit the buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "settings_text.h"

namespace settings {
namespace {

// Runs one update on a real 32767-byte buffer, so that the sanitizer build
// catches any write past it.
struct Updated {
  // False when the new text would outgrow the buffer. True does not mean that a value was written:
  // a key whose line holds no number also gives true and leaves the text alone.
  bool fitted;
  std::string text;
};
// Takes the old text by const reference and works on its own SettingsText, so a test can still
// compare the result with the untouched input.
Updated Update(const std::string& before, const char* key, int32_t value) {
  SettingsText text(before);
  const bool fitted = SetCfgVal(text.data(), key, value);
  return {fitted, text.str()};
}

// The entry's line after its "=", before and after writing 75 into it.
struct ReplaceCase {
  const char* name;
  // Starts right behind the "=", so the space or tab before the number belongs to it. Empty means
  // that the text ends with the "=".
  std::string after_equals;
  std::string expected;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case by name in
// a failure, instead of dumping the struct's bytes.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTest, ReplacesOnlyTheValueToken) {
  const ReplaceCase& c = GetParam();
  // Entries on both sides, to show that nothing else moves or changes.
  const std::string head = "# settings\n\nResY = 480\nFrameRate =";
  // The key carries the newline before the name, so it matches only where a line begins. The case
  // text follows the "=" directly, which makes it the first thing the value search meets.
  const Updated result = Update(head + c.after_equals, "\nFrameRate", 75);
  EXPECT_TRUE(result.fitted);
  // Comparing the whole text, head included, also catches a change to ResY = 480 or a tail shifted
  // by the wrong number of bytes.
  EXPECT_EQ(result.text, head + c.expected);
}

// The token is the first run of digits and minus signs between the "=" and the end of the line. So
// "12-3" goes as a whole, while in "1.5" only the 1 is replaced, giving "75.5", and a plus sign
// stays in front. A line without such a run stays as it is, and the search does not go on to the
// next line.
const ReplaceCase kReplaceCases[] = {
    {"SpaceAndNumber", " 60\nResX = 640\n", " 75\nResX = 640\n"},
    {"NumberWithoutSpace", "60\nResX = 640\n", "75\nResX = 640\n"},
    {"LongerNumberShrinksText", " 1000\nResX = 640\n", " 75\nResX = 640\n"},
    {"ShorterNumberGrowsText", " 6\nResX = 640\n", " 75\nResX = 640\n"},
    {"CarriageReturnKept", " 60\r\nResX = 640\r\n", " 75\r\nResX = 640\r\n"},
    {"Tab", "\t60\nResX = 640\n", "\t75\nResX = 640\n"},
    {"PlusSignKept", " +60\nResX = 640\n", " +75\nResX = 640\n"},
    {"MinusInsideTokenReplaced", " 12-3\nResX = 640\n", " 75\nResX = 640\n"},
    {"PointEndsToken", " 1.5\nResX = 640\n", " 75.5\nResX = 640\n"},
    {"LettersPassedOver", " abc 60 fps\nResX = 640\n", " abc 75 fps\nResX = 640\n"},
    {"LoneMinus", " -\nResX = 640\n", " 75\nResX = 640\n"},
    {"OnlyFirstRunIsToken", " 60 2\nResX = 640\n", " 75 2\nResX = 640\n"},
    {"LastEntryWithoutNewline", " 60", " 75"},
    {"OnlySpacesThenNewline", "   \nResX = 640\n", "   \nResX = 640\n"},
    {"EqualsIsLastByte", "", ""},
    {"NumberOnNextLineNotTouched", "\n60\nResX = 640\n", "\n60\nResX = 640\n"},
};

// The case name becomes the last part of the test's name, so it must be unique within the table
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceTest, testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UpdateCase {
  const char* name;
  std::string before;
  const char* key;
  // The table covers both ends of the range. INT32_MIN has no positive counterpart in int32_t, so
  // formatting it by plain negation would overflow.
  int32_t value;
  std::string expected;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateTest : public testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateTest, GivesTheExpectedText) {
  const UpdateCase& c = GetParam();
  const Updated result = Update(c.before, c.key, c.value);
  EXPECT_TRUE(result.fitted);
  EXPECT_EQ(result.text, c.expected);
}

// An appended entry is the key, " = ", the value and a newline. As the key brings its own leading
// newline, a text that already ends in one gets an empty line in between. The key is matched as
// plain text, at its first occurrence: "\nScanLines" is found inside "\nScanLinesBlend", and a
// name on the very first line is not found at all. The search for "=" may leave the key's line,
// which is how ResX becomes 75 when FrameRate has none.
const UpdateCase kUpdateCases[] = {
    // Appending: the key does not occur.
    {"AppendToEmptyText", "", "\nFrameRate", 75, "\nFrameRate = 75\n"},
    {"AppendAfterNewlineLeavesEmptyLine", "\nResX = 640\n", "\nFrameRate", 75,
     "\nResX = 640\n\nFrameRate = 75\n"},
    {"AppendAfterLastLineWithoutNewline", "\nResX = 640", "\nFrameRate", 75,
     "\nResX = 640\nFrameRate = 75\n"},
    {"NameAtStartOfTextIsAppendedAgain", "FrameRate = 60\n", "\nFrameRate", 75,
     "FrameRate = 60\n\nFrameRate = 75\n"},
    {"OtherCaseIsAnotherName", "\nframerate = 60\n", "\nFrameRate", 75,
     "\nframerate = 60\n\nFrameRate = 75\n"},
    // Replacing in unusual places.
    {"KeyLineWithoutEqualsWritesIntoNextEntry", "\nFrameRate\nResX = 640\n", "\nFrameRate", 75,
     "\nFrameRate\nResX = 75\n"},
    {"NoEqualsAnywhereLeavesTextAndAppendsNothing", "\nResX 640\nFrameRate fast\n", "\nFrameRate",
     75, "\nResX 640\nFrameRate fast\n"},
    {"OnlyFirstOfTwoCopies", "\nFrameRate = 60\nFrameRate = 50\n", "\nFrameRate", 75,
     "\nFrameRate = 75\nFrameRate = 50\n"},
    {"PrefixKeyWritesIntoLongerName", "\nScanLinesBlend = 100\nScanLines = 0\n", "\nScanLines", 1,
     "\nScanLinesBlend = 1\nScanLines = 0\n"},
    {"NegativeOverPositive", "\nScanLinesBlend = 3\n", "\nScanLinesBlend", -1,
     "\nScanLinesBlend = -1\n"},
    {"NegativeAfterKeptPlus", "\nScanLinesBlend = +3\n", "\nScanLinesBlend", -1,
     "\nScanLinesBlend = +-1\n"},
    {"Zero", "\nFrameRate = 60\n", "\nFrameRate", 0, "\nFrameRate = 0\n"},
    {"LargestValue", "\nFrameRate = 60\n", "\nFrameRate", INT32_MAX, "\nFrameRate = 2147483647\n"},
    {"SmallestValue", "\nFrameRate = 60\n", "\nFrameRate", INT32_MIN,
     "\nFrameRate = -2147483648\n"},
    {"AppendSmallestValue", "", "\nCfgFixes", INT32_MIN, "\nCfgFixes = -2147483648\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UpdateTest, testing::ValuesIn(kUpdateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetCfgValTest, AppendedEntriesReadBack) {
  SettingsText text;
  // ASSERT rather than EXPECT, since each later step builds on the text this one leaves.
  ASSERT_TRUE(SetCfgVal(text.data(), "\nResX", 800));
  ASSERT_TRUE(SetCfgVal(text.data(), "\nResY", -600));
  // ResX exists by now, so 1024 replaces 800 in place and the ResY entry moves back by one byte.
  ASSERT_TRUE(SetCfgVal(text.data(), "\nResX", 1024));
  EXPECT_EQ(text.str(), "\nResX = 1024\n\nResY = -600\n");
  EXPECT_EQ(ReadEntry(text.c_str(), "\nResX"), 1024);
  EXPECT_EQ(ReadEntry(text.c_str(), "\nResY"), -600);
}

// A text of exactly `length` bytes: a comment filling it up, then `tail`.
std::string TextOfLength(std::size_t length, const std::string& tail) {
  // The "#" and the newline are the 2 bytes taken off. `length` must be at least tail.size() + 2,
  // or the unsigned subtraction wraps round to a huge count.
  std::string text = "#" + std::string(length - tail.size() - 2, 'x') + "\n" + tail;
  EXPECT_EQ(text.size(), length);
  return text;
}

struct FitCase {
  const char* name;
  std::string before;
  const char* key;
  int32_t value;
  bool fits;
  std::string expected;  // when it fits
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTest, RefusesOnlyWhatWouldOutgrowTheBuffer) {
  const FitCase& c = GetParam();
  const Updated result = Update(c.before, c.key, c.value);
  EXPECT_EQ(result.fitted, c.fits);
  // A refused update must leave the text byte for byte as it was, with no half-written entry or
  // shifted tail.
  EXPECT_EQ(result.text, c.fits ? c.expected : c.before);
  // The limit is 32766 bytes, one less than the buffer, which leaves room for the terminating
  // zero.
  EXPECT_LE(result.text.size(), kMaxTextLength);
}

// "\nFrameRate = 75\n" is 16 bytes; "\nFrameRate = 7\n" is 15.
const FitCase kFitCases[] = {
    {"AppendOneByteTooMany", TextOfLength(kMaxTextLength - 15, "\nResX = 1\n"), "\nFrameRate", 75,
     false, ""},
    {"AppendFillsBufferExactly", TextOfLength(kMaxTextLength - 16, "\nResX = 1\n"), "\nFrameRate",
     75, true, TextOfLength(kMaxTextLength - 16, "\nResX = 1\n") + "\nFrameRate = 75\n"},
    {"AppendToFullText", TextOfLength(kMaxTextLength, "\nResX = 1\n"), "\nFrameRate", 0, false, ""},
    {"LongerValueInFullText", TextOfLength(kMaxTextLength, "\nFrameRate = 7\n"), "\nFrameRate", 75,
     false, ""},
    {"LongerValueFillsBufferExactly", TextOfLength(kMaxTextLength - 1, "\nFrameRate = 7\n"),
     "\nFrameRate", 75, true,
     TextOfLength(kMaxTextLength - 1, "\nFrameRate = 7\n").substr(0, kMaxTextLength - 3) + "75\n"},
    {"SameLengthInFullText", TextOfLength(kMaxTextLength, "\nFrameRate = 7\n"), "\nFrameRate", 8,
     true, TextOfLength(kMaxTextLength, "\nFrameRate = 7\n").substr(0, kMaxTextLength - 2) + "8\n"},
    {"ShorterValueInFullText", TextOfLength(kMaxTextLength, "\nFrameRate = 75\n"), "\nFrameRate", 8,
     true,
     TextOfLength(kMaxTextLength, "\nFrameRate = 75\n").substr(0, kMaxTextLength - 3) + "8\n"},
    {"SmallestValueOverOneDigitOneTooMany", TextOfLength(kMaxTextLength - 9, "\nFrameRate = 7\n"),
     "\nFrameRate", INT32_MIN, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, FitTest, testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace settings
