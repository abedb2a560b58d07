#include "dialog_conventions.h"

#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "control_help.h"
#include "entry_text.h"
#include "toolkit.h"
#include "window_builder.h"

namespace {

using windows::Role;
using windows::WidgetRow;
using windows::WindowTable;

void PressButton(GtkWidget* window, const char* name) {
  if (GtkWidget* button = RegisteredWidget(window, name)) gtk_button_clicked(GTK_BUTTON(button));
}

// Connected before the window's own handler, which passes keys on to the
// focused widget and then to the window's bindings: Return would otherwise
// toggle a focused check box.
gboolean OnDialogKeyPress(GtkWidget* window, GdkEventKey* event, gpointer data) {
  const WindowTable& table = *static_cast<const WindowTable*>(data);
  if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
  switch (event->keyval) {
    case GDK_KEY_Escape:
      PressButton(window, table.cancel_button);
      return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: {
      // A focused push button takes Return as a press of its own.
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
      if (focus != nullptr && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return FALSE;
      PressButton(window, table.accept_button);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void SetReadingOrder(const WindowTable& table, const BuiltWidgets& widgets) {
  for (const WidgetRow& area : table) {
    if (area.role != Role::kFixedArea) continue;
    GList* chain = nullptr;
    for (const WidgetRow* row : windows::FocusOrder(table, area.name)) {
      chain = g_list_prepend(chain, widgets(row->name));
    }
    chain = g_list_reverse(chain);
    // GTK 3 deprecates focus chains in favour of a focus handler of one's
    // own, which would repeat what GTK 2 and GTK 3 do with a chain.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(widgets(area.name)), chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(chain);
  }
}

// The user sees, before OK, the number that OK will write.
gboolean OnNumberFieldFocusOut(GtkWidget* entry, GdkEventFocus* /*event*/, gpointer setting) {
  const std::string text = gtk_entry_get_text(GTK_ENTRY(entry));
  const std::string shown =
      settings::SavedEntryText(*static_cast<const settings::SettingRow*>(setting), text);
  if (shown != text) gtk_entry_set_text(GTK_ENTRY(entry), shown.c_str());
  return FALSE;
}

void ShowSavedNumbers(const WindowTable& table, const BuiltWidgets& widgets) {
  for (const WidgetRow& row : table) {
    if (row.role != Role::kEntry) continue;
    const settings::SettingRow* setting = settings::SettingOfWidget(row.name);
    if (setting == nullptr || setting->kind != settings::WidgetKind::kEntry) continue;
    g_signal_connect(widgets(row.name), "focus-out-event", G_CALLBACK(OnNumberFieldFocusOut),
                     const_cast<settings::SettingRow*>(setting));
  }
}

// The accessible's own properties, rather than ATK's calls: the program then
// does not link ATK itself, whose symbols would be searched in every symbol
// lookup of the start-up.
void SetAccessibleName(GtkWidget* widget, const char* name) {
  g_object_set(gtk_widget_get_accessible(widget), "accessible-name", name, nullptr);
}

// A label's mnemonic widget is what GTK turns into the label-for and
// labelled-by relations; neither toolkit names a field by its label, so the
// field gets the label's text as its name.  A list takes the focus in its
// text field, which gets the same relation and name.
void NameFieldsByTheirLabels(const WindowTable& table, const BuiltWidgets& widgets,
                             bool accessible) {
  for (const WidgetRow& row : table) {
    if (row.label_for == nullptr) continue;
    GtkWidget* label = widgets(row.name);
    GtkWidget* field = widgets(row.label_for);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), field);
    const windows::ControlHelp* help = windows::HelpOf(table, row.label_for);
    const char* name =
        help != nullptr && help->spoken_name != nullptr ? help->spoken_name : row.text;
    if (accessible) SetAccessibleName(field, name);
    const WidgetRow* field_row = table.Find(row.label_for);
    if (field_row != nullptr && field_row->entry_name != nullptr) {
      GtkWidget* list_entry = widgets(field_row->entry_name);
      gtk_widget_add_mnemonic_label(list_entry, label);
      if (accessible) SetAccessibleName(list_entry, name);
    }
  }
}

// The tooltip says what the control does; a screen reader reads the same
// text as its description.  A list takes the focus in its text field, which
// describes itself the same way.
void ExplainControls(const WindowTable& table, const BuiltWidgets& widgets, bool accessible) {
  for (const WidgetRow& row : table) {
    const std::string text = windows::Explanation(table, row.name);
    if (text.empty()) continue;
    GtkWidget* control = widgets(row.name);
    gtk_widget_set_tooltip_text(control, text.c_str());
    if (!accessible) continue;
    g_object_set(gtk_widget_get_accessible(control), "accessible-description", text.c_str(),
                 nullptr);
    if (row.entry_name != nullptr) {
      g_object_set(gtk_widget_get_accessible(widgets(row.entry_name)), "accessible-description",
                   text.c_str(), nullptr);
    }
  }
}

}  // namespace

void AddDialogConventions(GtkWidget* window, const WindowTable& table,
                          const BuiltWidgets& widgets) {
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnDialogKeyPress),
                   const_cast<WindowTable*>(&table));
  SetReadingOrder(table, widgets);
  ShowSavedNumbers(table, widgets);
  // Without accessible objects of the toolkit's own, making stand-ins that
  // nothing reads would cost the start-up for nothing.
  const bool accessible = toolkit::HasAccessibleObjects();
  NameFieldsByTheirLabels(table, widgets, accessible);
  ExplainControls(table, widgets, accessible);
  // Return presses the accept button, and a screen reader says so.
  if (GtkWidget* button = widgets(table.accept_button)) toolkit::MakeDefaultButton(button);
  if (accessible) {
    g_object_set(gtk_widget_get_accessible(window), "accessible-role", ATK_ROLE_DIALOG, nullptr);
  }
}
