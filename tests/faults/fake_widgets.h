// A stand-in for the configuration window's widgets, for the benchmarks, the
// fuzz targets and the fault tests, which exercise the settings core without a
// display.  It knows every widget of the key table and aborts on any other
// name, so a core that asked for a wrong widget would not pass unnoticed.
#pragma once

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
          list_items_[row.widget] = row.list_items;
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

}  // namespace settings_testing
