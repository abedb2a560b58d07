// GTK 2's calls of the window builder.
#include <dlfcn.h>
#include <gdk/gdkkeysyms.h>

#include "toolkit.h"

namespace {

// GTK 2 draws a default button inside a wider frame, which themes paint
// their own ways; only its accessible tells that it is the default.  ATK's
// calls are found at run time, as below.
constexpr char kDefaultMark[] = "cfg-default-button";
AtkStateSet* (*plain_button_states)(AtkObject*) = nullptr;
gboolean (*add_state)(AtkStateSet*, AtkStateType) = nullptr;

AtkStateSet* StatesWithDefault(AtkObject* accessible) {
  AtkStateSet* states = plain_button_states(accessible);
  if (states != nullptr && g_object_get_data(G_OBJECT(accessible), kDefaultMark) != nullptr) {
    add_state(states, ATK_STATE_DEFAULT);
  }
  return states;
}

}  // namespace

namespace toolkit {

namespace {

// The character GTK would choose itself for hidden text, given at once:
// otherwise each entry finds it again, by laying out candidates in its font,
// whenever its style is looked up.
GtkWidget* WithInvisibleChar(GtkWidget* entry) {
  gtk_entry_set_invisible_char(GTK_ENTRY(entry), 0x25CF);
  return entry;
}

// The keys of a GTK 3 drop-down list whose field takes no typing: Page Up
// and Page Down choose the first and the last item, and Space, which the
// GTK 2 list takes to open its pop-up, does nothing.  Up, Down and
// Alt+Down the two have in common.
gboolean OnListKeyPress(GtkWidget* /*entry*/, GdkEventKey* event, gpointer list) {
  if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
  GtkList* items = GTK_LIST(GTK_COMBO(list)->list);
  switch (event->keyval) {
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return TRUE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      gtk_list_select_item(items, 0);
      return TRUE;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      gtk_list_select_item(items, static_cast<gint>(g_list_length(items->children)) - 1);
      return TRUE;
    default:
      return FALSE;
  }
}

// A field that takes no typing shows no caret.  GTK 2 draws one in any
// focused entry; the entry keeps whether to draw it in a field of its own,
// set before every drawing.
gboolean HideCaret(GtkWidget* entry, GdkEventExpose* /*event*/, gpointer /*data*/) {
  GTK_ENTRY(entry)->cursor_visible = FALSE;
  return FALSE;
}

// A label's access key reaches the list, which cannot take the focus itself.
gboolean FocusListEntry(GtkWidget* list, gboolean /*group_cycling*/, gpointer /*data*/) {
  gtk_widget_grab_focus(GTK_COMBO(list)->entry);
  return TRUE;
}

// What gail tells of the text field's focus, told of the list instead.  The
// list's accessible is asked for here, not when the field's is made: gail
// makes the field's while it makes the list's, and asking for the list's
// then would make a second one.
void TellFocusOfList(AtkObject* /*entry*/, gboolean focus_in, gpointer list) {
  g_signal_emit_by_name(gtk_widget_get_accessible(GTK_WIDGET(list)), "state-change::focused",
                        "focused", focus_in);
}

}  // namespace

GtkWidget* NewEntry(int max_length) {
  return WithInvisibleChar(max_length > 0 ? gtk_entry_new_with_max_length(max_length)
                                          : gtk_entry_new());
}

GtkWidget* NewList() {
  GtkWidget* list = gtk_combo_new();
  WithInvisibleChar(GTK_COMBO(list)->entry);
  g_signal_connect(list, "mnemonic-activate", G_CALLBACK(FocusListEntry), nullptr);
  return list;
}

GtkWidget* FillList(GtkWidget* list, const settings::ItemList& items) {
  // The list holds only its own items, and refuses any other text by taking
  // over the pointer and keyboard until it is corrected; hence a field that
  // takes no typing at all.
  gtk_combo_set_value_in_list(GTK_COMBO(list), TRUE, FALSE);
  gtk_combo_set_use_arrows_always(GTK_COMBO(list), TRUE);
  GList* strings = nullptr;
  for (const char* item : items) strings = g_list_append(strings, const_cast<char*>(item));
  gtk_combo_set_popdown_strings(GTK_COMBO(list), strings);
  g_list_free(strings);

  GtkWidget* entry = GTK_COMBO(list)->entry;
  g_signal_connect(entry, "key-press-event", G_CALLBACK(OnListKeyPress), list);
  g_signal_connect(entry, "expose-event", G_CALLBACK(HideCaret), nullptr);
  gtk_widget_show(entry);
  gtk_entry_set_text(GTK_ENTRY(entry), items.items[0]);
  return entry;
}

void PutWidget(GtkWidget* parent, GtkWidget* widget, const windows::Box& box) {
  gtk_widget_set_usize(widget, box.width, box.height);
  gtk_widget_show(widget);
  // GTK 2 allocates a shown child at once when its position is set, before it
  // has its size; a drop-down list then gives its parts negative widths.  Set
  // before the widget has a parent, the position only waits for the layout.
  gtk_widget_set_uposition(widget, box.x, box.y);
  gtk_fixed_put(GTK_FIXED(parent), widget, box.x, box.y);
}

// GTK 2 draws every child inside its box.
void DrawChildrenInOrder(GtkWidget* /*area*/, GList* children) { g_list_free(children); }

// GTK 2 has them only with an accessibility module, which it loads when the
// desktop asks for one (GTK_MODULES); without one, ATK hands out stand-ins
// and knows no toolkit.  ATK, loaded with GTK, is asked at run time: in the
// program's own list of libraries it would be searched in every symbol
// lookup of the start-up.
bool HasAccessibleObjects() {
  const auto toolkit_name = reinterpret_cast<decltype(&atk_get_toolkit_name)>(
      ::dlsym(RTLD_DEFAULT, "atk_get_toolkit_name"));
  return toolkit_name != nullptr && toolkit_name() != nullptr;
}

void MakeDefaultButton(GtkWidget* button) {
  if (!HasAccessibleObjects()) return;
  add_state =
      reinterpret_cast<decltype(add_state)>(::dlsym(RTLD_DEFAULT, "atk_state_set_add_state"));
  if (add_state == nullptr) return;
  AtkObject* accessible = gtk_widget_get_accessible(button);
  // Every button's accessible is of one class; its states gain the default
  // where the mark is.
  AtkObjectClass* type = ATK_OBJECT_GET_CLASS(accessible);
  if (type->ref_state_set != StatesWithDefault) {
    if (plain_button_states != nullptr) return;  // another class took the place
    plain_button_states = type->ref_state_set;
    type->ref_state_set = StatesWithDefault;
  }
  g_object_set_data(G_OBJECT(accessible), kDefaultMark, GINT_TO_POINTER(1));
}

// The list takes the focus in its text field, and gail's focus tracker
// reports the list, which has the name, the role and the chosen item.  Gail
// tells of the field's own focus change as the list's too, but only once the
// tracker has met the field: at the field's first focus, a screen reader
// hears the field, then the list.  The field's focus handler, which gail adds
// with no data, gives way to one that tells of the list from the first focus
// on.
void AnnounceFocusAsList(AtkObject* entry, GtkWidget* list) {
  const guint focus_event = g_signal_lookup("focus-event", G_OBJECT_TYPE(entry));
  if (focus_event == 0) return;
  g_signal_handlers_block_matched(
      entry, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), focus_event, 0,
      nullptr, nullptr, nullptr);
  g_signal_connect_object(entry, "focus-event", G_CALLBACK(TellFocusOfList), list, GConnectFlags{});
}

}  // namespace toolkit
