#include "number_fields.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <optional>
#include <string>

#include "entry_text.h"

namespace {

const settings::SettingRow& SettingOf(gpointer data) {
  return *static_cast<const settings::SettingRow*>(data);
}

std::size_t MaxLength(GtkWidget* entry) {
  return static_cast<std::size_t>(std::max(gtk_entry_get_max_length(GTK_ENTRY(entry)), 0));
}

// The byte where character `offset` of `text` begins; GTK counts characters.
std::size_t ByteOffset(const gchar* text, gint offset) {
  return static_cast<std::size_t>(g_utf8_offset_to_pointer(text, offset) - text);
}

// Whether `inserted` may take the place of the selection, or go in at the
// cursor where nothing is selected, as typing and pasting put it.  Checked
// before GTK removes the selection, so that a refused text leaves the field
// as it was.
bool TakesInPlaceOfSelection(GtkWidget* entry, const settings::SettingRow& setting,
                             const std::string& inserted) {
  std::string text = gtk_entry_get_text(GTK_ENTRY(entry));
  gint start = 0, end = 0;
  if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end)) {
    start = end = gtk_editable_get_position(GTK_EDITABLE(entry));
  }
  const std::size_t from = ByteOffset(text.c_str(), start);
  text.erase(from, ByteOffset(text.c_str(), end) - from);
  return settings::TakesInsertion(setting, text, from, inserted, MaxLength(entry));
}

// What reaches the field in any other way: an input method's text, a drop,
// the middle button's paste.
void OnInsertText(GtkEditable* editable, const gchar* text, gint length, gint* position,
                  gpointer setting) {
  const gchar* shown = gtk_entry_get_text(GTK_ENTRY(editable));
  const std::string inserted = length < 0 ? std::string(text) : std::string(text, length);
  if (settings::TakesInsertion(SettingOf(setting), shown, ByteOffset(shown, *position), inserted,
                               MaxLength(GTK_WIDGET(editable)))) {
    return;
  }
  gtk_widget_error_bell(GTK_WIDGET(editable));
  g_signal_stop_emission_by_name(editable, "insert-text");
}

// Steps by the arrow keys of the main block and of the keypad.
int StepsOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return 1;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return -1;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return 10;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return -10;
    default:
      return 0;
  }
}

void Step(GtkWidget* entry, const settings::SettingRow& setting, int steps) {
  const std::optional<std::string> stepped = settings::SteppedEntryText(
      setting, gtk_entry_get_text(GTK_ENTRY(entry)), steps, MaxLength(entry));
  if (!stepped) {
    gtk_widget_error_bell(entry);
    return;
  }
  SetNumberFieldText(entry, stepped->c_str());
  gtk_editable_set_position(GTK_EDITABLE(entry), -1);
}

// Before the field's own handler, which would remove the selection before it
// inserts the typed character.
gboolean OnKeyPress(GtkWidget* entry, GdkEventKey* event, gpointer setting) {
  if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
  if (const int steps = StepsOf(event->keyval)) {
    Step(entry, SettingOf(setting), steps);
    // The key never moves the focus, as it does from other widgets.
    return TRUE;
  }
  const gunichar typed = gdk_keyval_to_unicode(event->keyval);
  if (typed == 0 || g_unichar_iscntrl(typed)) return FALSE;
  gchar utf8[6];
  const std::string inserted(utf8, g_unichar_to_utf8(typed, utf8));
  if (TakesInPlaceOfSelection(entry, SettingOf(setting), inserted)) return FALSE;
  gtk_widget_error_bell(entry);
  return TRUE;
}

struct PasteRequest {
  GtkWidget* entry;
  const settings::SettingRow* setting;
};

// Pastes as the field itself would, once the text is known to fit.
void OnClipboardText(GtkClipboard* /*clipboard*/, const gchar* text, gpointer data) {
  auto* request = static_cast<PasteRequest*>(data);
  GtkWidget* entry = request->entry;
  if (text != nullptr && gtk_widget_get_parent(entry) != nullptr) {
    if (TakesInPlaceOfSelection(entry, *request->setting, text)) {
      GtkEditable* editable = GTK_EDITABLE(entry);
      gtk_editable_delete_selection(editable);
      gint position = gtk_editable_get_position(editable);
      gtk_editable_insert_text(editable, text, -1, &position);
      gtk_editable_set_position(editable, position);
    } else {
      gtk_widget_error_bell(entry);
    }
  }
  g_object_unref(entry);
  delete request;
}

void OnPasteClipboard(GtkEntry* entry, gpointer setting) {
  g_signal_stop_emission_by_name(entry, "paste-clipboard");
  GtkClipboard* clipboard = gtk_widget_get_clipboard(GTK_WIDGET(entry), GDK_SELECTION_CLIPBOARD);
  g_object_ref(entry);
  gtk_clipboard_request_text(clipboard, OnClipboardText,
                             new PasteRequest{GTK_WIDGET(entry), &SettingOf(setting)});
}

}  // namespace

void TakeOnlyNumbers(GtkWidget* entry, const settings::SettingRow& setting) {
  gpointer data = const_cast<settings::SettingRow*>(&setting);
  g_signal_connect(entry, "insert-text", G_CALLBACK(OnInsertText), data);
  g_signal_connect(entry, "key-press-event", G_CALLBACK(OnKeyPress), data);
  g_signal_connect(entry, "paste-clipboard", G_CALLBACK(OnPasteClipboard), data);
}

void SetNumberFieldText(GtkWidget* entry, const char* text) {
  const auto handler = reinterpret_cast<gpointer>(OnInsertText);
  const guint blocked =
      g_signal_handlers_block_matched(entry, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, handler, nullptr);
  gtk_entry_set_text(GTK_ENTRY(entry), text);
  if (blocked > 0) {
    g_signal_handlers_unblock_matched(entry, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, handler, nullptr);
  }
}
