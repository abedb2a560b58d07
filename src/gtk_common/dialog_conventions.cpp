#include "dialog_conventions.h"

#include <gdk/gdkkeysyms.h>

#include <string>
#include <utility>
#include <vector>

#include "control_help.h"
#include "entry_text.h"
#include "number_fields.h"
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
  if (shown != text) SetNumberFieldText(entry, shown.c_str());
  return FALSE;
}

void ShowSavedNumbers(const WindowTable& table, const BuiltWidgets& widgets) {
  for (const WidgetRow& row : table) {
    if (row.role != Role::kEntry) continue;
    const settings::SettingRow* setting = settings::SettingOfWidget(row.name);
    if (setting == nullptr || setting->kind != settings::WidgetKind::kEntry) continue;
    g_signal_connect(widgets(row.name), "focus-out-event", G_CALLBACK(OnNumberFieldFocusOut),
                     const_cast<settings::SettingRow*>(setting));
    TakeOnlyNumbers(widgets(row.name), *setting);
  }
}

// A label's mnemonic widget is what GTK turns into the label-for and
// labelled-by relations.  A list takes the focus in its text field, which
// gets the same relation.
void TieLabelsToFields(const WindowTable& table, const BuiltWidgets& widgets) {
  for (const WidgetRow& row : table) {
    if (row.label_for == nullptr) continue;
    GtkWidget* label = widgets(row.name);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), widgets(row.label_for));
    const WidgetRow* field_row = table.Find(row.label_for);
    if (field_row != nullptr && field_row->entry_name != nullptr) {
      gtk_widget_add_mnemonic_label(widgets(field_row->entry_name), label);
    }
  }
}

// The tooltip says what the control does; a screen reader reads the same
// text as its description (set with the names, below).
void ExplainControls(const WindowTable& table, const BuiltWidgets& widgets) {
  for (const WidgetRow& row : table) {
    const std::string text = windows::Explanation(table, row.name);
    if (!text.empty()) gtk_widget_set_tooltip_text(widgets(row.name), text.c_str());
  }
}

// What a widget's accessible is to say of it beyond what the toolkit says,
// given to the accessible when the toolkit makes it (below).
struct AccessibleText {
  const WindowTable* table;
  const char* name = nullptr;               // its label's text, or the help's longer name
  const char* explained_control = nullptr;  // the row whose explanation describes it
  bool dialog = false;
  // The list whose text field this is: the field's focus is told as the
  // list's (toolkit::AnnounceFocusAsList).
  GtkWidget* list = nullptr;
};

constexpr char kAccessibleText[] = "cfg-accessible-text";

void FreeAccessibleText(gpointer text) { delete static_cast<AccessibleText*>(text); }

AccessibleText& AccessibleTextOf(GtkWidget* widget, const WindowTable& table) {
  auto* text = static_cast<AccessibleText*>(g_object_get_data(G_OBJECT(widget), kAccessibleText));
  if (text == nullptr) {
    text = new AccessibleText{&table};
    g_object_set_data_full(G_OBJECT(widget), kAccessibleText, text, FreeAccessibleText);
  }
  return *text;
}

// The accessible's own properties, rather than ATK's calls: the program then
// does not link ATK itself, whose symbols would be searched in every symbol
// lookup of the start-up.
void GiveText(AtkObject* accessible, const AccessibleText& text) {
  if (text.name != nullptr) g_object_set(accessible, "accessible-name", text.name, nullptr);
  if (text.explained_control != nullptr) {
    const std::string description = windows::Explanation(*text.table, text.explained_control);
    if (!description.empty()) {
      g_object_set(accessible, "accessible-description", description.c_str(), nullptr);
    }
  }
  if (text.dialog) g_object_set(accessible, "accessible-role", ATK_ROLE_DIALOG, nullptr);
  if (text.list != nullptr) toolkit::AnnounceFocusAsList(accessible, text.list);
}

// Each widget class's own way to make its accessible, for the classes whose
// `get_accessible` is replaced by AccessibleWithText; a class made after its
// parent was replaced inherits the replacement and finds its parent's here.
using GetAccessible = AtkObject* (*)(GtkWidget*);
std::vector<std::pair<GType, GetAccessible>>& OwnWays() {
  static std::vector<std::pair<GType, GetAccessible>> ways;
  return ways;
}

GetAccessible OwnWayOf(GType type) {
  for (; type != 0; type = g_type_parent(type)) {
    for (const auto& [owner, way] : OwnWays()) {
      if (owner == type) return way;
    }
  }
  return nullptr;
}

AtkObject* AccessibleWithText(GtkWidget* widget) {
  AtkObject* accessible = OwnWayOf(G_OBJECT_TYPE(widget))(widget);
  auto* text = static_cast<AccessibleText*>(g_object_steal_data(G_OBJECT(widget), kAccessibleText));
  if (text != nullptr) {
    GiveText(accessible, *text);
    delete text;
  }
  return accessible;
}

void GiveTextWhenMade(GtkWidget* widget) {
  GtkWidgetClass* type = GTK_WIDGET_GET_CLASS(widget);
  if (type->get_accessible == AccessibleWithText) return;
  OwnWays().emplace_back(G_TYPE_FROM_CLASS(type), type->get_accessible);
  type->get_accessible = AccessibleWithText;
}

// Neither toolkit names a field by its label, so the field, and a list's
// text field, get the label's text (or the longer name the help table gives)
// as their name, and every control the tooltip's text as its description;
// the window is a dialog.  Given when the toolkit makes each accessible,
// which it does when an assistive technology first asks for it: making all
// of them once the window is shown cost GTK 3's start-up 4.4 M instructions,
// 2 %, whether anything read them or not.  The program itself makes none
// before the window is shown, with the numbers and items the load put in:
// accessible objects made before would tell screen readers of every one of
// them, GTK 2's lists first among them, as if each had just changed.
void MakeAccessible(GtkWidget* window, const WindowTable& table, const BuiltWidgets& widgets) {
  for (const WidgetRow& row : table) {
    if (row.label_for == nullptr) continue;
    const windows::ControlHelp* help = windows::HelpOf(table, row.label_for);
    const char* name =
        help != nullptr && help->spoken_name != nullptr ? help->spoken_name : row.text;
    AccessibleTextOf(widgets(row.label_for), table).name = name;
    const WidgetRow* field_row = table.Find(row.label_for);
    if (field_row != nullptr && field_row->entry_name != nullptr) {
      AccessibleTextOf(widgets(field_row->entry_name), table).name = name;
    }
  }
  // A list takes the focus in its text field, which describes itself the
  // same way.
  for (const WidgetRow& row : table) {
    if (windows::HelpOf(table, row.name) == nullptr) continue;
    AccessibleTextOf(widgets(row.name), table).explained_control = row.name;
    if (row.entry_name != nullptr) {
      AccessibleTextOf(widgets(row.entry_name), table).explained_control = row.name;
    }
  }
  for (const WidgetRow& row : table) {
    if (row.role == Role::kList)
      AccessibleTextOf(widgets(row.entry_name), table).list = widgets(row.name);
  }
  AccessibleTextOf(window, table).dialog = true;
  GiveTextWhenMade(window);
  for (const WidgetRow& row : table) {
    GtkWidget* widget = widgets(row.name);
    if (widget != nullptr) GiveTextWhenMade(widget);
    if (row.entry_name != nullptr && widgets(row.entry_name) != nullptr) {
      GiveTextWhenMade(widgets(row.entry_name));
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
  TieLabelsToFields(table, widgets);
  ExplainControls(table, widgets);
  // Without accessible objects of the toolkit's own, making stand-ins that
  // nothing reads would cost the start-up for nothing.  Before the default
  // button's, which GTK 2 makes at once.
  if (toolkit::HasAccessibleObjects()) MakeAccessible(window, table, widgets);
  // Return presses the accept button, and a screen reader says so.
  if (GtkWidget* button = widgets(table.accept_button)) toolkit::MakeDefaultButton(button);
}
