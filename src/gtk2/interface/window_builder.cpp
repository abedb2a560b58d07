#include "window_builder.h"

namespace {

void ReleaseWidget(gpointer widget) { gtk_widget_unref(GTK_WIDGET(widget)); }

// A top-level, modal, centred dialog that the user cannot resize, entered in
// its own registry without a reference.
GtkWidget* CreateDialogWindow(const char* name, const char* title, int border_width) {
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

// The registry holds a reference, released when the window is destroyed.
void RegisterWidget(GtkWidget* window, const char* name, GtkWidget* widget) {
  gtk_widget_ref(widget);
  gtk_object_set_data_full(GTK_OBJECT(window), name, widget, ReleaseWidget);
}

// With its own X window, a fixed container takes its children's positions
// relative to itself.
void AddFixedArea(GtkWidget* window, const char* name, GtkWidget* parent) {
  GtkWidget* fixed = gtk_fixed_new();
  gtk_fixed_set_has_window(GTK_FIXED(fixed), TRUE);
  RegisterWidget(window, name, fixed);
  gtk_widget_show(fixed);
  gtk_container_add(GTK_CONTAINER(parent), fixed);
}

void FillList(GtkWidget* window, GtkWidget* combo, const windows::WidgetRow& row) {
  gtk_combo_set_value_in_list(GTK_COMBO(combo), TRUE, FALSE);
  gtk_combo_set_use_arrows_always(GTK_COMBO(combo), TRUE);
  GList* strings = nullptr;
  for (const char* item : row.items) strings = g_list_append(strings, const_cast<char*>(item));
  gtk_combo_set_popdown_strings(GTK_COMBO(combo), strings);
  g_list_free(strings);

  // The list holds only its own items, and the list refuses any other text
  // by taking over the pointer and keyboard until it is corrected; so the
  // field takes no typing or pasting at all.  The arrow keys and the pop-up
  // still choose.
  GtkWidget* entry = GTK_COMBO(combo)->entry;
  gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
  RegisterWidget(window, row.entry_name, entry);
  gtk_widget_show(entry);
  gtk_entry_set_text(GTK_ENTRY(entry), row.items.items[0]);
}

GtkWidget* NewPlacedWidget(const windows::WidgetRow& row, GSList** radio_group) {
  using windows::Role;
  switch (row.role) {
    case Role::kButton:
      return gtk_button_new_with_label(row.text);
    case Role::kFrame:
      return gtk_frame_new(row.text);
    case Role::kLabel: {
      GtkWidget* label = gtk_label_new(row.text);
      if (row.justify == windows::Justify::kRight) {
        gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_RIGHT);
      }
      return label;
    }
    case Role::kEntry:
      return row.max_length > 0 ? gtk_entry_new_with_max_length(row.max_length) : gtk_entry_new();
    case Role::kList:
      return gtk_combo_new();
    case Role::kCheck:
      return gtk_check_button_new_with_label(row.text);
    case Role::kRadio: {
      GtkWidget* radio = gtk_radio_button_new_with_label(*radio_group, row.text);
      *radio_group = gtk_radio_button_group(GTK_RADIO_BUTTON(radio));
      return radio;
    }
    case Role::kWindow:
    case Role::kFixedArea:
      break;
  }
  g_error("\"%s\" is not a placed widget", row.name);
}

void PlaceWidget(GtkWidget* window, const windows::WidgetRow& row, GSList** radio_group) {
  GtkWidget* widget = NewPlacedWidget(row, radio_group);
  RegisterWidget(window, row.name, widget);
  gtk_widget_show(widget);
  // GTK 2 allocates a shown child at once when its position is set, before it
  // has its size; a drop-down list then gives its parts negative widths.  Set
  // before the widget has a parent, the position only waits for the layout.
  const windows::Box& box = row.box;
  gtk_widget_set_uposition(widget, box.x, box.y);
  gtk_fixed_put(GTK_FIXED(RegisteredWidget(window, row.parent)), widget, box.x, box.y);
  gtk_widget_set_usize(widget, box.width, box.height);
  if (row.role == windows::Role::kList) FillList(window, widget, row);
}

}  // namespace

GtkWidget* RegisteredWidget(GtkWidget* window, const char* name) {
  return static_cast<GtkWidget*>(gtk_object_get_data(GTK_OBJECT(window), name));
}

GtkWidget* BuildWindow(const windows::WindowTable& table) {
  const windows::WidgetRow& top = table.window();
  GtkWidget* window = CreateDialogWindow(top.name, top.text, table.border_width);
  GSList* radio_group = nullptr;
  for (const windows::WidgetRow& row : table) {
    if (row.role == windows::Role::kFixedArea) {
      AddFixedArea(window, row.name, RegisteredWidget(window, row.parent));
    } else if (row.placed()) {
      PlaceWidget(window, row, &radio_group);
    }
  }
  return window;
}
