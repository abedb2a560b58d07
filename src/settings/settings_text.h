// The settings file held in memory, and the rule by which every reader and
// writer finds an entry in it.  Nothing here knows about any toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace settings {

inline constexpr const char* kSettingsFileName = "gpuVoxtrelKandri.cfg";

// The text lives in a fixed buffer whose last byte is always zero, so it can
// never hold more than kMaxTextLength bytes.
inline constexpr std::size_t kTextBufferSize = 32767;
inline constexpr std::size_t kMaxTextLength = kTextBufferSize - 1;

// A zero-filled buffer of kTextBufferSize bytes holding a zero-terminated text.
class SettingsText {
 public:
  SettingsText() : bytes_(kTextBufferSize, '\0') {}
  explicit SettingsText(const std::string& text);  // truncated to kMaxTextLength

  char* data() { return bytes_.data(); }
  const char* c_str() const { return bytes_.data(); }
  std::size_t length() const;
  std::string str() const { return std::string(c_str(), length()); }

 private:
  std::vector<char> bytes_;
};

// Reads the file the way the plug-in does: one read of at most kMaxTextLength
// bytes; the text ends at the first zero byte.  No text when it cannot be
// opened or read; then `error`, if given, is the errno (ENOENT: no file).  A
// directory reads as an empty text.
std::optional<SettingsText> ReadSettingsText(const std::string& path, int* error = nullptr);

// Where the value of `key` (a name preceded by a newline) starts: the byte
// after the first "=" that follows the key's first occurrence, possibly on a
// later line.  Null when the key or the "=" is absent.
const char* FindEntryValue(const char* text, const char* key);

// The same for a key whose first occurrence is `match`.
const char* EntryValueAt(const char* match);

// Base-10 number as the value reader sees it: leading white space, an optional
// sign, digits up to the first non-digit; no digits gives 0.  Saturates to the
// signed 32-bit range.  Independent of the process locale.
int32_t ParseValue(const char* text);

// The value of `key`, or nothing when the entry is absent.
std::optional<int32_t> ReadEntry(const char* text, const char* key);

// Whether `match`, an occurrence of `key` in a text, is that setting's own
// entry rather than the start of a longer name, a comment, or a line whose
// "=" lies further on: the byte after the name is not a letter, digit or "_",
// and the first "=" after the name stands on the same line.  Only its own
// entry may be updated in place; anything else would write into bytes that
// belong to another entry or to the user.
bool IsOwnEntry(const char* match, const char* key);

// Writes `value` into the entry of `key` in place, or appends a new entry when
// the key does not occur.  Returns false, leaving the text as it was, when the
// result would not fit the buffer; an entry whose "=" line holds no number is
// left alone and counts as success.
bool SetCfgVal(char* text, const char* key, int32_t value);

// The same for a text that may hold up to `max_length` bytes.
bool SetCfgVal(char* text, std::size_t max_length, const char* key, int32_t value);

// The same with the key's first occurrence in `text` already found (null when
// it does not occur), for a caller that has looked at it first.
bool SetCfgValAt(char* text, std::size_t max_length, char* found, const char* key, int32_t value);

// The bytes an update replaces in the entry of a key whose first occurrence
// is `match`: the first run of digits and minus signs after the first "="
// that follows, on that "=" line.  Null when there is no "=" or that line
// holds no number; otherwise `token_end` is set to the byte after the run.
char* FindValueToken(char* match, char** token_end);

}  // namespace settings
