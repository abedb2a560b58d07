#include "window_builder.h"

namespace {

// The table's pixel sizes fit a 10-pixel Sans.  The font in pixels keeps the
// screen's resolution out of the layout, and as the toolkit's default font it
// costs no rule that every style node must match.
constexpr char kLayoutFont[] = "Sans 10px";

// Themes give entries, buttons and check buttons minimum heights and padding
// above the table's sizes, and a fixed area silently allocates the larger
// size.  Above the user's own style sheet, so that none of its sizes or fonts
// can push a widget out of its box; the font is repeated here only for the
// nodes that draw text.  The About window shows a larger text, like the GTK 2
// one in the toolkit's usual Sans 10, at the largest size its 16-pixel lines
// hold whole.  A frame's content starts 2 pixels in and 13 down, as in GTK 2,
// rather than 1 and 14.  Check marks drawn by GTK itself spare the start-up
// the loading of the theme's images and the image library.
constexpr char kLayoutCss[] =
    "label, entry, cellview { font-family: Sans; font-size: 10px; }\n"
    "#AboutWnd label { font-size: 12.5px; }\n"
    "entry { min-height: 0; padding-left: 3px; padding-right: 3px; }\n"
    "button { min-height: 0; padding: 0 4px; }\n"
    "checkbutton, radiobutton { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
    "frame > border { margin-top: -1px; padding: 0 1px 1px; }\n"
    "check, radio { -gtk-icon-source: builtin; }\n";

void ApplyLayoutStyle() {
  static bool applied = false;
  if (applied) return;
  applied = true;
  g_object_set(gtk_settings_get_default(), "gtk-font-name", kLayoutFont, nullptr);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kLayoutCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_USER + 1);
  g_object_unref(provider);
}

void ReleaseWidget(gpointer widget) { g_object_unref(widget); }

// A top-level, modal, centred dialog that the user cannot resize, entered in
// its own registry without a reference.
GtkWidget* CreateDialogWindow(const char* name, const char* title, int border_width) {
  // A top-level with the dialog hint is what a window manager treats as a
  // dialog, without the action area a GtkDialog would bring.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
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
void RegisterWidget(GtkWidget* window, const char* name, GtkWidget* widget) {
  g_object_set_data_full(G_OBJECT(window), name, g_object_ref(widget), ReleaseWidget);
}

// With its own window, a fixed container takes its children's positions
// relative to itself, as in the GTK 2 front end.
void AddFixedArea(GtkWidget* window, const char* name, GtkWidget* parent) {
  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_has_window(fixed, TRUE);
  RegisterWidget(window, name, fixed);
  gtk_widget_show(fixed);
  gtk_container_add(GTK_CONTAINER(parent), fixed);
}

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

// The text field shows the chosen item and takes no typed text: only the
// arrow keys and the pop-up list choose.
void FillList(GtkWidget* window, GtkWidget* combo, const windows::WidgetRow& row) {
  for (const char* item : row.items)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), item);
  gtk_container_forall(GTK_CONTAINER(combo), KeepArrowOutOfFocusChain, nullptr);

  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo));
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
  gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
  RegisterWidget(window, row.entry_name, entry);
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
}

GtkWidget* NewEntry(const windows::WidgetRow& row) {
  GtkWidget* entry = gtk_entry_new();
  if (row.max_length > 0) gtk_entry_set_max_length(GTK_ENTRY(entry), row.max_length);
  // Otherwise the entry asks for the width of 20 characters, beyond its box.
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
  return entry;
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
      return NewEntry(row);
    case Role::kList:
      return gtk_combo_box_text_new_with_entry();
    case Role::kCheck:
      return gtk_check_button_new_with_label(row.text);
    case Role::kRadio: {
      GtkWidget* radio = gtk_radio_button_new_with_label(*radio_group, row.text);
      *radio_group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(radio));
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
  const windows::Box& box = row.box;
  gtk_widget_set_size_request(widget, box.width, box.height);
  if (row.role == windows::Role::kList) FillList(window, widget, row);
  gtk_widget_show_all(widget);
  gtk_fixed_put(GTK_FIXED(RegisteredWidget(window, row.parent)), widget, box.x, box.y);
}

}  // namespace

GtkWidget* RegisteredWidget(GtkWidget* window, const char* name) {
  return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), name));
}

GtkWidget* BuildWindow(const windows::WindowTable& table) {
  // Styles are looked up when widgets are created, so this comes first.
  ApplyLayoutStyle();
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
