// A stand-in for the configuration window's widgets, so that the settings
// core runs without a display.  It knows every widget of the key table and
// aborts on any other name or on a list position the list does not hold, so
// a core that asked for a wrong widget cannot pass unnoticed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "key_table.h"
#include "transfer.h"

namespace testkit {

class FakeWidgets : public settings::WidgetAccess {
 public:
  FakeWidgets();

  // As the core sees the window.  Choosing a list item shows its text in the
  // list's field, as a real list does.
  void SetEntryText(const char* widget, const std::string& text) override;
  void SelectListItem(const char* widget, int position) override;
  void SwitchOn(const char* widget) override { SetOn(widget, true); }
  std::string EntryText(const char* widget) const override;
  bool IsOn(const char* widget) const override;

  // As a user sees it: typing into a field, ticking a button (a radio button
  // turns its partner off).
  void Type(const std::string& widget, const std::string& text);
  void SetOn(const std::string& widget, bool on);
  const std::set<std::string>& ButtonsOn() const { return on_; }

  // Sets every one of the thirty settings from `value(row index)`: entries
  // and lists get the number as their text, buttons are on for odd numbers,
  // and the fix checks take the number's low eighteen bits.
  template <typename ValueOf>
  void SetAll(ValueOf value) {
    for (std::size_t i = 0; i < settings::kSettings.size(); ++i) SetRow(i, value(i));
  }

  bool operator==(const FakeWidgets& other) const {
    return fields_ == other.fields_ && on_ == other.on_;
  }

 private:
  void SetRow(std::size_t index, int32_t value);
  std::string& Field(const std::string& widget);
  const std::string& KnownButton(const std::string& widget) const;

  std::map<std::string, std::string> fields_;  // entries and lists
  std::map<std::string, settings::ItemList> lists_;
  std::set<std::string> buttons_;
  std::map<std::string, std::string> radio_partner_;
  std::set<std::string> on_;
};

// What a widget shows: "on" or "off" for a button, else its text.
std::string StateOf(const settings::WidgetAccess& widgets, const std::string& widget);

// Two states of every setting, in table order, both within every save bound:
// the defaults with a larger screen and a few choices made, and a state that
// differs from it in every setting.  A setting named below takes the value
// given; any other takes its default in the typical state and, in the changed
// one, the other state of a button, the other end of a list, or the next
// number of an entry.
struct NamedValue {
  const char* name;
  int32_t value;
};
inline constexpr NamedValue kTypicalChoices[] = {
    {"ResX", 1024},    {"ResY", 768},   {"TexFilter", 2}, {"UseFrameLimit", 1},
    {"FrameRate", 60}, {"UseFixes", 1}, {"CfgFixes", 5},
};
inline constexpr NamedValue kChangedChoices[] = {
    {"ResX", 640},           {"ResY", 480},      {"VRamSize", 512},
    {"ScanLinesBlend", 128}, {"FrameRate", 200}, {"CfgFixes", 0x2a5a5},
};

namespace value_choice {
constexpr bool IsNamed(const settings::SettingRow& row, const char* name) {
  const char* own = row.key + 1;  // the name, after the newline
  while (*own != '\0' && *own == *name) {
    ++own;
    ++name;
  }
  return *own == *name;
}

template <std::size_t N>
constexpr int32_t Chosen(const NamedValue (&choices)[N], const settings::SettingRow& row,
                         int32_t otherwise) {
  for (const NamedValue& choice : choices) {
    if (IsNamed(row, choice.name)) return choice.value;
  }
  return otherwise;
}

template <std::size_t N>
constexpr bool NameSettings(const NamedValue (&choices)[N]) {
  for (const NamedValue& choice : choices) {
    bool found = false;
    for (const settings::SettingRow& row : settings::kSettings)
      found = found || IsNamed(row, choice.name);
    if (!found) return false;
  }
  return true;
}
static_assert(NameSettings(kTypicalChoices) && NameSettings(kChangedChoices),
              "a choice names no setting");

constexpr settings::SettingValues Typical() {
  settings::SettingValues values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] =
        Chosen(kTypicalChoices, settings::kSettings[i], settings::kSettings[i].default_value);
  }
  return values;
}

constexpr int32_t OtherThan(const settings::SettingRow& row, int32_t typical) {
  switch (row.kind) {
    case settings::WidgetKind::kCheck:
    case settings::WidgetKind::kRadio:
      return typical == 0 ? 1 : 0;
    case settings::WidgetKind::kList:
      return typical == row.items.count - 1 ? 0 : row.items.count - 1;
    case settings::WidgetKind::kEntry:
      return typical < row.save.high ? typical + 1 : typical - 1;
    case settings::WidgetKind::kFixChecks:
      return ~typical & settings::kFixMask;
  }
  return typical;
}

constexpr settings::SettingValues Changed(const settings::SettingValues& typical) {
  settings::SettingValues values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const settings::SettingRow& row = settings::kSettings[i];
    values[i] = Chosen(kChangedChoices, row, OtherThan(row, typical[i]));
  }
  return values;
}

// Whether `value` is one the widgets of `row` can show and a save writes as it is.
constexpr bool Showable(const settings::SettingRow& row, int32_t value) {
  switch (row.kind) {
    case settings::WidgetKind::kCheck:
    case settings::WidgetKind::kRadio:
      return value == 0 || value == 1;
    case settings::WidgetKind::kList:
      return value >= 0 && value < row.items.count;
    case settings::WidgetKind::kEntry:
      return row.save.Clamp(value) == value && row.load.Clamp(value) == value;
    case settings::WidgetKind::kFixChecks:
      return (value & ~settings::kFixMask) == 0;
  }
  return false;
}

constexpr bool Differ(const settings::SettingValues& a, const settings::SettingValues& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const settings::SettingRow& row = settings::kSettings[i];
    if (a[i] == b[i] || !Showable(row, a[i]) || !Showable(row, b[i])) return false;
  }
  return true;
}
}  // namespace value_choice

inline constexpr settings::SettingValues kTypicalValues = value_choice::Typical();
inline constexpr settings::SettingValues kChangedValues = value_choice::Changed(kTypicalValues);
static_assert(value_choice::Differ(kTypicalValues, kChangedValues),
              "the two states must differ in every setting, with values the window can show");

// The file as the program writes it from scratch for `values`.
std::string EntriesText(const settings::SettingValues& values);

FakeWidgets WidgetsShowing(const settings::SettingValues& values);

}  // namespace testkit
