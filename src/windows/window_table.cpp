#include "window_table.h"

#include <cstring>

namespace windows {

const WidgetRow* WindowTable::Find(const char* name) const {
  for (const WidgetRow& row : *this) {
    if (std::strcmp(row.name, name) == 0) return &row;
  }
  return nullptr;
}

}  // namespace windows
