// SetCfgVal on arbitrary texts, keys and values: the buffer stays terminated,
// only the value token changes, a second identical update changes nothing, and
// a number written where the "=" line had one reads back as written.
#include <string>

#include "fuzz_support.h"
#include "key_table.h"
#include "settings_text.h"

using fuzzing::AsText;

namespace {

bool IsTokenByte(char c) { return (c >= '0' && c <= '9') || c == '-'; }

// Where the value token starts and ends in `text`, as the update finds it;
// false when the entry is absent or its "=" line holds no number.
bool FindToken(const std::string& text, const std::string& key, std::size_t* begin,
               std::size_t* end) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return false;
  const std::size_t equals = text.find('=', at);
  if (equals == std::string::npos) return false;
  std::size_t p = equals + 1;
  while (p < text.size() && text[p] != '\n' && !IsTokenByte(text[p])) ++p;
  if (p == text.size() || text[p] == '\n') return false;
  *begin = p;
  while (p < text.size() && IsTokenByte(text[p])) ++p;
  *end = p;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const uint32_t selector = fuzzing::TakeBytes(data, size, 1);
  const int32_t value = static_cast<int32_t>(fuzzing::TakeBytes(data, size, 4));
  const std::string before = AsText(data, size);
  const settings::SettingRow& row = settings::kSettings[selector % settings::kSettings.size()];
  const std::string key = row.key;
  const std::string digits = std::to_string(value);

  settings::SettingsText text(before);
  const bool updated = settings::SetCfgVal(text.data(), row.key, value);
  fuzzing::CheckTerminated(text);
  const std::string after = text.str();

  std::string expected = before;
  std::size_t begin = 0;
  std::size_t end = 0;
  if (before.find(key) == std::string::npos) {
    expected += key + " = " + digits + "\n";
  } else if (FindToken(before, key, &begin, &end)) {
    expected.replace(begin, end - begin, digits);
  }
  if (expected.size() > settings::kMaxTextLength) {
    // Refused whole rather than cut.
    FUZZ_CHECK(!updated);
    FUZZ_CHECK(after == before);
    return 0;
  }
  FUZZ_CHECK(updated);
  FUZZ_CHECK(after == expected);

  // Reads back as written unless something other than blanks stands between
  // the "=" and the number, which the reader does not pass over.
  if (FindToken(after, key, &begin, &end)) {
    const std::size_t equals = after.find('=', after.find(key));
    bool blanks_only = true;
    for (std::size_t p = equals + 1; p < begin; ++p)
      blanks_only = blanks_only && (after[p] == ' ' || after[p] == '\t' || after[p] == '\r' ||
                                    after[p] == '\v' || after[p] == '\f');
    if (blanks_only) FUZZ_CHECK(settings::ReadEntry(after.c_str(), row.key) == value);
  }

  FUZZ_CHECK(settings::SetCfgVal(text.data(), row.key, value));
  fuzzing::CheckTerminated(text);
  FUZZ_CHECK(text.str() == after);
  return 0;
}
