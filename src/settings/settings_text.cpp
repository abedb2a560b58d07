#include "settings_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_access.h"

namespace settings {

SettingsText::SettingsText(const std::string& text) : SettingsText() {
  std::memcpy(bytes_.data(), text.data(), std::min(text.size(), kMaxTextLength));
}

std::size_t SettingsText::length() const { return std::strlen(bytes_.data()); }

std::optional<SettingsText> ReadSettingsText(const std::string& path, int* error) {
  const OpenedFile opened = OpenUnlessSpecial(path, O_RDONLY);
  if (error != nullptr) *error = opened.error;
  if (opened.fd < 0) return std::nullopt;
  const Descriptor fd(opened.fd);
  SettingsText text;
  // As one buffered read of kMaxTextLength bytes would: the count read does not
  // matter, since the buffer is zero-filled and the text ends at the first zero
  // byte either way.  A directory reads as an empty text.
  std::size_t size = 0;
  while (size < kMaxTextLength) {
    const ssize_t got = ::read(fd.get(), text.data() + size, kMaxTextLength - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno != EISDIR) {
      if (error != nullptr) *error = errno;
      return std::nullopt;
    }
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  return text;
}

const char* FindEntryValue(const char* text, const char* key) {
  const char* found = std::strstr(text, key);
  return found == nullptr ? nullptr : EntryValueAt(found);
}

const char* EntryValueAt(const char* match) {
  const char* equals = std::strchr(match, '=');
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

bool SetCfgVal(char* text, const char* key, int32_t value) {
  return SetCfgVal(text, kMaxTextLength, key, value);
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

  char* tail = nullptr;
  char* token = FindValueToken(found, &tail);
  if (token == nullptr) return true;  // no "=", or its line holds no number: nothing to replace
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

char* FindValueToken(char* match, char** token_end) {
  char* equals = std::strchr(match, '=');
  if (equals == nullptr) return nullptr;
  char* token = equals + 1;
  while (*token != '\0' && *token != '\n' && !IsTokenByte(*token)) ++token;
  if (*token == '\0' || *token == '\n') return nullptr;
  char* end = token;
  while (IsTokenByte(*end)) ++end;
  *token_end = end;
  return token;
}

}  // namespace settings
