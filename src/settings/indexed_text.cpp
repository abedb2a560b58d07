#include "indexed_text.h"

#include <cstring>

#include "settings_text.h"

// Why the index stays right.  Every key is a newline followed by name bytes:
// it holds no other newline and no "=".  So an occurrence of a key begins at
// a newline, and no occurrence can take in a second newline or an "=".  A
// save changes the text in three ways only:
// - A number is replaced.  Its token follows an "=" on the same line, with no
//   newline in between, so no occurrence can hold a byte of the old token or
//   of the new one.  No occurrence appears or vanishes; those after the token
//   move by the change in width.
// - A line "Name = value\n" is inserted just after the newline at m.  The
//   bytes that followed that newline now follow the line's closing newline,
//   so what began at m begins there, later occurrences move by the line's
//   size, and m is the one place where a key can newly begin.
// - An entry "\nName = value\n" is appended.  An occurrence that began in the
//   old text cannot reach into it (it would hold the appended newline), so
//   the appended newline is the one place where a key can newly begin.
// A key's first occurrence therefore only moves, or becomes the place where
// the change lets a key newly begin, and each edit below checks only there.

namespace settings {

namespace {

using SettingMask = uint32_t;
static_assert(kSettings.size() <= 32, "a mask holds one bit per setting");

constexpr SettingMask kEverySetting = (SettingMask{1} << (kSettings.size() - 1) << 1) - 1;

constexpr std::size_t KeyLength(const char* key) {
  std::size_t length = 0;
  while (key[length] != '\0') ++length;
  return length;
}

// The settings whose name begins with each byte: the only keys that can
// begin at a newline followed by that byte.
constexpr std::array<SettingMask, 256> SettingsByFirstNameByte() {
  std::array<SettingMask, 256> by_byte{};
  for (std::size_t i = 0; i < kSettings.size(); ++i)
    by_byte[static_cast<unsigned char>(kSettings[i].name()[0])] |= SettingMask{1} << i;
  return by_byte;
}

constexpr std::array<SettingMask, 256> kByFirstNameByte = SettingsByFirstNameByte();

constexpr std::array<std::size_t, kSettings.size()> KeyLengths() {
  std::array<std::size_t, kSettings.size()> lengths{};
  for (std::size_t i = 0; i < kSettings.size(); ++i) lengths[i] = KeyLength(kSettings[i].key);
  return lengths;
}

constexpr std::array<std::size_t, kSettings.size()> kKeyLengths = KeyLengths();

std::size_t LowestSetting(SettingMask mask) {
  return static_cast<std::size_t>(__builtin_ctz(mask));
}

}  // namespace

IndexedText::IndexedText(const char* text, std::size_t length, std::size_t capacity)
    : bytes_(new char[capacity + 1]), length_(length), capacity_(capacity) {
  std::memcpy(bytes_.get(), text, length);
  bytes_[length] = '\0';
  FindFirstMatches();
}

// One walk from newline to newline, comparing only the keys whose name begins
// with the byte after it, until every key has been found.
void IndexedText::FindFirstMatches() {
  first_.fill(kAbsent);
  SettingMask unfound = kEverySetting;
  const char* text = bytes_.get();
  const char* newline = static_cast<const char*>(std::memchr(text, '\n', length_));
  while (newline != nullptr && unfound != 0) {
    const std::size_t at = newline - text;
    // The byte after the newline exists: at worst it is the terminating zero.
    SettingMask candidates = kByFirstNameByte[static_cast<unsigned char>(newline[1])] & unfound;
    for (; candidates != 0; candidates &= candidates - 1) {
      const std::size_t setting = LowestSetting(candidates);
      if (!KeyAt(at, setting)) continue;
      first_[setting] = at;
      unfound &= ~(SettingMask{1} << setting);
    }
    newline = static_cast<const char*>(std::memchr(newline + 1, '\n', length_ - at - 1));
  }
}

bool IndexedText::KeyAt(std::size_t position, std::size_t setting) const {
  const std::size_t key_length = kKeyLengths[setting];
  return position + key_length <= length_ &&
         std::memcmp(bytes_.get() + position, kSettings[setting].key, key_length) == 0;
}

const char* IndexedText::Match(std::size_t setting) const {
  return first_[setting] == kAbsent ? nullptr : bytes_.get() + first_[setting];
}

std::optional<int32_t> IndexedText::Read(std::size_t setting) const {
  const char* match = Match(setting);
  const char* value = match == nullptr ? nullptr : EntryValueAt(match);
  if (value == nullptr) return std::nullopt;
  return ParseValue(value);
}

// Replaces `removed` bytes at `at` with `added`, moving the rest of the text
// and its terminating zero.
bool IndexedText::Splice(std::size_t at, std::size_t removed, const std::string& added) {
  const std::size_t length = length_ - removed + added.size();
  if (length > capacity_) return false;
  char* bytes = bytes_.get();
  std::memmove(bytes + at + added.size(), bytes + at + removed, length_ - at - removed + 1);
  std::memcpy(bytes + at, added.data(), added.size());
  length_ = length;
  return true;
}

bool IndexedText::Append(std::size_t setting, const std::string& digits) {
  const std::size_t at = length_;
  if (!Splice(at, 0, kSettings[setting].key + (" = " + digits) + "\n")) return false;
  for (std::size_t other = 0; other < kSettings.size(); ++other) {
    if (first_[other] == kAbsent && KeyAt(at, other)) first_[other] = at;
  }
  return true;
}

bool IndexedText::SetValue(std::size_t setting, int32_t value) {
  const std::string digits = std::to_string(value);
  if (first_[setting] == kAbsent) return Append(setting, digits);
  char* token_end = nullptr;
  char* token = FindValueToken(bytes_.get() + first_[setting], &token_end);
  if (token == nullptr) return true;  // nothing to replace, as SetCfgValAt
  const std::size_t at = token - bytes_.get();
  const std::size_t removed = token_end - token;
  if (!Splice(at, removed, digits)) return false;
  // Every match after the token begins at a newline past its end.
  for (std::size_t& first : first_) {
    if (first != kAbsent && first > at) first = first - removed + digits.size();
  }
  return true;
}

bool IndexedText::InsertEntryLine(std::size_t setting, int32_t value) {
  if (first_[setting] == kAbsent) return Append(setting, std::to_string(value));
  const std::size_t newline = first_[setting];
  const std::string line =
      std::string(kSettings[setting].name()) + " = " + std::to_string(value) + "\n";
  if (!Splice(newline + 1, 0, line)) return false;
  for (std::size_t other = 0; other < kSettings.size(); ++other) {
    std::size_t& first = first_[other];
    if (first != kAbsent && first < newline) continue;
    if (KeyAt(newline, other)) {
      first = newline;
    } else if (first != kAbsent) {
      first += line.size();
    }
  }
  return true;
}

}  // namespace settings
