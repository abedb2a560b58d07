#include "transfer.h"

#include "key_table.h"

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

bool ApplyWidgetValues(SettingsText& text, const WidgetAccess& widgets) {
  for (const SettingRow& row : kSettings) {
    if (!SetCfgVal(text.data(), row.key, WidgetValue(row, widgets))) return false;
  }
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
