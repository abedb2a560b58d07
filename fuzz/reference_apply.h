// The way the values were written into a text before the key index: every key
// searched for from the start of the text, for each update and again for each
// read-back check.  Kept unchanged as the reference that apply_diff_fuzz holds
// the indexed version to, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "settings_text.h"
#include "transfer.h"

namespace reference {

const char* FindEntryValue(const char* text, const char* key);
int32_t ParseValue(const char* text);
std::optional<int32_t> ReadEntry(const char* text, const char* key);
bool IsOwnEntry(const char* match, const char* key);
bool SetCfgVal(char* text, std::size_t max_length, const char* key, int32_t value);
bool SetCfgValAt(char* text, std::size_t max_length, char* found, const char* key, int32_t value);

settings::ApplyOutcome ApplySettingValues(settings::SettingsText& text,
                                          const settings::SettingValues& values);

}  // namespace reference
