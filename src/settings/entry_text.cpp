/*
 * Turns the text of a number field into the number a save would take, and filters what may be
 * typed there. Saving and stepping share one parse and clamp, so they agree on the current number;
 * insertion checks only characters and length, leaving the bounds to them.
 */
#include "entry_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "settings_text.h"

namespace settings {

const SettingRow* SettingOfWidget(const char* widget) {
  for (const SettingRow& row : kSettings) {
    if (std::strcmp(row.widget, widget) == 0) return &row;
  }
  return nullptr;
}

std::string SavedEntryText(const SettingRow& row, const std::string& text) {
  return std::to_string(row.save.Clamp(ParseValue(text.c_str())));
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberBeingWritten(const SettingRow& row, std::string_view text) {
  // An emptied field passes, and so does a lone minus where low is negative, because all_of holds
  // for an empty range.
  if (row.save.low < 0 && !text.empty() && text.front() == '-') text.remove_prefix(1);
  return std::all_of(text.begin(), text.end(), IsDigit);
}

}  // namespace

bool TakesInsertion(const SettingRow& row, std::string_view text, std::size_t at,
                    std::string_view inserted, std::size_t max_length) {
  // substr throws when at lies past the end, so this check must come first.
  if (at > text.size()) return false;
  std::string result(text.substr(0, at));
  result.append(inserted).append(text.substr(at));
  if (max_length > 0 && result.size() > max_length) return false;
  return IsNumberBeingWritten(row, result);
}

std::optional<std::string> SteppedEntryText(const SettingRow& row, const std::string& text,
                                            int steps, std::size_t max_length) {
  // Clamping before the step matters: with a low bound of 10, "" stepped by 1 gives "11", not
  // "10".
  const int64_t from = row.save.Clamp(ParseValue(text.c_str()));
  const int64_t to = std::clamp<int64_t>(from + steps, row.save.low, row.save.high);
  std::string stepped = std::to_string(to);
  if (stepped == text || (max_length > 0 && stepped.size() > max_length)) return std::nullopt;
  return stepped;
}

}  // namespace settings
