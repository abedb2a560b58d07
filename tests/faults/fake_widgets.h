// A stand-in for the configuration window's widgets, for the benchmarks, the
// fuzz targets and the fault tests, which exercise the settings core without a
// display.  It knows every widget of the key table and aborts on any other
// name, so a core that asked for a wrong widget would not pass unnoticed.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "key_table.h"
#include "transfer.h"

namespace settings_testing {

class FakeWidgets : public settings::WidgetAccess {
 public:
  FakeWidgets() {
    for (const settings::SettingRow& row : settings::kSettings) {
      switch (row.kind) {
        case settings::WidgetKind::kEntry:
        case settings::WidgetKind::kList:
          entries_[row.widget] = "";
          list_items_[row.widget] = row.items.count;
          break;
        case settings::WidgetKind::kCheck:
          buttons_.insert(row.widget);
          break;
        case settings::WidgetKind::kRadio:
          buttons_.insert(row.widget);
          buttons_.insert(row.other_widget);
          radio_partner_[row.widget] = row.other_widget;
          radio_partner_[row.other_widget] = row.widget;
          break;
        case settings::WidgetKind::kFixChecks:
          for (int bit = 0; bit < settings::kFixButtonCount; ++bit)
            buttons_.insert(settings::FixButtonName(bit));
          break;
      }
    }
  }

  void SetEntryText(const char* widget, const std::string& text) override { Entry(widget) = text; }
  void SelectListItem(const char* widget, int position) override {
    const int items = list_items_.at(Known(widget));
    if (items == 0 || position < 0 || position >= items) std::abort();  // not a list item
    Entry(widget) = std::to_string(position) + ": item";
  }
  void SwitchOn(const char* widget) override { SetOn(widget, true); }
  std::string EntryText(const char* widget) const override { return entries_.at(Known(widget)); }
  bool IsOn(const char* widget) const override { return on_.count(KnownButton(widget)) != 0; }

  // For the test side: any state a user could give the window.
  void SetOn(const std::string& widget, bool on) {
    KnownButton(widget);
    if (!on) {
      on_.erase(widget);
      return;
    }
    on_.insert(widget);
    const auto partner = radio_partner_.find(widget);
    if (partner != radio_partner_.end()) on_.erase(partner->second);
  }

  // Sets every one of the thirty settings from `value(row index)`: entries
  // and lists get the number as their text, buttons are on for odd numbers,
  // and the fix checks take the number's low eighteen bits.
  template <typename ValueOf>
  void SetAll(ValueOf value) {
    for (std::size_t i = 0; i < settings::kSettings.size(); ++i) {
      const settings::SettingRow& row = settings::kSettings[i];
      const int32_t v = value(i);
      switch (row.kind) {
        case settings::WidgetKind::kEntry:
          Entry(row.widget) = std::to_string(v);
          break;
        case settings::WidgetKind::kList:
          Entry(row.widget) = std::to_string(v) + ": item";
          break;
        case settings::WidgetKind::kCheck:
        case settings::WidgetKind::kRadio:
          SetOn(row.widget, (v & 1) != 0);
          if (row.other_widget != nullptr) SetOn(row.other_widget, (v & 1) == 0);
          break;
        case settings::WidgetKind::kFixChecks:
          for (int bit = 0; bit < settings::kFixButtonCount; ++bit)
            SetOn(settings::FixButtonName(bit), (v >> bit) & 1);
          break;
      }
    }
  }

  bool operator==(const FakeWidgets& other) const {
    return entries_ == other.entries_ && on_ == other.on_;
  }

 private:
  const std::string& Known(const std::string& widget) const {
    if (entries_.count(widget) == 0) std::abort();  // not an entry or a list of the table
    return widget;
  }
  const std::string& KnownButton(const std::string& widget) const {
    if (buttons_.count(widget) == 0) std::abort();  // not a button of the table
    return widget;
  }
  std::string& Entry(const std::string& widget) { return entries_.at(Known(widget)); }

  std::map<std::string, std::string> entries_;
  std::map<std::string, int> list_items_;
  std::set<std::string> buttons_;
  std::map<std::string, std::string> radio_partner_;
  std::set<std::string> on_;
};

// Two states of the thirty settings, in table order, both within every save
// bound: the defaults with a larger screen, and a state that differs from it
// in every setting.
inline constexpr std::array<int32_t, 30> kTypicalValues = {
    1024, 768, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 1, 0, 1, 60, 2, 1, 0, 0, 0, 1, 1, 0, 1, 5};
inline constexpr std::array<int32_t, 30> kChangedValues = {
    640, 480, 1, 512, 1,   2, 1, 1, 128, 3, 4, 6, 1, 1, 1,
    1,   0,   1, 0,   200, 4, 0, 1, 4,   1, 0, 0, 1, 0, 0x2a5a5};

// The file as the program writes it from scratch for `values`.
inline std::string EntriesText(const std::array<int32_t, 30>& values) {
  std::string text;
  for (std::size_t i = 0; i < settings::kSettings.size(); ++i)
    text += std::string(settings::kSettings[i].key) + " = " + std::to_string(values[i]) + "\n";
  return text;
}

inline FakeWidgets WidgetsShowing(const std::array<int32_t, 30>& values) {
  FakeWidgets widgets;
  widgets.SetAll([&values](std::size_t i) { return values[i]; });
  return widgets;
}

}  // namespace settings_testing
