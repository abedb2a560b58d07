// How a setting's value is found and read in the settings text, and how the
// file becomes that text.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "files.h"
#include "settings_text.h"

namespace settings {
namespace {

using testkit::PutFile;
using testkit::ScratchDirectory;

// One row of the table. The key carries its leading newline, so it can only match where a line
// starts, and the text is kept whole so that a row can place entries before, after or inside one
// another.
struct ReadCase {
  const char* name;
  std::string text;
  const char* key;
  std::optional<int32_t> expected;  // nothing: the entry is absent
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadEntryTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadEntryTest, ReadsTheFirstEntryOfTheKey) {
  const ReadCase& c = GetParam();
  // PrintToString quotes the text and escapes its newlines and control characters, which would be
  // hard to tell apart in a raw message.
  EXPECT_EQ(ReadEntry(c.text.c_str(), c.key), c.expected) << testing::PrintToString(c.text);
}

// The rows fix three steps: match the key byte for byte, go to the first "=" after it even on a
// later line, then read a number. In "\nResX\nResY = 480\n" the key \nResX therefore gives 480.
// With no key or no later "=" the result is nothing, but an "=" without a number gives 0. One sign
// is accepted, so "+-5" is 0. Numbers out of range stop at the int32 limits: 4294967296 gives
// INT32_MAX, where 32-bit wrapping would give 0.
const ReadCase kReadCases[] = {
    {"Plain", "\nResX = 640\n", "\nResX", 640},
    {"NoSpacesAroundEquals", "\nResX=640\n", "\nResX", 640},
    {"SeveralSpacesAroundEquals", "\nResX    =     640\n", "\nResX", 640},
    {"TextBetweenNameAndEquals", "\nResX (width) = 640\n", "\nResX", 640},
    {"CrLfLines", "\r\nResX = 640\r\nResY = 480\r\n", "\nResY", 480},
    {"CrLfLastEntryWithoutNewline", "\r\nResY = 480", "\nResY", 480},
    {"OtherLetterCase", "\nresx = 640\nRESX = 641\n", "\nResX", std::nullopt},
    {"SpaceBeforeName", "\n ResX = 640\n", "\nResX", std::nullopt},
    {"TabBeforeName", "\n\tResX = 640\n", "\nResX", std::nullopt},
    {"NameAtStartOfText", "ResX = 640\nResY = 480\n", "\nResX", std::nullopt},
    {"NameAtStartThenLaterCopy", "ResX = 1\nResX = 2\n", "\nResX", 2},
    {"SecondCopyIgnored", "\nResX = 1\nResX = 2\n", "\nResX", 1},
    {"EqualsOnLaterLineInAnotherEntry", "\nResX\nResY = 480\n", "\nResX", 480},
    {"NumberOnLineAfterEquals", "\nResX =\n640\n", "\nResX", 640},
    {"NoEqualsAnywhereAfterKey", "ResY = 1\nResX 640\n", "\nResX", std::nullopt},
    {"EmptyText", "", "\nResX", std::nullopt},
    {"NoDigitsReadsZero", "\nResX = abc\n", "\nResX", 0},
    {"EqualsIsLastByte", "\nResX =", "\nResX", 0},
    {"PlusSign", "\nResX = +5\n", "\nResX", 5},
    {"LoneMinus", "\nResX = -\n", "\nResX", 0},
    {"Negative", "\nResX = -5\n", "\nResX", -5},
    {"SignThenSpace", "\nResX = + 5\n", "\nResX", 0},
    {"PlusThenMinus", "\nResX = +-5\n", "\nResX", 0},
    {"AllWhiteSpaceKindsSkipped", "\nResX =  \t\n 42", "\nResX", 42},
    {"VerticalTabFormFeedReturnSkipped", "\nResX =\v\f\r42\n", "\nResX", 42},
    {"LeadingZeros", "\nResX = 007\n", "\nResX", 7},
    {"DigitsEndAtMinus", "\nResX = 12-3\n", "\nResX", 12},
    {"DigitsEndAtPoint", "\nResX = 1.5\n", "\nResX", 1},
    {"DigitsEndAtLetter", "\nFrameRate = 60fps\n", "\nFrameRate", 60},
    {"LargestValue", "\nResX = 2147483647\n", "\nResX", INT32_MAX},
    {"SmallestValue", "\nResX = -2147483648\n", "\nResX", INT32_MIN},
    {"JustAboveRangeSaturates", "\nResX = 2147483648\n", "\nResX", INT32_MAX},
    {"JustBelowRangeSaturates", "\nResX = -2147483649\n", "\nResX", INT32_MIN},
    {"FarAboveRangeSaturates", "\nResX = 99999999999999999999999999\n", "\nResX", INT32_MAX},
    {"FarBelowRangeSaturates", "\nResX = -99999999999999999999999999\n", "\nResX", INT32_MIN},
    {"Exactly2To32Saturates", "\nResX = 4294967296\n", "\nResX", INT32_MAX},
    {"PrefixKeyMatchesLongerName", "\nScanLinesBlend = 7\nScanLines = 1\n", "\nScanLines", 7},
    {"LongerNameFoundItself", "\nScanLines = 1\nScanLinesBlend = 7\n", "\nScanLinesBlend", 7},
    {"ShorterNameFirstIsFoundItself", "\nScanLines = 1\nScanLinesBlend = 7\n", "\nScanLines", 1},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReadEntryTest, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FindEntryValueTest, PointsJustPastTheFirstEqualsAfterTheKey) {
  const char* text = "\nFrameRate: fast = 60\n";
  // This compares addresses, not characters. The newline is byte 0, FrameRate fills 1 to 9 and "="
  // is byte 17, so the result is byte 18, the space before 60: skipping white space is left to the
  // number reading.
  EXPECT_EQ(FindEntryValue(text, "\nFrameRate"), text + 18);
}

// The file is read in one go into a zero-filled buffer; the text is what
// precedes the first zero byte, and never more than the buffer can hold.
class ReadSettingsTextTest : public testing::Test {
 protected:
  ScratchDirectory dir_;
  // Initialized from dir_, so it must stay declared after it. Each test gets a new fixture object
  // and starts with no file at this path.
  std::string path_ = dir_.File(kSettingsFileName);
};

// Together with the empty file below, this keeps "no file" apart from "a file with nothing in it".
TEST_F(ReadSettingsTextTest, MissingFileGivesNoText) {
  EXPECT_FALSE(ReadSettingsText(path_).has_value());
}

TEST_F(ReadSettingsTextTest, EmptyFileGivesEmptyText) {
  PutFile(path_, "");
  const auto text = ReadSettingsText(path_);
  // The assertion ends the test here if there is no text, since the next line dereferences the
  // optional.
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->str(), "");
}

TEST_F(ReadSettingsTextTest, BytesAreTakenUnchanged) {
  // Mixed line endings, two bytes that are not valid UTF-8 and a last line without a newline would
  // each show up a conversion on the way in.
  const std::string bytes = "\r\nResX = 640\r\n# \xE9t\xE9\n\nResY=480";
  PutFile(path_, bytes);
  const auto text = ReadSettingsText(path_);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->str(), bytes);
  EXPECT_EQ(ReadEntry(text->c_str(), "\nResY"), 480);
}

TEST_F(ReadSettingsTextTest, TextEndsAtFirstZeroByte) {
  // The length is given because a string built from the literal alone would stop at the zero: 12
  // bytes, the zero, then 12 more make 25.
  PutFile(path_, std::string("\nResX = 800\n\0\nResY = 600\n", 25));
  const auto text = ReadSettingsText(path_);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->str(), "\nResX = 800\n");
  EXPECT_EQ(ReadEntry(text->c_str(), "\nResY"), std::nullopt);
}

TEST_F(ReadSettingsTextTest, LongFileIsCutToBufferAndStaysTerminated) {
  // The filler leaves room for exactly one more byte, so the cut falls between the entry's newline
  // and its name.
  std::string bytes(kMaxTextLength - 1, '#');
  bytes += "\nResX = 800\n";
  PutFile(path_, bytes);
  const auto text = ReadSettingsText(path_);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->length(), kMaxTextLength);
  EXPECT_EQ(text->str(), bytes.substr(0, kMaxTextLength));
  // ReadEntry takes a plain C string, so a full buffer still needs a zero after its last text
  // byte.
  EXPECT_EQ(text->c_str()[kMaxTextLength], '\0');
  // Only the newline of the key made it into the text.
  EXPECT_EQ(ReadEntry(text->c_str(), "\nResX"), std::nullopt);
}

}  // namespace
}  // namespace settings
