// The GTK 3 configuration window's own cases, in the test process under the
// test command's X server: its drop-down lists driven by keys, the clipboard
// and the pointer, and list items chosen as GTK 3 chooses them.  Nothing may
// be logged.  The cases of every front end are in
// tests/gtk_testing/cfg_window_test.cpp.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <vector>

#include "cfg_window_fixture.h"
#include "cfg_window_handle.h"
#include "cfg_window_table.h"
#include "files.h"
#include "gtk_testing.h"
#include "settings_widgets.h"
#include "window_cases.h"

namespace {

using gtk_testing::RunPendingEvents;

// What a save writes where there was no file.
std::string SavedDefaults() { return testkit::Fixture("settings/from_scratch.saved.cfg"); }

// A key pressed and released on the window that holds `widget`, which must
// have the window's focus.
void PressKey(GtkWidget* widget, guint keyval) {
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  GdkDevice* keyboard =
      gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default()));
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          keyval, &keys, &count) &&
        count > 0) {
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    }
    g_free(keys);
    gdk_event_set_device(event, keyboard);
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  RunPendingEvents();
}

// Focus once: focusing an entry selects its text, which the next key replaces.
void TypeText(GtkWidget* widget, const char* text) {
  gtk_widget_grab_focus(widget);
  for (const char* c = text; *c != '\0'; ++c) PressKey(widget, gdk_unicode_to_keyval(*c));
}

// Pastes `text` through the clipboard, as Ctrl+V would.
void Paste(GtkWidget* entry, const char* text) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text, -1);
  g_signal_emit_by_name(entry, "paste-clipboard");
  for (int i = 0; i < 20; ++i) {
    RunPendingEvents();
    g_usleep(5 * 1000);
  }
}

// Every toggle button inside `widget`, internal children included.
void FindToggleButtons(GtkWidget* widget, std::vector<GtkWidget*>& found) {
  if (GTK_IS_TOGGLE_BUTTON(widget)) found.push_back(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  std::pair<std::vector<GtkWidget*>*, int> context{&found, 0};
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        FindToggleButtons(child,
                          *static_cast<std::pair<std::vector<GtkWidget*>*, int>*>(data)->first);
      },
      &context);
}

// A window just built, the current directory a fresh temporary one.
using Gtk3WindowTest = gtk_testing::CfgWindowFixture;

// ---------------------------------------------------------------------------
// Drop-down lists.

std::vector<const char*> ListNames() {
  std::vector<const char*> names;
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.role == windows::Role::kList) names.push_back(row.name);
  }
  return names;
}

class ListTest : public Gtk3WindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  const windows::WidgetRow& row() const { return *windows::kCfgWindow.Find(GetParam()); }
  GtkWidget* combo() const { return widget(row().name); }
  GtkWidget* entry() const { return widget(row().entry_name); }
};

TEST_P(ListTest, HoldsItsItemsAndShowsItemZeroInItsRegisteredEntry) {
  EXPECT_EQ(entry(), gtk_bin_get_child(GTK_BIN(combo())));
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo()));
  ASSERT_EQ(gtk_tree_model_iter_n_children(model, nullptr), row().items.count);
  for (int i = 0; i < row().items.count; ++i) {
    GtkTreeIter iter;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(model, &iter, nullptr, i));
    gchar* text = nullptr;
    gtk_tree_model_get(model, &iter, gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(combo())),
                       &text, -1);
    EXPECT_STREQ(text, row().items.items[i]);
    g_free(text);
  }
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(combo())), 0);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry())), row().items.items[0]);
}

TEST_P(ListTest, TypedAndPastedTextChangeNothing) {
  ShowAndWait();
  TypeText(entry(), "7: x");
  PressKey(entry(), GDK_KEY_BackSpace);
  PressKey(entry(), GDK_KEY_Delete);
  Paste(entry(), "9: pasted");
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry())), row().items.items[0]);
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(combo())), 0);
}

TEST_P(ListTest, ArrowKeysChooseTheNextAndThePreviousItem) {
  ShowAndWait();
  gtk_widget_grab_focus(entry());
  PressKey(entry(), GDK_KEY_Down);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry())), row().items.items[1]);
  PressKey(entry(), GDK_KEY_Up);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry())), row().items.items[0]);
}

TEST_P(ListTest, ArrowButtonIsNoFocusStopOfItsOwn) {
  std::vector<GtkWidget*> buttons;
  FindToggleButtons(combo(), buttons);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_FALSE(gtk_widget_get_can_focus(buttons[0]));
  EXPECT_FALSE(gtk_widget_get_focus_on_click(buttons[0]));
  EXPECT_TRUE(gtk_widget_get_can_focus(entry())) << "the arrow keys reach the list through it";
}

INSTANTIATE_TEST_SUITE_P(EveryList, ListTest, ::testing::ValuesIn(ListNames()),
                         [](const auto& info) { return std::string(info.param); });

// The same keys in a plain entry: the key events of these tests do reach the
// widget they are typed into.
TEST_F(Gtk3WindowTest, PlainEntryTakesTypedAndPastedText) {
  ShowAndWait();
  GtkWidget* entry = widget("edtYSize");
  TypeText(entry, "12");
  Paste(entry, "34");
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "1234");
}

// Tab goes from list to list without stopping on an arrow.
TEST_F(Gtk3WindowTest, TabFromAListGoesToTheNextWidget) {
  ShowAndWait();
  GtkWidget* entry = widget("combo_entry2");
  gtk_widget_grab_focus(entry);
  gtk_widget_child_focus(window_, GTK_DIR_TAB_FORWARD);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_));
  ASSERT_NE(focus, nullptr);
  EXPECT_FALSE(GTK_IS_TOGGLE_BUTTON(focus) && gtk_widget_is_ancestor(focus, widget("cmbQuality")))
      << "the focus stopped on the arrow";
  EXPECT_NE(focus, entry);
}

// ---------------------------------------------------------------------------
// Load and save through the widgets.

TEST_F(Gtk3WindowTest, ChosenItemsAreSavedAsTheirPositions) {
  LoadConfig();
  gtk_combo_box_set_active(GTK_COMBO_BOX(widget("cmbOffscreen")), 1);
  gtk_combo_box_set_active(GTK_COMBO_BOX(widget("cmbFilter")), 6);
  ASSERT_TRUE(SaveConfig().saved);
  const std::string defaults = SavedDefaults();
  EXPECT_EQ(SavedFile(),
            testkit::WithEntryValue(testkit::WithEntryValue(defaults, "OffscreenDrawing", "1"),
                                    "TexFilter", "6"));
}

TEST_F(Gtk3WindowTest, ItemChosenWithTheKeyboardIsSavedAsItsPosition) {
  LoadConfig();
  ShowAndWait();
  gtk_widget_grab_focus(widget("combo_entry5"));
  PressKey(widget("combo_entry5"), GDK_KEY_Down);
  PressKey(widget("combo_entry5"), GDK_KEY_Down);
  EXPECT_EQ(state("combo_entry5"), "3: Gfx card & soft - slow");
  ASSERT_TRUE(SaveConfig().saved);
  EXPECT_EQ(SavedFile(), testkit::WithEntryValue(SavedDefaults(), "FrameTextures", "3"));
}

}  // namespace
