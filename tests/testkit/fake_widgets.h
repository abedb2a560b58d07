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

// Two states of the thirty settings, in table order, both within every save
// bound: the defaults with a larger screen, and a state that differs from it
// in every setting.
inline constexpr std::array<int32_t, 30> kTypicalValues = {
    1024, 768, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 1, 0, 1, 60, 2, 1, 0, 0, 0, 1, 1, 0, 1, 5};
inline constexpr std::array<int32_t, 30> kChangedValues = {
    640, 480, 1, 512, 1,   2, 1, 1, 128, 3, 4, 6, 1, 1, 1,
    1,   0,   1, 0,   200, 4, 0, 1, 4,   1, 0, 0, 1, 0, 0x2a5a5};

// The file as the program writes it from scratch for `values`.
std::string EntriesText(const std::array<int32_t, 30>& values);

FakeWidgets WidgetsShowing(const std::array<int32_t, 30>& values);

}  // namespace testkit
