// What a window shows, as plain data: one row per widget, in creation order.
// Each front end expands a row into its own toolkit's widgets; nothing here
// knows about any toolkit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "list_items.h"

namespace windows {

enum class Role {
  kWindow,     // the top-level dialog; its text is the title
  kFixedArea,  // fills its parent and places its children at pixel positions
  kFrame,      // a titled border around one fixed area
  kLabel,
  kButton,
  kEntry,
  kList,  // a drop-down list with a text field showing the chosen item
  kCheck,
  kRadio,  // joins the group of the radio buttons created before it
};

enum class Justify { kLeft, kRight };

// The order in which Tab visits the widgets of a fixed area, by their boxes.
enum class ReadingOrder {
  kRows,     // top to bottom, and left to right where boxes start at the same y
  kColumns,  // left to right, and top to bottom where boxes start at the same x
};

// A rectangle in pixels, inside the parent area.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WidgetRow {
  const char* name;
  Role role;
  const char* parent;                // the fixed area the widget is placed in; null for the window
  const char* text;                  // title, caption or label; null where there is none
  Box box{};                         // where a placed widget sits, and its size
  Justify justify = Justify::kLeft;  // of a label's lines
  int max_length = 0;                // of an entry's text; 0 for no limit
  const char* entry_name = nullptr;  // of a list's text field, registered too
  settings::ItemList items{};        // of a list
  // Of a label: the field it names, for screen readers; null for none.
  const char* label_for = nullptr;
  ReadingOrder reading = ReadingOrder::kRows;  // of a fixed area's children
  // The letter or digit of `text` that Alt presses, underlined where it first
  // occurs; 0 for none.  A label's key moves the focus to its field.
  char access_key = 0;

  // Whether the row is placed at (x, y) with an explicit size.
  constexpr bool placed() const { return role != Role::kWindow && role != Role::kFixedArea; }
};

struct WindowTable {
  const WidgetRow* rows;
  std::size_t row_count;
  int border_width;  // around the window's top fixed area
  // Return in a field presses the accept button, Escape the cancel button.
  const char* accept_button;
  const char* cancel_button;

  const WidgetRow& window() const { return rows[0]; }
  const WidgetRow* begin() const { return rows; }
  const WidgetRow* end() const { return rows + row_count; }
  // The row of `name`, or null.
  const WidgetRow* Find(const char* name) const;
};

// The widgets placed in the fixed area `area`, in the area's reading order.
std::vector<const WidgetRow*> ReadingOrderOf(const WindowTable& table, const char* area);

// Of those, the ones that can take the focus or hold widgets that can
// (labels cannot), in the same order.
std::vector<const WidgetRow*> FocusOrder(const WindowTable& table, const char* area);

// The text of `row` as GTK takes a text with an access key: "_" before the
// key's first occurrence, and every "_" of the text doubled.
std::string MnemonicText(const WidgetRow& row);

// Rows spelled by what they hold.
namespace rows {
constexpr WidgetRow Window(const char* name, const char* title) {
  return {name, Role::kWindow, nullptr, title};
}
constexpr WidgetRow Area(const char* name, const char* parent,
                         ReadingOrder reading = ReadingOrder::kRows) {
  WidgetRow row{name, Role::kFixedArea, parent, nullptr};
  row.reading = reading;
  return row;
}
constexpr WidgetRow Frame(const char* name, const char* parent, const char* title, Box box) {
  return {name, Role::kFrame, parent, title, box};
}
constexpr WidgetRow Label(const char* name, const char* parent, const char* text, Box box,
                          Justify justify = Justify::kLeft) {
  return {name, Role::kLabel, parent, text, box, justify};
}
// A label that names the entry or list `field` beside it; its access key
// moves the focus there.
constexpr WidgetRow FieldLabel(const char* name, const char* parent, const char* text, Box box,
                               const char* field, char key, Justify justify = Justify::kLeft) {
  WidgetRow row{name, Role::kLabel, parent, text, box, justify};
  row.label_for = field;
  row.access_key = key;
  return row;
}
constexpr WidgetRow Button(const char* name, const char* parent, const char* text, Box box,
                           char key = 0) {
  WidgetRow row{name, Role::kButton, parent, text, box};
  row.access_key = key;
  return row;
}
constexpr WidgetRow Entry(const char* name, const char* parent, Box box, int max_length = 0) {
  return {name, Role::kEntry, parent, nullptr, box, Justify::kLeft, max_length};
}
constexpr WidgetRow List(const char* name, const char* parent, Box box, const char* entry_name,
                         settings::ItemList items) {
  return {name, Role::kList, parent, nullptr, box, Justify::kLeft, 0, entry_name, items};
}
constexpr WidgetRow Check(const char* name, const char* parent, const char* text, Box box,
                          char key = 0) {
  WidgetRow row{name, Role::kCheck, parent, text, box};
  row.access_key = key;
  return row;
}
constexpr WidgetRow Radio(const char* name, const char* parent, const char* text, Box box,
                          char key = 0) {
  WidgetRow row{name, Role::kRadio, parent, text, box};
  row.access_key = key;
  return row;
}
}  // namespace rows

// Whether every label's field is an entry or a list in the same fixed area,
// so that the label stands beside what it names.
constexpr bool LabelsNameFieldsBesideThem(const WidgetRow* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (rows[i].label_for == nullptr) continue;
    if (rows[i].role != Role::kLabel) return false;
    bool found = false;
    for (std::size_t j = 0; j < count; ++j) {
      if (std::string_view(rows[j].name) != rows[i].label_for) continue;
      found = (rows[j].role == Role::kEntry || rows[j].role == Role::kList) &&
              std::string_view(rows[j].parent) == rows[i].parent;
    }
    if (!found) return false;
  }
  return true;
}

// Access keys.  GTK compares them without regard to case.
namespace access_keys {

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
constexpr bool TextHolds(const char* text, char c) {
  for (; text != nullptr && *text != '\0'; ++text) {
    if (*text == c) return true;
  }
  return false;
}
// Whether some row other than `self` has `key` as its access key.
constexpr bool KeyTakenByOther(const WidgetRow* rows, std::size_t count, std::size_t self,
                               char key) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i != self && rows[i].access_key != 0 && Lower(rows[i].access_key) == Lower(key)) {
      return true;
    }
  }
  return false;
}
// Whether every letter and digit of `text` is another row's key already.
constexpr bool NoKeyLeftIn(const WidgetRow* rows, std::size_t count, std::size_t self) {
  for (const char* c = rows[self].text; c != nullptr && *c != '\0'; ++c) {
    if (IsLetterOrDigit(*c) && !KeyTakenByOther(rows, count, self, *c)) return false;
  }
  return true;
}

}  // namespace access_keys

// Whether each access key is a letter or digit of its row's text, no two rows
// share one, and only a row whose text names it has one: a label of a field,
// a button, a check box or a radio button.
constexpr bool AccessKeysAreUnique(const WidgetRow* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char key = rows[i].access_key;
    if (key == 0) continue;
    const Role role = rows[i].role;
    const bool names_a_control = (role == Role::kLabel && rows[i].label_for != nullptr) ||
                                 role == Role::kButton || role == Role::kCheck ||
                                 role == Role::kRadio;
    if (!names_a_control || !access_keys::IsLetterOrDigit(key) ||
        !access_keys::TextHolds(rows[i].text, key) ||
        access_keys::KeyTakenByOther(rows, count, i, key)) {
      return false;
    }
  }
  return true;
}

// Whether every label of a field, button, check box and radio button has an
// access key, but those that `may_go_without` and those that could not have
// one: every letter and digit of their text is another row's key.
template <typename Exempt>
constexpr bool EveryControlHasAKey(const WidgetRow* rows, std::size_t count,
                                   Exempt may_go_without) {
  for (std::size_t i = 0; i < count; ++i) {
    const Role role = rows[i].role;
    const bool wants_key = (role == Role::kLabel && rows[i].label_for != nullptr) ||
                           role == Role::kButton || role == Role::kCheck || role == Role::kRadio;
    if (!wants_key || rows[i].access_key != 0 || may_go_without(rows[i])) continue;
    if (!access_keys::NoKeyLeftIn(rows, count, i)) return false;
  }
  return true;
}

}  // namespace windows
