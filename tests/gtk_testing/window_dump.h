// A text description of a built window as the toolkit holds it: one line per
// registered widget, in the order of the widget tree, indented by depth.
// Each line gives the widget's name, its role, its position inside its fixed
// area and its size as allocated, its text, and a list's items.  Both front
// ends must give the same description, kept as a fixture file.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "window_table.h"

namespace window_dump {

// `window` must be shown and allocated.  The names to look for in its
// registry come from `table`; a name the registry lacks is reported as such.
std::string DumpWindow(GtkWidget* window, const windows::WindowTable& table);

// Compares `dump` with the fixture file at `path`.  Empty when they agree;
// otherwise a description of the first difference.  With the environment
// variable CFG_UPDATE_WINDOW_DUMPS set, the file is rewritten instead.
std::string CompareWithFixture(const std::string& dump, const std::string& path);

}  // namespace window_dump
