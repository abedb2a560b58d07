// Toolkit helpers any window code may use: finding a named widget from any
// widget of its window, and loading pixmaps along a search path.
#pragma once

#include <gtk/gtk.h>

#include "toolkit.h"  // the toolkit's pixmap widgets

// The widget registered under `widget_name` in the window that holds `widget`,
// climbing through the attach widget of any menu on the way; null, with a
// warning, when the window has no such widget.
GtkWidget* lookup_widget(GtkWidget* widget, const gchar* widget_name);

// Adds a directory to the front of the pixmap search path.
void add_pixmap_directory(const gchar* directory);

// A new widget showing the XPM file `filename` found along the search
// path, or a transparent one-pixel placeholder; never null.
GtkWidget* create_pixmap(GtkWidget* widget, const gchar* filename);

// Internals, visible to the tests.
extern GList* pixmap_search_dirs;
extern const gchar* placeholder_xpm[];
gchar* probe_pixmap_file(const gchar* directory, const gchar* filename);
