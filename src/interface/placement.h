// The steps every window builder of the program repeats for each widget: enter
// it in the window's registry, show it and put it at a fixed pixel position.
#pragma once

#include <gtk/gtk.h>

// A top-level, modal, centred dialog that the user cannot resize, entered in
// its own registry under `name` without a reference.
GtkWidget* create_dialog_window(const char* name, const char* title, int border_width);

// Stores `widget` in `window`'s registry under `name`, holding a reference that
// is released when the window is destroyed.
void register_widget(GtkWidget* window, const char* name, GtkWidget* widget);

// A fixed container with its own X window, so that the positions of its
// children are taken relative to it; registered, shown and added to `parent`.
GtkWidget* add_fixed_container(GtkWidget* window, const char* name, GtkWidget* parent);

// Registers and shows `widget`, puts it into `fixed` at (x, y), sets the same
// point as its own position and gives it an explicit size.
void place_widget(GtkWidget* window, const char* name, GtkWidget* widget, GtkWidget* fixed,
                  int x, int y, int width, int height);
