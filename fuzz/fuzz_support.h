// What the fuzz targets share: turning fuzz input into a settings text and
// stopping hard when an invariant breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings_text.h"

namespace fuzzing {

// Aborts with the broken invariant, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

// The text the reader would see: up to the first zero byte, at most
// kMaxTextLength bytes.
inline std::string AsText(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(std::min(std::strlen(text.c_str()), settings::kMaxTextLength));
  return text;
}

// Takes `count` bytes off the front of the input, zero-padded when short.
inline uint32_t TakeBytes(const uint8_t*& data, std::size_t& size, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    value = (value << 8) | (size > 0 ? *data : 0);
    if (size > 0) ++data, --size;
  }
  return value;
}

// A SettingsText's buffer must end in zero and hold its text within it.
inline void CheckTerminated(const settings::SettingsText& text) {
  const char* bytes = text.c_str();
  FUZZ_CHECK(bytes[settings::kMaxTextLength] == '\0');
  FUZZ_CHECK(std::memchr(bytes, '\0', settings::kTextBufferSize) != nullptr);
}

}  // namespace fuzzing
