// The About window: credit, home page, version, release date and OK.
#pragma once

#include <gtk/gtk.h>

// Builds the window with all its widgets registered by name; not shown.
GtkWidget* create_AboutWnd();

void on_AboutWnd_destroy(GtkWidget* object, gpointer user_data);
void on_bntAClose_clicked(GtkButton* button, gpointer user_data);
