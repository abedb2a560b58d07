// The save's updates and read-back repair, held to the way they were done
// before the key index (reference_apply.cpp): on the same text and values
// both must give the same outcome, the same setting and value in it, and the
// same 32,767 bytes of text buffer; so must a second save of what the first
// one wrote, SetCfgVal on one key, and the reading of every key.
//
// An input that begins with byte 1 builds its text from pieces: keys, names
// that begin with a key or end early, separators, CR/LF and bare CR, odd and
// extreme numbers, comments, stray bytes, whole entries and the block a new
// file holds, and for some inputs comment lines that bring the text near the
// buffer's limit.  Any other input is the text itself (the other targets'
// corpora serve as seeds).  The values to write come from the rest of the
// input, or from a hash of it when it runs out.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "key_table.h"
#include "reference_apply.h"
#include "settings_text.h"
#include "transfer.h"

namespace {

using settings::kMaxTextLength;
using settings::kSettings;

// Takes choices from the input's bytes while there are any, then from a
// generator seeded with a hash of the whole input (FNV-1a, then xorshift).
class Choices {
 public:
  // The first `skipped` bytes are not choices.
  Choices(const uint8_t* data, std::size_t size, std::size_t skipped)
      : data_(data + skipped), size_(size - skipped) {
    for (std::size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 1099511628211u;
  }
  uint32_t Below(uint32_t count) {
    if (size_ > 0) {
      --size_;
      return *data_++ % count;
    }
    return Random() % count;
  }
  uint32_t Random() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_ >> 32);
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  uint64_t state_ = 14695981039346656037u;
};

template <typename T, std::size_t N>
const T& OneOf(Choices& choices, const T (&items)[N]) {
  return items[choices.Below(N)];
}

const settings::SettingRow& AnySetting(Choices& choices) {
  return kSettings[choices.Below(kSettings.size())];
}

const char* const kNumbers[] = {
    "0",          "1",           "-1",     "5",      "640",        "+5",   "-",
    "--5",        "12-3",        "1.5",    "007",    "2147483647", "-0",   "-2147483648",
    "2147483648", "99999999999", "60 fps", "abc 60", "+-1",        "1000", "-99999999999",
};
const char* const kSeparators[] = {" = ", "=", " =", "= ", "\t=\t", "  =  ", " : ", "==", " "};
const char* const kLineEnds[] = {"\n", "\r\n", "\r", "\n\n", " \n"};
const char* const kNameEndings[] = {"Blend", "X", "_max", "2", "Mode", "s", ":", " ", "\t"};
const char* const kComments[] = {"# ResX = 5",      "; FrameRate", "#\n",
                                 "// CfgFixes = 3", "[Settings]",  "FrameRate = 60"};

std::string Number(Choices& choices) {
  if (choices.Below(4) == 0) return std::to_string(static_cast<int32_t>(choices.Random()));
  return OneOf(choices, kNumbers);
}

std::string TypicalBlock(Choices& choices) {
  std::string text;
  for (const settings::SettingRow& row : kSettings)
    text += std::string(row.key) + " = " + std::to_string(choices.Below(3)) + "\n";
  return text;
}

std::string Piece(Choices& choices) {
  const settings::SettingRow& row = AnySetting(choices);
  const std::string name = row.name();
  switch (choices.Below(12)) {
    case 0:
    case 1:
      return row.key;
    case 2:
      return name;  // not preceded by a newline
    case 3:
      return row.key + std::string(OneOf(choices, kNameEndings));
    case 4:
      return row.key + std::string(AnySetting(choices).name());  // a longer name
    case 5:
      return "\n" + name.substr(0, choices.Below(static_cast<uint32_t>(name.size())));
    case 6:
      return OneOf(choices, kSeparators);
    case 7:
      return OneOf(choices, kLineEnds);
    case 8:
      return Number(choices);
    case 9:
      return OneOf(choices, kComments);
    case 10: {
      std::string bytes(1 + choices.Below(3), ' ');
      for (char& c : bytes) c = static_cast<char>(choices.Below(256));
      return bytes;
    }
    default:
      if (choices.Below(8) == 0) return TypicalBlock(choices);
      return row.key + std::string(OneOf(choices, kSeparators)) + Number(choices) +
             OneOf(choices, kLineEnds);
  }
}

// Comment lines of about `bytes` bytes.
std::string Padding(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "# padding that no key matches, only to fill the text\n";
  text.resize(bytes);
  return text;
}

std::string BuiltText(Choices& choices) {
  const bool near_limit = choices.Below(4) == 0;
  std::string text;
  for (uint32_t pieces = 1 + choices.Below(60); pieces > 0; --pieces) text += Piece(choices);
  if (near_limit && text.size() < kMaxTextLength) {
    // Up to a few hundred bytes under the limit or over it, the padding
    // before, between or after the pieces.
    const std::size_t target = kMaxTextLength - 600 + choices.Below(700);
    const std::size_t at = choices.Below(static_cast<uint32_t>(text.size() + 1));
    if (target > text.size()) text.insert(at, Padding(target - text.size()));
  }
  return text;
}

int32_t AnyValue(Choices& choices) {
  static const int32_t kValues[] = {0,    1,     -1,     5,         10,        75,
                                    640,  1000,  99999,  123456789, INT32_MAX, INT32_MIN,
                                    -100, 65535, 262143, 2,         3,         -12345};
  if (choices.Below(4) == 0) return static_cast<int32_t>(choices.Random());
  return OneOf(choices, kValues);
}

settings::SettingValues AnyValues(Choices& choices) {
  settings::SettingValues values{};
  for (int32_t& value : values) value = AnyValue(choices);
  return values;
}

bool SameBuffer(const settings::SettingsText& a, const settings::SettingsText& b) {
  return std::memcmp(a.c_str(), b.c_str(), settings::kTextBufferSize) == 0;
}

// Both ways of saving on copies of `text`; true when both saved.
bool ApplyBothAndCompare(settings::SettingsText& expected, settings::SettingsText& actual,
                         const settings::SettingValues& values) {
  const settings::ApplyOutcome want = reference::ApplySettingValues(expected, values);
  const settings::ApplyOutcome got = settings::ApplySettingValues(actual, values);
  FUZZ_CHECK(got.result == want.result);
  FUZZ_CHECK(got.setting == want.setting);
  FUZZ_CHECK(got.value == want.value);
  FUZZ_CHECK(SameBuffer(expected, actual));
  fuzzing::CheckTerminated(actual);
  return got.result == settings::ApplyResult::kApplied;
}

void CompareReadingAndOneUpdate(const std::string& text, Choices& choices) {
  for (const settings::SettingRow& row : kSettings)
    FUZZ_CHECK(settings::ReadEntry(text.c_str(), row.key) ==
               reference::ReadEntry(text.c_str(), row.key));
  const settings::SettingRow& row = AnySetting(choices);
  const int32_t value = AnyValue(choices);
  settings::SettingsText expected(text);
  settings::SettingsText actual(text);
  FUZZ_CHECK(settings::SetCfgVal(actual.data(), kMaxTextLength, row.key, value) ==
             reference::SetCfgVal(expected.data(), kMaxTextLength, row.key, value));
  FUZZ_CHECK(SameBuffer(expected, actual));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const bool built = size > 0 && data[0] == 1;
  // A text taken whole leaves only the hash to choose the values.
  Choices choices(data, size, built ? 1 : size);
  std::string text =
      built ? BuiltText(choices) : std::string(reinterpret_cast<const char*>(data), size);
  text = fuzzing::AsText(reinterpret_cast<const uint8_t*>(text.data()), text.size());

  CompareReadingAndOneUpdate(text, choices);
  settings::SettingsText expected(text);
  settings::SettingsText actual(text);
  if (!ApplyBothAndCompare(expected, actual, AnyValues(choices))) return 0;
  // Again on what was saved, as the next save would find it.
  ApplyBothAndCompare(expected, actual, AnyValues(choices));
  return 0;
}
