#include "entry_text.h"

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

}  // namespace settings
