// The key table names the widgets of each setting by the names of the
// configuration window's table, and nothing else joins the two: the load and
// the save find every widget by that name at run time.  These checks make the
// build fail on a name that is misspelt, on a widget of the wrong kind and on
// a widget that edits no setting, so that a setting is added by one row in
// each table.  The index in a failure's "[with ... I = n]" is the row of
// settings::kSettings or of windows::kCfgRows, counting from 0.
#include <cstddef>
#include <iterator>
#include <utility>

#include "about_window_table.h"
#include "cfg_window_table.h"
#include "control_help.h"
#include "key_table.h"

namespace windows {
namespace {

using settings::SettingRow;
using settings::WidgetKind;

constexpr bool SameText(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// Whether `name` is `pattern` with its one "%d" replaced by `number` in decimal.
constexpr bool FillsPattern(const char* name, const char* pattern, int number) {
  while (*pattern != '\0' && !(pattern[0] == '%' && pattern[1] == 'd')) {
    if (*name++ != *pattern++) return false;
  }
  if (*pattern == '\0') return false;
  char digits[12] = {};
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) {
    if (*name++ != digits[--count]) return false;
  }
  return SameText(name, pattern + 2);
}

constexpr std::size_t kRowCount = std::size(kCfgRows);

// The index of the row named `name`, or kRowCount.  (An index rather than a
// pointer: GCC's undefined-behaviour sanitizer makes a pointer test
// non-constant.)
constexpr std::size_t RowIndex(const char* name) {
  for (std::size_t i = 0; i < kRowCount; ++i) {
    if (SameText(kCfgRows[i].name, name)) return i;
  }
  return kRowCount;
}

constexpr bool HasRole(const char* name, Role role) {
  const std::size_t i = RowIndex(name);
  return i < kRowCount && kCfgRows[i].role == role;
}

// The row named `name`, which must exist.
constexpr const WidgetRow& ListRow(const char* name) { return kCfgRows[RowIndex(name)]; }

constexpr bool SameItems(settings::ItemList a, settings::ItemList b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (!SameText(a.items[i], b.items[i])) return false;
  }
  return true;
}

// How many settings edit the widget `name`: as their widget, as the other
// button of a radio pair, or as one of the fix check buttons.
constexpr int SettingsEditing(const char* name) {
  int count = 0;
  for (const SettingRow& setting : settings::kSettings) {
    if (setting.kind == WidgetKind::kFixChecks) {
      for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
        if (FillsPattern(name, setting.widget, bit)) ++count;
      }
      continue;
    }
    if (SameText(setting.widget, name)) ++count;
    if (setting.other_widget != nullptr && SameText(setting.other_widget, name)) ++count;
  }
  return count;
}

// How many widgets of the window are registered under `name`.
constexpr int WidgetsNamed(const char* name) {
  int count = 0;
  for (const WidgetRow& row : kCfgRows) {
    if (SameText(row.name, name)) ++count;
    if (row.entry_name != nullptr && SameText(row.entry_name, name)) ++count;
  }
  return count;
}

constexpr int SettingsKeyed(const char* key) {
  int count = 0;
  for (const SettingRow& setting : settings::kSettings) {
    if (SameText(setting.key, key)) ++count;
  }
  return count;
}

constexpr bool EditsASetting(Role role) {
  return role == Role::kEntry || role == Role::kList || role == Role::kCheck ||
         role == Role::kRadio;
}

// The fix check buttons, one per bit, named by the pattern with the bit number.
constexpr bool FixButtonsExist(const char* pattern) {
  for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
    bool found = false;
    for (const WidgetRow& row : kCfgRows) {
      if (row.role == Role::kCheck && FillsPattern(row.name, pattern, bit)) found = true;
    }
    if (!found) return false;
  }
  return true;
}

template <std::size_t I>
constexpr bool SettingHasItsWidgets() {
  constexpr const SettingRow& setting = settings::kSettings[I];
  static_assert(setting.key[0] == '\n' && setting.key[1] != '\0',
                "a key is its name preceded by a newline");
  static_assert(SettingsKeyed(setting.key) == 1, "two settings have this key");
  if constexpr (setting.kind == WidgetKind::kEntry) {
    static_assert(HasRole(setting.widget, Role::kEntry),
                  "the window table has no entry of this setting's widget name");
  } else if constexpr (setting.kind == WidgetKind::kCheck) {
    static_assert(HasRole(setting.widget, Role::kCheck),
                  "the window table has no check button of this setting's widget name");
  } else if constexpr (setting.kind == WidgetKind::kList) {
    constexpr bool is_list = HasRole(setting.widget, Role::kList);
    static_assert(is_list, "the window table has no drop-down list of this setting's widget name");
    if constexpr (is_list) {
      static_assert(ListRow(setting.widget).entry_name != nullptr,
                    "the save reads a list through its text field, which this list lacks");
      static_assert(SameItems(ListRow(setting.widget).items, setting.items),
                    "the list shows other items than the setting's row bounds its value by");
    }
  } else if constexpr (setting.kind == WidgetKind::kRadio) {
    static_assert(HasRole(setting.widget, Role::kRadio),
                  "the window table has no radio button of this setting's widget name");
    static_assert(setting.other_widget != nullptr && HasRole(setting.other_widget, Role::kRadio),
                  "the window table has no radio button of this setting's other widget name");
  } else if constexpr (setting.kind == WidgetKind::kFixChecks) {
    static_assert(FixButtonsExist(setting.widget),
                  "the window table lacks a check button of this pattern for some bit");
  }
  return true;
}

template <std::size_t I>
constexpr bool WidgetIsOfOneSetting() {
  constexpr const WidgetRow& row = kCfgRows[I];
  static_assert(WidgetsNamed(row.name) == 1, "two widgets of the window have this name");
  if constexpr (EditsASetting(row.role)) {
    static_assert(SettingsEditing(row.name) != 0,
                  "this widget edits no setting: the key table has no row naming it");
    static_assert(SettingsEditing(row.name) < 2, "two rows of the key table name this widget");
  }
  return true;
}

template <std::size_t... I>
constexpr bool EverySettingHasItsWidgets(std::index_sequence<I...>) {
  return (SettingHasItsWidgets<I>() && ...);
}

template <std::size_t... I>
constexpr bool EveryWidgetIsOfOneSetting(std::index_sequence<I...>) {
  return (WidgetIsOfOneSetting<I>() && ...);
}

// The game fixes may go without an access key: eighteen of them, beside the
// window's other controls, would want more letters and digits than there are.
constexpr bool IsFixButton(const WidgetRow& row) {
  for (const SettingRow& setting : settings::kSettings) {
    if (setting.kind != WidgetKind::kFixChecks) continue;
    for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
      if (FillsPattern(row.name, setting.widget, bit)) return true;
    }
  }
  return false;
}

static_assert(EveryControlHasAKey(kCfgRows, kRowCount, IsFixButton),
              "a control without an access key has a letter or digit that no other control's "
              "key is");

// The help rows: each names controls of its window, and each control of a
// window (every row a user can act on) has exactly one.
constexpr bool IsControl(Role role) { return EditsASetting(role) || role == Role::kButton; }

constexpr bool HelpNames(const ControlHelp& help, const char* name) {
  return SameText(help.widget, name);
}

template <std::size_t R, std::size_t H>
constexpr bool EveryControlHasOneHelp(const WidgetRow (&rows)[R], const ControlHelp (&help)[H]) {
  for (const WidgetRow& row : rows) {
    int count = 0;
    for (const ControlHelp& entry : help) {
      if (HelpNames(entry, row.name)) ++count;
    }
    if (count != (IsControl(row.role) ? 1 : 0)) return false;
  }
  for (const ControlHelp& entry : help) {
    bool names_control = false;
    for (const WidgetRow& row : rows) {
      if (IsControl(row.role) && HelpNames(entry, row.name)) names_control = true;
    }
    if (!names_control) return false;
    if (entry.counts_while != nullptr) {
      bool switch_found = false;
      for (const WidgetRow& row : rows) {
        if ((row.role == Role::kCheck || row.role == Role::kRadio) &&
            SameText(row.name, entry.counts_while)) {
          switch_found = true;
        }
      }
      if (!switch_found) return false;
    }
  }
  return true;
}

static_assert(EveryControlHasOneHelp(kCfgRows, kCfgHelp),
              "a control of the configuration window has no help row or two, or a help row "
              "names no control, or what it counts under is no check box or radio button");
static_assert(EveryControlHasOneHelp(kAboutRows, kAboutHelp),
              "a control of the About window has no help row or two, or a help row names none");

static_assert(EverySettingHasItsWidgets(std::make_index_sequence<settings::kSettings.size()>()));
static_assert(EveryWidgetIsOfOneSetting(std::make_index_sequence<kRowCount>()));

}  // namespace
}  // namespace windows
