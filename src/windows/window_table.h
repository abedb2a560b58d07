// What a window shows, as plain data: one row per widget, in creation order.
// Each front end expands a row into its own toolkit's widgets; nothing here
// knows about any toolkit.
#pragma once

#include <cstddef>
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

// The widgets placed in the fixed area `area` that can take the focus or
// hold widgets that can (labels cannot), in the area's reading order.
std::vector<const WidgetRow*> FocusOrder(const WindowTable& table, const char* area);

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
// A label that names the entry or list `field` beside it.
constexpr WidgetRow FieldLabel(const char* name, const char* parent, const char* text, Box box,
                               const char* field, Justify justify = Justify::kLeft) {
  WidgetRow row{name, Role::kLabel, parent, text, box, justify};
  row.label_for = field;
  return row;
}
constexpr WidgetRow Button(const char* name, const char* parent, const char* text, Box box) {
  return {name, Role::kButton, parent, text, box};
}
constexpr WidgetRow Entry(const char* name, const char* parent, Box box, int max_length = 0) {
  return {name, Role::kEntry, parent, nullptr, box, Justify::kLeft, max_length};
}
constexpr WidgetRow List(const char* name, const char* parent, Box box, const char* entry_name,
                         settings::ItemList items) {
  return {name, Role::kList, parent, nullptr, box, Justify::kLeft, 0, entry_name, items};
}
constexpr WidgetRow Check(const char* name, const char* parent, const char* text, Box box) {
  return {name, Role::kCheck, parent, text, box};
}
constexpr WidgetRow Radio(const char* name, const char* parent, const char* text, Box box) {
  return {name, Role::kRadio, parent, text, box};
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

}  // namespace windows
