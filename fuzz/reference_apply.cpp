#include "reference_apply.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "key_table.h"

namespace reference {

using settings::ApplyOutcome;
using settings::ApplyResult;
using settings::kMaxTextLength;
using settings::kSettings;
using settings::SettingRow;
using settings::SettingValues;

const char* FindEntryValue(const char* text, const char* key) {
  const char* found = std::strstr(text, key);
  if (found == nullptr) return nullptr;
  const char* equals = std::strchr(found, '=');
  return equals == nullptr ? nullptr : equals + 1;
}

namespace {
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int32_t ParseValue(const char* text) {
  // Written out rather than strtol so that the locale set for the toolkit
  // cannot change which bytes count as white space.
  const char* p = text;
  while (IsSpace(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Accumulate towards the sign so that -2147483648 needs no special case.
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{1} << 31;
  for (; IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > kLimit) value = kLimit;  // saturated; keep consuming digits
  }
  if (negative) return static_cast<int32_t>(-value);
  return value >= kLimit ? INT32_MAX : static_cast<int32_t>(value);
}

std::optional<int32_t> ReadEntry(const char* text, const char* key) {
  const char* value = FindEntryValue(text, key);
  if (value == nullptr) return std::nullopt;
  return ParseValue(value);
}

namespace {
bool IsTokenByte(char c) { return IsDigit(c) || c == '-'; }
bool IsNameByte(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
}  // namespace

bool IsOwnEntry(const char* match, const char* key) {
  const char* after_name = match + std::strlen(key);
  if (IsNameByte(*after_name)) return false;
  for (const char* p = after_name; *p != '\0'; ++p) {
    if (*p == '=') return true;
    if (*p == '\n') return false;
  }
  return false;
}

bool SetCfgVal(char* text, std::size_t max_length, const char* key, int32_t value) {
  return SetCfgValAt(text, max_length, std::strstr(text, key), key, value);
}

bool SetCfgValAt(char* text, std::size_t max_length, char* found, const char* key, int32_t value) {
  char digits[16];
  const std::size_t digit_count =
      static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%d", value));

  if (found == nullptr) {
    const std::size_t length = std::strlen(text);
    const std::size_t key_length = std::strlen(key);
    const std::size_t added = key_length + 3 + digit_count + 1;
    if (length + added > max_length) return false;
    char* end = text + length;
    std::memcpy(end, key, key_length);
    end += key_length;
    std::memcpy(end, " = ", 3);
    end += 3;
    std::memcpy(end, digits, digit_count);
    end += digit_count;
    end[0] = '\n';
    end[1] = '\0';
    return true;
  }

  char* equals = std::strchr(found, '=');
  if (equals == nullptr) return true;  // no "=" anywhere after the key: nothing to replace
  char* token = equals + 1;
  while (*token != '\0' && *token != '\n' && !IsTokenByte(*token)) ++token;
  if (*token == '\0' || *token == '\n') return true;  // the "=" line holds no number

  char* tail = token;
  while (IsTokenByte(*tail)) ++tail;
  const std::size_t token_length = tail - token;
  // A value of the same width overwrites its token; the rest of the text is
  // only measured and moved when the width changes.
  if (digit_count != token_length) {
    const std::size_t tail_length = std::strlen(tail);
    const std::size_t length = (tail - text) + tail_length;
    if (length - token_length + digit_count > max_length) return false;
    std::memmove(token + digit_count, tail, tail_length + 1);  // with the terminator
  }
  std::memcpy(token, digits, digit_count);
  return true;
}

namespace {

// The most one update can add to a text: a whole appended entry.
constexpr std::size_t LongestAppendedEntry() {
  std::size_t longest = 0;
  for (const SettingRow& row : kSettings) {
    std::size_t key_length = 0;
    while (row.key[key_length] != '\0') ++key_length;
    longest = std::max(longest, key_length + std::size(" = ") - 1 + std::size("-2147483648") - 1 +
                                    std::size("\n") - 1);
  }
  return longest;
}

// One update may lengthen a number that a later one shortens again, so the
// text may outgrow its buffer on the way although the result fits.  The
// updates therefore run with room for the most that all thirty can add, and
// only the result must fit.
constexpr std::size_t kRoom = kMaxTextLength + kSettings.size() * LongestAppendedEntry();

// "Name = value" and a newline: the line a setting gets where it may not be
// updated in place, or where it would not read back.
std::string EntryLine(const SettingRow& row, int32_t value) {
  return std::string(row.name()) + " = " + std::to_string(value) + "\n";
}

// The thirty updates in table order, in a buffer of kRoom bytes.  A setting
// whose key first matches something that is not its own entry (a longer
// name, a line without "=" that would write into the next entry, a comment)
// is not updated there: it gets a line of its own just after the newline that
// begins the match, where the key rule then finds it first.  Returns the
// table index of the last setting that needed such a line, if any.
std::optional<std::size_t> RunUpdates(char* work, const SettingValues& values) {
  std::optional<std::size_t> given_a_line;
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    const SettingRow& row = kSettings[i];
    char* match = std::strstr(work, row.key);
    if (match != nullptr && !IsOwnEntry(match, row.key)) {
      // Cannot outgrow the room: the line is shorter than an appended entry.
      const std::string line = EntryLine(row, values[i]);
      char* at = match + 1;
      std::memmove(at + line.size(), at, std::strlen(at) + 1);
      std::memcpy(at, line.data(), line.size());
      given_a_line = i;
      continue;
    }
    // Cannot fail: the room holds every entry appended.
    (void)SetCfgValAt(work, kRoom, match, row.key, values[i]);
  }
  return given_a_line;
}

// An entry updated in place can still read another number: "+5" updated to
// -1 reads "+-1", and an "=" whose line holds no number is left alone while
// the key rule reads on into the next line.  The plug-in finds entries by the
// same rule, so such a setting gets a line of its own where the rule will find
// it first.
bool ReadsBack(const std::string& text, const SettingRow& row, int32_t value) {
  return ReadEntry(text.c_str(), row.key) == value;
}

void InsertEntryLine(std::string& text, const SettingRow& row, int32_t value) {
  const std::string line = EntryLine(row, value);
  const std::size_t key = text.find(row.key);
  if (key == std::string::npos) {
    text += row.key + (" = " + std::to_string(value)) + "\n";  // as an update appends
  } else {
    text.insert(key + 1, line);  // after the newline that begins the match
  }
}

constexpr int kMostRepairPasses = 30;

// Repeats passes in table order while one inserted a line; each pass sees the
// lines the settings before it added.
ApplyOutcome RepairReadBack(std::string& text, const SettingValues& values) {
  for (int pass = 0; pass < kMostRepairPasses; ++pass) {
    bool inserted = false;
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
      if (ReadsBack(text, kSettings[i], values[i])) continue;
      InsertEntryLine(text, kSettings[i], values[i]);
      inserted = true;
      // Lines are only ever added, so a text past the limit stays past it.
      if (text.size() > kMaxTextLength) return {ApplyResult::kTooLong, &kSettings[i], values[i]};
    }
    if (!inserted) return {};
  }
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (!ReadsBack(text, kSettings[i], values[i]))
      return {ApplyResult::kNotReadBack, &kSettings[i], values[i]};
  }
  return {};
}

}  // namespace

ApplyOutcome ApplySettingValues(settings::SettingsText& text, const SettingValues& values) {
  const std::unique_ptr<char[]> work(new char[kRoom + 1]);
  std::memcpy(work.get(), text.c_str(), text.length() + 1);
  const std::optional<std::size_t> given_a_line = RunUpdates(work.get(), values);
  if (std::strlen(work.get()) > kMaxTextLength) {
    if (!given_a_line) return {ApplyResult::kTooLong, nullptr, 0};
    return {ApplyResult::kTooLong, &kSettings[*given_a_line], values[*given_a_line]};
  }

  std::string updated(work.get());
  const ApplyOutcome repaired = RepairReadBack(updated, values);
  if (repaired.result != ApplyResult::kApplied) return repaired;
  std::memcpy(text.data(), updated.c_str(), updated.size() + 1);
  return {};
}

}  // namespace reference
