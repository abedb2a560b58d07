// GTK 3's drop-down lists, as the widget adapter of the settings core uses them.
#include "toolkit.h"

void ChooseListItem(GtkWidget* list, int position) {
  gtk_combo_box_set_active(GTK_COMBO_BOX(list), position);
}

GtkWidget* ListEntryOf(GtkWidget* widget) {
  return GTK_IS_COMBO_BOX(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
}
