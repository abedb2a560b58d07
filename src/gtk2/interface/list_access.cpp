// GTK 2's drop-down lists, as the widget adapter of the settings core uses them.
#include "toolkit.h"

void ChooseListItem(GtkWidget* list, int position) {
  gtk_list_select_item(GTK_LIST(GTK_COMBO(list)->list), position);
}

GtkWidget* ListEntryOf(GtkWidget* widget) {
  return GTK_IS_COMBO(widget) ? GTK_COMBO(widget)->entry : nullptr;
}
