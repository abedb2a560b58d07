// What the configuration window pins of the theme's and the user's styles so
// that its fixed pixel layout holds under any theme.
#pragma once

#include <gtk/gtk.h>

#include "window_table.h"

// Sets the layout's font and style; comes before any widget is created, since
// styles are looked up when widgets are created.
void ApplyLayoutStyle();

// Once the window is built: where a theme or user style still sets a font of
// its own, or paints check indicators taller than the smallest check row,
// overrides that too and looks the window's styles up again.
void FitLayoutStyle(GtkWidget* window, const windows::WindowTable& table);
