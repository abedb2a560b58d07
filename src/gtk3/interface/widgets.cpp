// GTK 3's calls of the window builder.
#include "toolkit.h"

namespace {

// The list's arrow opens the list on a click but is no stop of its own when
// the user moves the focus with the keyboard.  It sits in a box inside the
// list, among the list's internal children.
void KeepArrowOutOfFocusChain(GtkWidget* widget, gpointer /*data*/) {
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    gtk_widget_set_focus_on_click(widget, FALSE);
    gtk_widget_set_can_focus(widget, FALSE);
  } else if (GTK_IS_CONTAINER(widget) && !GTK_IS_ENTRY(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), KeepArrowOutOfFocusChain, nullptr);
  }
}

}  // namespace

namespace toolkit {

GtkWidget* NewEntry(int max_length) {
  GtkWidget* entry = gtk_entry_new();
  if (max_length > 0) gtk_entry_set_max_length(GTK_ENTRY(entry), max_length);
  // Otherwise the entry asks for the width of 20 characters, beyond its box.
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
  return entry;
}

GtkWidget* NewList() { return gtk_combo_box_text_new_with_entry(); }

GtkWidget* FillList(GtkWidget* list, const settings::ItemList& items) {
  for (const char* item : items) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list), item);
  gtk_container_forall(GTK_CONTAINER(list), KeepArrowOutOfFocusChain, nullptr);

  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(list));
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
  gtk_combo_box_set_active(GTK_COMBO_BOX(list), 0);
  return entry;
}

void PutWidget(GtkWidget* parent, GtkWidget* widget, const windows::Box& box) {
  gtk_widget_set_size_request(widget, box.width, box.height);
  gtk_widget_show_all(widget);
  gtk_fixed_put(GTK_FIXED(parent), widget, box.x, box.y);
}

}  // namespace toolkit
