// Builds a window of the program from its table: every widget created, entered
// in the window's registry, shown and put at its pixel position.
#pragma once

#include <gtk/gtk.h>

#include <string_view>
#include <unordered_map>

#include "window_table.h"

// The widgets of a window being built, by name.  The window's registry
// would find a name only by comparing it with every name registered before.
class BuiltWidgets {
 public:
  explicit BuiltWidgets(std::size_t count) { widgets_.reserve(count); }
  void Add(const char* name, GtkWidget* widget) { widgets_.emplace(name, widget); }
  // Null when no widget of that name was built.
  GtkWidget* operator()(const char* name) const {
    const auto found = widgets_.find(name);
    return found != widgets_.end() ? found->second : nullptr;
  }

 private:
  std::unordered_map<std::string_view, GtkWidget*> widgets_;
};

// The window of `table`, with every widget registered by name; not shown.
GtkWidget* BuildWindow(const windows::WindowTable& table);

// The widget registered under `name` in `window`, or null.
GtkWidget* RegisteredWidget(GtkWidget* window, const char* name);
