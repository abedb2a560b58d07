#include "placement.h"

namespace {
void release_widget(gpointer widget) { gtk_widget_unref(GTK_WIDGET(widget)); }
}  // namespace

GtkWidget* create_dialog_window(const char* name, const char* title, int border_width) {
  // GTK 2 has no dialog window type; a top-level with the dialog hint is what
  // a window manager treats as one.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_object_set_data(GTK_OBJECT(window), name, window);
  gtk_container_set_border_width(GTK_CONTAINER(window), border_width);
  gtk_window_set_title(GTK_WINDOW(window), title);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  gtk_window_set_policy(GTK_WINDOW(window), FALSE, FALSE, FALSE);
  return window;
}

void register_widget(GtkWidget* window, const char* name, GtkWidget* widget) {
  gtk_widget_ref(widget);
  gtk_object_set_data_full(GTK_OBJECT(window), name, widget, release_widget);
}

GtkWidget* add_fixed_container(GtkWidget* window, const char* name, GtkWidget* parent) {
  GtkWidget* fixed = gtk_fixed_new();
  gtk_fixed_set_has_window(GTK_FIXED(fixed), TRUE);
  register_widget(window, name, fixed);
  gtk_widget_show(fixed);
  gtk_container_add(GTK_CONTAINER(parent), fixed);
  return fixed;
}

void place_widget(GtkWidget* window, const char* name, GtkWidget* widget, GtkWidget* fixed, int x,
                  int y, int width, int height) {
  register_widget(window, name, widget);
  gtk_widget_show(widget);
  // GTK 2 allocates a shown child at once when its position is set, before it
  // has its size; a drop-down list then gives its parts negative widths.  Set
  // before the widget has a parent, the position only waits for the layout.
  gtk_widget_set_uposition(widget, x, y);
  gtk_fixed_put(GTK_FIXED(fixed), widget, x, y);
  gtk_widget_set_usize(widget, width, height);
}
