// The value reader and the key-matching rule against a plain model of them:
// strtol in base 10 saturated to 32 bits, and a substring search followed by
// the next "=".  And the text a number field shows when the user leaves it:
// saved again, it gives the number the save took from the typed text.
#include <cerrno>
#include <climits>
#include <clocale>

#include "entry_text.h"
#include "fuzz_support.h"
#include "key_table.h"
#include "settings_text.h"

using fuzzing::AsText;

namespace {

int32_t ModelParse(const char* text) {
  // Base-10 strtol in the "C" locale reads exactly what the settings reader
  // must: white space, a sign, digits; its own saturation is wider than 32 bits.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const uint32_t selector = fuzzing::TakeBytes(data, size, 1);
  const std::string text = AsText(data, size);

  FUZZ_CHECK(settings::ParseValue(text.c_str()) == ModelParse(text.c_str()));

  const settings::SettingRow& row = settings::kSettings[selector % settings::kSettings.size()];
  if (row.kind == settings::WidgetKind::kEntry) {
    const std::string shown = settings::SavedEntryText(row, text);
    FUZZ_CHECK(row.save.Clamp(settings::ParseValue(shown.c_str())) ==
               row.save.Clamp(settings::ParseValue(text.c_str())));
  }
  const std::string key = row.key;
  const char* found = settings::FindEntryValue(text.c_str(), row.key);
  const std::size_t at = text.find(key);
  const std::size_t equals = at == std::string::npos ? std::string::npos : text.find('=', at);
  if (equals == std::string::npos) {
    FUZZ_CHECK(found == nullptr);
    FUZZ_CHECK(!settings::ReadEntry(text.c_str(), row.key).has_value());
  } else {
    FUZZ_CHECK(found == text.c_str() + equals + 1);
    FUZZ_CHECK(settings::ReadEntry(text.c_str(), row.key) == ModelParse(found));
  }
  return 0;
}
