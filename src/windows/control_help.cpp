/*
 * Builds the help text of a control by joining its row in a help table with facts from the
 * settings table. Explanation finds the row through HelpOf, then for the settings window asks
 * SettingEditedBy which setting the widget edits and has Facts word its default and, where it has
 * one, its range. The two windows are told apart by the address of their table, so a caller must
 * pass kCfgWindow itself: a copy would be looked up in the About window's help.
 */
#include "control_help.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "about_window_table.h"
#include "cfg_window_table.h"
#include "key_table.h"

namespace windows {
namespace {

using settings::SettingRow;
using settings::WidgetKind;

// The number that fills the one "%d" of `pattern` to make `name`, or -1.
int NumberInPattern(const char* name, const char* pattern) {
  const char* mark = std::strstr(pattern, "%d");
  if (mark == nullptr) return -1;
  const std::size_t prefix = static_cast<std::size_t>(mark - pattern);
  if (std::strncmp(name, pattern, prefix) != 0) return -1;
  const char* digits = name + prefix;
  // strtol would also take leading spaces or a sign, so the first character must already be a
  // digit.
  if (*digits < '0' || *digits > '9') return -1;
  char* end = nullptr;
  const long number = std::strtol(digits, &end, 10);
  // The rest of the name must equal what follows "%d", and a leading zero is refused, so each
  // number has one spelling: with the pattern "chkFix%d", "chkFix12" gives 12, but "chkFix07" and
  // "chkFix1x" give -1.
  if (std::strcmp(end, mark + 2) != 0 || (digits[0] == '0' && end != digits + 1)) return -1;
  return static_cast<int>(number);
}

// The setting that `widget` edits, and whether the widget on means the
// setting's 1 (the second radio button means 0).
struct Edited {
  const SettingRow* setting = nullptr;
  bool on_means_one = true;
  int bit = -1;  // of a game fix
};

Edited SettingEditedBy(const char* widget) {
  for (const SettingRow& row : settings::kSettings) {
    // Here the row's widget is a pattern, not a name: one row stands for a whole series of check
    // boxes, and the number in the name is the bit.
    if (row.kind == WidgetKind::kFixChecks) {
      const int bit = NumberInPattern(widget, row.widget);
      if (bit >= 0 && bit < settings::kFixButtonCount) return {&row, true, bit};
      continue;
    }
    if (std::strcmp(row.widget, widget) == 0) return {&row, true};
    if (row.other_widget != nullptr && std::strcmp(row.other_widget, widget) == 0) {
      return {&row, false};
    }
  }
  return {};
}

std::string RangeOf(const settings::Range& range) {
  if (range.high == settings::kNoUpperBound) return std::to_string(range.low) + " or more";
  return std::to_string(range.low) + " to " + std::to_string(range.high);
}

std::string Facts(const Edited& edited) {
  const SettingRow& setting = *edited.setting;
  switch (setting.kind) {
    case WidgetKind::kEntry:
      return "Range: " + RangeOf(setting.save) +
             ". Default: " + std::to_string(setting.default_value) + ".";
    case WidgetKind::kList:
      // The range counts item positions, so four items give "0 to 3", while the default is shown
      // as the item's text; default_value must therefore be a valid index.
      return "Range: " + RangeOf({0, setting.items.count - 1}) +
             ". Default: " + setting.items.items[setting.default_value] + ".";
    case WidgetKind::kCheck:
    case WidgetKind::kRadio:
    case WidgetKind::kFixChecks: {
      // The fixes share one value with a bit each: a default of 5 turns on fixes 0 and 2. Any
      // other setting counts as 1 from 1 upwards.
      const bool one = edited.bit >= 0 ? ((setting.default_value >> edited.bit) & 1) != 0
                                       : setting.default_value >= 1;
      // For a second radio button on_means_one is false, so a default of 0 compares equal and
      // reads "on".
      return one == edited.on_means_one ? "Default: on." : "Default: off.";
    }
  }
  return {};
}

}  // namespace

const ControlHelp* HelpOf(const WindowTable& table, const char* widget) {
  if (table.Find(widget) == nullptr) return nullptr;
  const ControlHelp* begin = &table == &kCfgWindow ? std::begin(kCfgHelp) : std::begin(kAboutHelp);
  const ControlHelp* end = &table == &kCfgWindow ? std::end(kCfgHelp) : std::end(kAboutHelp);
  for (const ControlHelp* help = begin; help != end; ++help) {
    if (std::strcmp(help->widget, widget) == 0) return help;
  }
  return nullptr;
}

std::string Explanation(const WindowTable& table, const char* widget) {
  const ControlHelp* help = HelpOf(table, widget);
  if (help == nullptr) return {};
  std::string text = help->meaning;
  if (&table == &kCfgWindow) {
    const Edited edited = SettingEditedBy(widget);
    if (edited.setting != nullptr) text += " " + Facts(edited);
  }
  if (help->counts_while != nullptr) {
    // The other control is named by its caption, as the user sees it; its widget name serves only
    // when the table has no such row.
    const WidgetRow* other = table.Find(help->counts_while);
    text +=
        std::string(" Counts only while ") + (other ? other->text : help->counts_while) + " is on.";
  }
  return text;
}

}  // namespace windows
