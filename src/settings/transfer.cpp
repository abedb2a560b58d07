#include "transfer.h"

#include "key_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace settings {

std::string FixButtonName(int bit) { return "chkFix" + std::to_string(bit); }

namespace {

void ShowValue(const SettingRow& row, int32_t value, WidgetAccess& widgets) {
  switch (row.kind) {
    case WidgetKind::kEntry:
      widgets.SetEntryText(row.widget, std::to_string(row.load.Clamp(value)));
      break;
    case WidgetKind::kList:
      widgets.SelectListItem(row.widget, row.load.Clamp(value));
      break;
    case WidgetKind::kCheck:
      // Buttons are built off, so only "on" needs doing.
      if (value >= 1) widgets.SwitchOn(row.widget);
      break;
    case WidgetKind::kRadio:
      widgets.SwitchOn(value >= 1 ? row.widget : row.other_widget);
      break;
    case WidgetKind::kFixChecks:
      for (int bit = 0; bit < kFixButtonCount; ++bit) {
        if (value & (int32_t{1} << bit)) widgets.SwitchOn(FixButtonName(bit).c_str());
      }
      break;
  }
}

}  // namespace

void LoadSettings(const char* text, WidgetAccess& widgets) {
  for (const SettingRow& row : kSettings) {
    const std::optional<int32_t> stored = text == nullptr ? std::nullopt : ReadEntry(text, row.key);
    ShowValue(row, stored.value_or(row.default_value), widgets);
  }
}

void LoadSettingsFile(const std::string& path, WidgetAccess& widgets) {
  const std::optional<SettingsText> text = ReadSettingsText(path);
  LoadSettings(text ? text->c_str() : nullptr, widgets);
}

int32_t WidgetValue(const SettingRow& row, const WidgetAccess& widgets) {
  switch (row.kind) {
    case WidgetKind::kEntry:
    case WidgetKind::kList:
      return row.save.Clamp(ParseValue(widgets.EntryText(row.widget).c_str()));
    case WidgetKind::kCheck:
    case WidgetKind::kRadio:
      return widgets.IsOn(row.widget) ? 1 : 0;
    case WidgetKind::kFixChecks: {
      int32_t mask = 0;
      for (int bit = 0; bit < kFixButtonCount; ++bit) {
        if (widgets.IsOn(FixButtonName(bit).c_str())) mask |= int32_t{1} << bit;
      }
      return mask;
    }
  }
  return 0;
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

}  // namespace

bool ApplyWidgetValues(SettingsText& text, const WidgetAccess& widgets) {
  // A key with no "=" of its own takes the number of the next entry, which that
  // entry's own update puts back later; the text may outgrow its buffer on the
  // way although the result fits.  The updates therefore run with room for the
  // most that all thirty can add, and only the result must fit.
  constexpr std::size_t kRoom = kMaxTextLength + kSettings.size() * LongestAppendedEntry();
  const std::unique_ptr<char[]> work(new char[kRoom + 1]);
  std::memcpy(work.get(), text.c_str(), text.length() + 1);
  for (const SettingRow& row : kSettings) {
    if (!SetCfgVal(work.get(), kRoom, row.key, WidgetValue(row, widgets))) return false;
  }
  const std::size_t length = std::strlen(work.get());
  if (length > kMaxTextLength) return false;
  std::memcpy(text.data(), work.get(), length + 1);
  return true;
}

SaveStatus SaveSettingsFile(const std::string& path, const WidgetAccess& widgets) {
  TextForSave read = ReadSettingsTextForSave(path);
  if (!read.text) return read.status;
  if (!ApplyWidgetValues(*read.text, widgets)) {
    return SaveStatus::Failed("Could not save \"" + path +
                              "\": the settings would make it longer than " +
                              std::to_string(kMaxTextLength) + " bytes");
  }
  return WriteSettingsFile(path, read.text->str());
}

}  // namespace settings
