/*
 * Models the window as maps and sets keyed by widget name: the text of fields, the items of lists,
 * the known buttons, the radio pairs and the buttons now on. The constructor fills them from the
 * setting table, with no button on, and later calls check names against them. Text from the core
 * and from a simulated user goes through the same Type, and button changes through the same SetOn,
 * so both meet the same limits. The free functions turn widgets or setting values into text, or
 * values into widgets.
 */
#include "fake_widgets.h"

#include <cstdlib>

#include "cfg_window_table.h"

namespace testkit {

using settings::WidgetKind;

FakeWidgets::FakeWidgets() {
  for (const settings::SettingRow& row : settings::kSettings) {
    switch (row.kind) {
      case WidgetKind::kEntry:
        fields_[row.widget] = "";
        break;
      case WidgetKind::kList:
        // A list needs a field as well, because its chosen text is stored and read there.
        fields_[row.widget] = "";
        lists_[row.widget] = row.items;
        break;
      case WidgetKind::kCheck:
        buttons_.insert(row.widget);
        break;
      case WidgetKind::kRadio:
        buttons_.insert(row.widget);
        buttons_.insert(row.other_widget);
        // Recorded in both directions, so that switching on either button finds the other.
        radio_partner_[row.widget] = row.other_widget;
        radio_partner_[row.other_widget] = row.widget;
        break;
      case WidgetKind::kFixChecks:
        // One row stands for a whole set of buttons, one for each bit of its value.
        for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
          buttons_.insert(settings::FixButtonName(bit));
        }
        break;
    }
  }
}

void FakeWidgets::SetEntryText(const char* widget, const std::string& text) { Type(widget, text); }

void FakeWidgets::Type(const std::string& widget, const std::string& text) {
  // An entry keeps no more than its row allows, as a real one does.
  const windows::WidgetRow* row = windows::kCfgWindow.Find(widget.c_str());
  // A widget without a window row, or with a maximum of 0, takes text of any length. With a
  // maximum of 4, "12345" is kept as "1234".
  const int most = row != nullptr ? row->max_length : 0;
  Field(widget) = most > 0 ? text.substr(0, static_cast<std::size_t>(most)) : text;
}

void FakeWidgets::SelectListItem(const char* widget, int position) {
  const auto list = lists_.find(widget);
  if (list == lists_.end()) std::abort();                            // not a list of the table
  // A list of 3 items takes positions 0 to 2.
  if (position < 0 || position >= list->second.count) std::abort();  // not one of its items
  fields_[widget] = list->second.items[position];
}

std::string FakeWidgets::EntryText(const char* widget) const {
  const auto field = fields_.find(widget);
  if (field == fields_.end()) std::abort();  // not an entry or a list of the table
  return field->second;
}

// The name passes through KnownButton first, so an unknown button aborts instead of reading as
// off.
bool FakeWidgets::IsOn(const char* widget) const { return on_.count(KnownButton(widget)) != 0; }

// Switching a radio button off leaves its partner alone, so both of a pair can be off; switching
// one on removes the other from the set.
void FakeWidgets::SetOn(const std::string& widget, bool on) {
  KnownButton(widget);
  if (!on) {
    on_.erase(widget);
    return;
  }
  on_.insert(widget);
  const auto partner = radio_partner_.find(widget);
  if (partner != radio_partner_.end()) on_.erase(partner->second);
}

void FakeWidgets::SetRow(std::size_t index, int32_t value) {
  const settings::SettingRow& row = settings::kSettings[index];
  switch (row.kind) {
    case WidgetKind::kEntry:
      Field(row.widget) = std::to_string(value);
      break;
    case WidgetKind::kList:
      // Keeps the number at the front of the text: 3 becomes "3: item", whether or not the list
      // holds such an item.
      Field(row.widget) = std::to_string(value) + ": item";
      break;
    case WidgetKind::kCheck:
    case WidgetKind::kRadio:
      SetOn(row.widget, (value & 1) != 0);
      // A radio pair always ends with one button on: 1 picks the first, 0 the partner. A row
      // without a second widget skips this.
      if (row.other_widget != nullptr) SetOn(row.other_widget, (value & 1) == 0);
      break;
    case WidgetKind::kFixChecks:
      for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
        // Bit 0 is the first button, so 5 switches on buttons 0 and 2 and clears the rest.
        SetOn(settings::FixButtonName(bit), (value >> bit) & 1);
      }
      break;
  }
}

std::string& FakeWidgets::Field(const std::string& widget) {
  const auto field = fields_.find(widget);
  if (field == fields_.end()) std::abort();  // not an entry or a list of the table
  return field->second;
}

const std::string& FakeWidgets::KnownButton(const std::string& widget) const {
  if (buttons_.count(widget) == 0) std::abort();  // not a button of the table
  return widget;
}

namespace {
// Asks the table rather than a FakeWidgets, because StateOf accepts any WidgetAccess.
bool IsButton(const std::string& widget) {
  for (const settings::SettingRow& row : settings::kSettings) {
    switch (row.kind) {
      case WidgetKind::kCheck:
        if (widget == row.widget) return true;
        break;
      case WidgetKind::kRadio:
        if (widget == row.widget || widget == row.other_widget) return true;
        break;
      case WidgetKind::kFixChecks:
        for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
          if (widget == settings::FixButtonName(bit)) return true;
        }
        break;
      case WidgetKind::kEntry:
      case WidgetKind::kList:
        break;
    }
  }
  return false;
}
}  // namespace

std::string StateOf(const settings::WidgetAccess& widgets, const std::string& widget) {
  if (IsButton(widget)) return widgets.IsOn(widget.c_str()) ? "on" : "off";
  // A name that is no button is taken for a field; FakeWidgets aborts here if it is not one.
  return widgets.EntryText(widget.c_str());
}

std::string EntriesText(const settings::SettingValues& values) {
  std::string text;
  for (std::size_t i = 0; i < settings::kSettings.size(); ++i) {
    // The key brings its own leading newline, so ResX at 1024 gives "\nResX = 1024\n" and a blank
    // line separates the entries.
    text += std::string(settings::kSettings[i].key) + " = " + std::to_string(values[i]) + "\n";
  }
  return text;
}

FakeWidgets WidgetsShowing(const settings::SettingValues& values) {
  FakeWidgets widgets;
  widgets.SetAll([&values](std::size_t i) { return values[i]; });
  return widgets;
}

}  // namespace testkit
