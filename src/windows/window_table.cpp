/*
 * Finds a window's rows by name, puts an area's children in keyboard order and writes captions
 * with their access key marked. FocusOrder filters the list from ReadingOrderOf, which sorts by
 * the reading order stored in the area's own row.
 */
#include "window_table.h"

#include <algorithm>
#include <cstring>

namespace windows {

const WidgetRow* WindowTable::Find(const char* name) const {
  for (const WidgetRow& row : *this) {
    if (std::strcmp(row.name, name) == 0) return &row;
  }
  return nullptr;
}

std::string MnemonicText(const WidgetRow& row) {
  std::string text;
  bool marked = false;
  for (const char* c = row.text; c != nullptr && *c != '\0'; ++c) {
    // The doubling comes before the key's mark, so "Save_As" with the key A becomes "Save___As":
    // two for the literal underscore, one for the key. The match is case-sensitive, so "a" would
    // mark the second letter instead.
    if (*c == '_') text += '_';
    if (!marked && row.access_key != 0 && *c == row.access_key) {
      text += '_';
      marked = true;
    }
    text += *c;
  }
  return text;
}

std::vector<const WidgetRow*> ReadingOrderOf(const WindowTable& table, const char* area) {
  const WidgetRow* area_row = table.Find(area);
  std::vector<const WidgetRow*> children;
  if (area_row == nullptr) return children;
  for (const WidgetRow& row : table) {
    if (row.placed() && std::strcmp(row.parent, area) == 0) children.push_back(&row);
  }
  const bool by_columns = area_row->reading == ReadingOrder::kColumns;
  // The sort is stable, so boxes with the same corner keep their creation order.
  std::stable_sort(children.begin(), children.end(),
                   [by_columns](const WidgetRow* a, const WidgetRow* b) {
                     const Box& p = a->box;
                     const Box& q = b->box;
                     return by_columns ? (p.x != q.x ? p.x < q.x : p.y < q.y)
                                       : (p.y != q.y ? p.y < q.y : p.x < q.x);
                   });
  return children;
}

std::vector<const WidgetRow*> FocusOrder(const WindowTable& table, const char* area) {
  std::vector<const WidgetRow*> children = ReadingOrderOf(table, area);
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](const WidgetRow* row) { return row->role == Role::kLabel; }),
                 children.end());
  return children;
}

}  // namespace windows
