// Builds a window of the program from its table: every widget created, entered
// in the window's registry, shown and put at its pixel position.
#pragma once

#include <gtk/gtk.h>

#include "window_table.h"

// The window of `table`, with every widget registered by name; not shown.
GtkWidget* BuildWindow(const windows::WindowTable& table);

// The widget registered under `name` in `window`, or null.
GtkWidget* RegisteredWidget(GtkWidget* window, const char* name);
