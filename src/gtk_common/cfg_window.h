// The configuration window: six framed groups of settings, OK and Cancel.
#pragma once

#include <gtk/gtk.h>

// Builds the window with all its widgets registered by name; not shown.
GtkWidget* create_CfgWnd();

void on_btnSave_clicked(GtkButton* button, gpointer user_data);
void on_btnCancel_clicked(GtkButton* button, gpointer user_data);
void on_CfgWnd_destroy(GtkWidget* object, gpointer user_data);
