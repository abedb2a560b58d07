#include "window_builder.h"

#include <cstring>
#include <string>

#include "dialog_conventions.h"
#include "screen_fit.h"
#include "text_scale.h"
#include "toolkit.h"

namespace {

void ReleaseWidget(gpointer widget) { g_object_unref(widget); }

// A top-level, modal, centred dialog that the user cannot resize, entered in
// its own registry without a reference.
GtkWidget* CreateDialogWindow(const char* name, const char* title, int border_width) {
  // A top-level with the dialog hint is what a window manager treats as a
  // dialog, without the action area a GtkDialog would bring.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The name lets a style select the window.
  gtk_widget_set_name(window, name);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  g_object_set_data(G_OBJECT(window), name, window);
  gtk_container_set_border_width(GTK_CONTAINER(window), border_width);
  gtk_window_set_title(GTK_WINDOW(window), title);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  return window;
}

// The registry holds a reference, released when the window is destroyed.
void RegisterWidget(GtkWidget* window, const char* name, GtkWidget* widget, BuiltWidgets* built) {
  g_object_set_data_full(G_OBJECT(window), name, g_object_ref(widget), ReleaseWidget);
  built->Add(name, widget);
}

// With its own window, a fixed container takes its children's positions
// relative to itself.
GtkWidget* NewFixedArea(GtkWidget* window, const char* name, BuiltWidgets* built) {
  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_has_window(fixed, TRUE);
  RegisterWidget(window, name, fixed, built);
  gtk_widget_show(fixed);
  return fixed;
}

// The text field shows the chosen item and takes no typing or pasting: only
// the arrow keys and the pop-up list choose.
void FillList(GtkWidget* window, GtkWidget* list, const windows::WidgetRow& row,
              BuiltWidgets* built) {
  GtkWidget* entry = toolkit::FillList(list, row.items);
  gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
  RegisterWidget(window, row.entry_name, entry, built);
}

GtkWidget* NewPlacedWidget(const windows::WidgetRow& row, GSList** radio_group) {
  using windows::Role;
  // Only a row with an access key takes its text as GTK's mnemonic text.
  const bool keyed = row.access_key != 0;
  const std::string keyed_text = keyed ? windows::MnemonicText(row) : std::string();
  switch (row.role) {
    case Role::kButton:
      return keyed ? gtk_button_new_with_mnemonic(keyed_text.c_str())
                   : gtk_button_new_with_label(row.text);
    case Role::kFrame:
      return gtk_frame_new(row.text);
    case Role::kLabel: {
      GtkWidget* label =
          keyed ? gtk_label_new_with_mnemonic(keyed_text.c_str()) : gtk_label_new(row.text);
      if (row.justify == windows::Justify::kRight) {
        gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_RIGHT);
      }
      return label;
    }
    case Role::kEntry:
      return toolkit::NewEntry(row.max_length);
    case Role::kList:
      return toolkit::NewList();
    case Role::kCheck:
      return keyed ? gtk_check_button_new_with_mnemonic(keyed_text.c_str())
                   : gtk_check_button_new_with_label(row.text);
    case Role::kRadio: {
      GtkWidget* radio = keyed
                             ? gtk_radio_button_new_with_mnemonic(*radio_group, keyed_text.c_str())
                             : gtk_radio_button_new_with_label(*radio_group, row.text);
      *radio_group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(radio));
      return radio;
    }
    case Role::kWindow:
    case Role::kFixedArea:
      break;
  }
  g_error("\"%s\" is not a placed widget", row.name);
}

void CreateWidget(GtkWidget* window, const windows::WidgetRow& row, GSList** radio_group,
                  BuiltWidgets* built) {
  GtkWidget* widget = NewPlacedWidget(row, radio_group);
  RegisterWidget(window, row.name, widget, built);
  if (row.role == windows::Role::kList) FillList(window, widget, row, built);
}

// A fixed area's children are its accessible children in the order they
// were put there, which screen readers read out: reading order, whatever the
// order of creation.  They are drawn in the order of creation, as before.
void PlaceChildren(const windows::WindowTable& table, const windows::WidgetRow& area,
                   const BuiltWidgets& built) {
  GtkWidget* fixed = built(area.name);
  for (const windows::WidgetRow* row : windows::ReadingOrderOf(table, area.name)) {
    toolkit::PutWidget(fixed, built(row->name), windows::ScaleBox(row->box, LayoutScale()));
  }
  GList* created = nullptr;
  for (const windows::WidgetRow& row : table) {
    if (row.placed() && std::strcmp(row.parent, area.name) == 0) {
      created = g_list_prepend(created, built(row.name));
    }
  }
  toolkit::DrawChildrenInOrder(fixed, g_list_reverse(created));
}

}  // namespace

GtkWidget* RegisteredWidget(GtkWidget* window, const char* name) {
  return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), name));
}

GtkWidget* BuildWindow(const windows::WindowTable& table) {
  FitToScreen(table);
  toolkit::BeginWindow(table);
  const windows::WidgetRow& top = table.window();
  GtkWidget* window = CreateDialogWindow(top.name, top.text,
                                         windows::ScaleLength(LayoutScale(), table.border_width));
  // Lists register their text fields too.
  BuiltWidgets built(2 * table.row_count);
  built.Add(top.name, window);
  GSList* radio_group = nullptr;
  // The window's own area enters it last, holding every widget: each widget
  // added inside a window makes its styles and sizes be looked up again.
  GtkWidget* top_area = nullptr;
  for (const windows::WidgetRow& row : table) {
    if (row.role == windows::Role::kFixedArea) {
      GtkWidget* area = NewFixedArea(window, row.name, &built);
      GtkWidget* parent = built(row.parent);
      if (parent == window) {
        top_area = area;
      } else {
        gtk_container_add(GTK_CONTAINER(parent), area);
      }
    } else if (row.placed()) {
      CreateWidget(window, row, &radio_group, &built);
    }
  }
  for (const windows::WidgetRow& row : table) {
    if (row.role == windows::Role::kFixedArea) PlaceChildren(table, row, built);
  }
  // Before the labels are in the window, which they then take the hidden
  // access keys from as they enter it, instead of laying their text out
  // again.
  toolkit::UnderlineAccessKeysWhileAlt(window);
  if (top_area != nullptr) gtk_container_add(GTK_CONTAINER(window), top_area);
  toolkit::FinishWindow(window, table);
  AddDialogConventions(window, table, built);
  return window;
}
