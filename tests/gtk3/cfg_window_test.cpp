// The GTK 3 windows as built in this process under the test command's X
// server: the registry, the drop-down lists, the load and the save through the
// real widgets, the handlers and the error dialog.  Nothing may be logged.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "about_window.h"
#include "about_window_table.h"
#include "cfg_window.h"
#include "cfg_window_fixture.h"
#include "cfg_window_handle.h"
#include "cfg_window_table.h"
#include "files.h"
#include "gtk3_test_support.h"
#include "gtk_testing.h"
#include "settings_widgets.h"
#include "window_cases.h"

namespace {

namespace fs = std::filesystem;
using gtk_testing::Registered;
using gtk_testing::RunPendingEvents;

// What a save writes where there was no file.
std::string SavedDefaults() { return testkit::Fixture("settings/from_scratch.saved.cfg"); }

// Gives the exact GType rather than a base class, because the tests compare it with G_OBJECT_TYPE
// by equality. A radio button derives from a check button, so an is-a test would let one pass for
// the other.
GType TypeOf(windows::Role role) {
  using windows::Role;
  switch (role) {
    case Role::kWindow:
      return GTK_TYPE_WINDOW;
    case Role::kFixedArea:
      return GTK_TYPE_FIXED;
    case Role::kFrame:
      return GTK_TYPE_FRAME;
    case Role::kLabel:
      return GTK_TYPE_LABEL;
    case Role::kButton:
      return GTK_TYPE_BUTTON;
    case Role::kEntry:
      return GTK_TYPE_ENTRY;
    case Role::kList:
      return GTK_TYPE_COMBO_BOX_TEXT;
    case Role::kCheck:
      return GTK_TYPE_CHECK_BUTTON;
    case Role::kRadio:
      return GTK_TYPE_RADIO_BUTTON;
  }
  // Reached only by a value outside the enumeration. No live object has this type, so the
  // comparison then fails.
  return G_TYPE_INVALID;
}

// What the user sees in a widget: an entry's or a list's text, or "on"/"off".
std::string StateOf(GtkWidget* window, const char* name) {
  // `name` may be that of a list or of the entry inside it. Both lead to the same text, since a
  // list is replaced by its child before the text is read.
  GtkWidget* widget = Registered(window, name);
  // A missing name yields a marker string instead of a crash, so the comparison in the calling
  // test fails and prints the name.
  if (widget == nullptr) return "<no widget " + std::string(name) + ">";
  // Covers check and radio buttons alike, as both derive from GtkToggleButton. The last line takes
  // whatever is left for an entry.
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) ? "on" : "off";
  }
  if (GTK_IS_COMBO_BOX(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
  return gtk_entry_get_text(GTK_ENTRY(widget));
}

// A key pressed and released on the window that holds `widget`, which must
// have the window's focus.
void PressKey(GtkWidget* widget, guint keyval) {
  // The event goes to the toplevel, and GTK hands it on to the widget that has the focus. `widget`
  // therefore only selects the window, which must be realized already, or there is no GdkWindow to
  // send to. Tests call ShowAndWait first for this reason.
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  GdkDevice* keyboard =
      gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default()));
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference on the event's window, so the event needs one of its own.
    // Without it each key would take a reference away from the live window.
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          keyval, &keys, &count) &&
        count > 0) {
      // GTK looks up key bindings by translating the hardware code, so the keyval alone would not
      // trigger keys such as Down or BackSpace. If the keymap has no key for the value, the code
      // stays 0.
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    }
    g_free(keys);
    // An event made by hand has no device, and GTK asks for it when it dispatches the event and
    // checks for grabs.
    gdk_event_set_device(event, keyboard);
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  RunPendingEvents();
}

// Focus once: focusing an entry selects its text, which the next key replaces.
void TypeText(GtkWidget* widget, const char* text) {
  gtk_widget_grab_focus(widget);
  // Goes byte by byte and treats each byte as a code point, so `text` must be plain ASCII.
  for (const char* c = text; *c != '\0'; ++c) PressKey(widget, gdk_unicode_to_keyval(*c));
}

// Pastes `text` through the clipboard, as Ctrl+V would.
void Paste(GtkWidget* entry, const char* text) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text, -1);
  // The action signal that GTK binds to Ctrl+V. It only starts the paste; the text arrives later
  // through the main loop.
  g_signal_emit_by_name(entry, "paste-clipboard");
  // Waits a fixed time, 20 rounds of 5 ms or about 100 ms, while handling events. A list that
  // refuses the paste shows no change that could be waited for, so there is no condition to end
  // on.
  for (int i = 0; i < 20; ++i) {
    RunPendingEvents();
    g_usleep(5 * 1000);
  }
}

// Every toggle button inside `widget`, internal children included.
void FindToggleButtons(GtkWidget* widget, std::vector<GtkWidget*>& found) {
  // A match is recorded before its own children are searched, so the result is in parent-first
  // order.
  if (GTK_IS_TOGGLE_BUTTON(widget)) found.push_back(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  std::pair<std::vector<GtkWidget*>*, int> context{&found, 0};
  // gtk_container_forall also visits internal children, which gtk_container_foreach leaves out.
  // The arrow button of a list is such a child. The call returns only after the last child, so the
  // context can live on the stack.
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        FindToggleButtons(child,
                          *static_cast<std::pair<std::vector<GtkWidget*>*, int>*>(data)->first);
      },
      &context);
}

// ---------------------------------------------------------------------------
// A window just built, the current directory a fresh temporary one.

class Gtk3WindowTest : public gtk_testing::CfgWindowFixture {
 protected:
  std::string state(const char* name) const { return StateOf(window_, name); }
};

// ---------------------------------------------------------------------------
// The registry.

TEST_F(Gtk3WindowTest, EveryRowIsRegisteredAsAWidgetOfItsRoleInItsParent) {
  EXPECT_EQ(widget("CfgWnd"), window_);
  // Walks the table rather than a list of names kept here, so a row added to the table is checked
  // without a change to this test.
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    SCOPED_TRACE(row.name);
    GtkWidget* found = widget(row.name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(G_OBJECT_TYPE(found), TypeOf(row.role)) << G_OBJECT_TYPE_NAME(found);
    // A row without a parent is the window itself: its text is the title, and the checks on parent
    // and visibility below do not apply to it.
    if (row.parent == nullptr) {
      EXPECT_FALSE(gtk_widget_get_visible(found)) << "the builder returns the window unshown";
      EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(found)), row.text);
      continue;
    }
    EXPECT_EQ(gtk_widget_get_parent(found), widget(row.parent));
    EXPECT_TRUE(gtk_widget_get_visible(found));
    // The registry holds a reference of its own besides the parent's.
    EXPECT_GE(G_OBJECT(found)->ref_count, 2u);
    // Nothing to compare for a row without text, such as one for an empty entry. The branches
    // below take any row with text that is neither frame nor button for a label.
    if (row.text == nullptr) continue;
    if (GTK_IS_FRAME(found)) {
      EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(found)), row.text);
    } else if (GTK_IS_BUTTON(found)) {
      // With its access key marked, where it has one.
      EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(found)), windows::MnemonicText(row));
    } else {
      EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(found)), row.text);
      const bool right = row.justify == windows::Justify::kRight;
      EXPECT_EQ(gtk_label_get_justify(GTK_LABEL(found)),
                right ? GTK_JUSTIFY_RIGHT : GTK_JUSTIFY_LEFT);
    }
  }
}

// Lookup must be exact: `combo_entry2` is registered, but `Combo_entry2` with a capital must find
// nothing, and neither must the empty name or a name that belongs to the About window.
TEST_F(Gtk3WindowTest, NamesOfTheOtherWindowAndNearMissesAreNotRegistered) {
  for (const char* name : {"bntAClose", "AboutWnd", "fixed8", "btnsave", "Combo_entry2",
                           "combo_entry1", "chkFix18", ""}) {
    EXPECT_EQ(widget(name), nullptr) << name;
  }
}

// The table holds no row for these window properties, so they are checked here with their values
// written out.
TEST_F(Gtk3WindowTest, WindowIsAModalCentredFixedSizeDialogHoldingOnlyFixed1) {
  EXPECT_EQ(gtk_bin_get_child(GTK_BIN(window_)), widget("fixed1"));
  GtkWindow* window = GTK_WINDOW(window_);
  EXPECT_EQ(gtk_container_get_border_width(GTK_CONTAINER(window_)), 8u);
  EXPECT_TRUE(gtk_window_get_modal(window));
  EXPECT_FALSE(gtk_window_get_resizable(window));
  EXPECT_EQ(gtk_window_get_type_hint(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  GtkWindowPosition position;
  // GTK has no getter function for the position, so it is read as a property. The null pointer
  // ends the argument list.
  g_object_get(window_, "window-position", &position, nullptr);
  EXPECT_EQ(position, GTK_WIN_POS_CENTER);
}

// Checks both ends of ownership: the registry alone can keep a widget alive, and nothing outlives
// the window.
TEST_F(Gtk3WindowTest, RegistryKeepsWidgetsAliveUntilTheWindowGoes) {
  std::vector<gpointer> watched;
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    watched.push_back(widget(row.name));
    // A list's entry has a registry name of its own but no table row, so it is added from the
    // list's row.
    if (row.entry_name != nullptr) watched.push_back(widget(row.entry_name));
  }
  // GObject sets each slot to null when its object goes. It keeps the slot's address, so this must
  // wait until the vector is complete: a later push_back could move the slots. The loop variable
  // must be a reference for the same reason.
  for (gpointer& object : watched) g_object_add_weak_pointer(G_OBJECT(object), &object);

  // Taken out of its container, a widget lives on in the registry.
  GtkWidget* label = widget("label7");
  // Drops the reference held by the parent. The label survives this only through the registry's
  // reference, and the type check then reads a live object.
  gtk_container_remove(GTK_CONTAINER(widget("fixed3")), label);
  EXPECT_TRUE(GTK_IS_LABEL(widget("label7")));

  // The window holds no reference on itself, so destroying it frees it and
  // with it every reference the registry held.
  DestroyQuietly();
  for (std::size_t i = 0; i < watched.size(); ++i) EXPECT_EQ(watched[i], nullptr) << "object " << i;
}

// Runs before any load, so this is the state given by the builder alone. Radio buttons have a role
// of their own and are skipped by the loop; the two are checked by name after it.
TEST_F(Gtk3WindowTest, AsBuiltEntriesAreEmptyAndEveryButtonIsOffButLimitManual) {
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.role == windows::Role::kEntry) {
      EXPECT_EQ(state(row.name), "") << row.name;
    } else if (row.role == windows::Role::kCheck) {
      EXPECT_EQ(state(row.name), "off") << row.name;
    }
  }
  EXPECT_EQ(state("rdbLimMan"), "on");
  EXPECT_EQ(state("rdbLimAuto"), "off");
  EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(widget("edtXSize"))), 5);
  // In GTK a maximum length of 0 means no limit, so this entry accepts text of any length while
  // the one above stops at 5 characters.
  EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(widget("edtYSize"))), 0);
}

// ---------------------------------------------------------------------------
// Drop-down lists.

std::vector<const char*> ListNames() {
  // Supplies the parameters of ListTest, so a list added to the table goes through each of its
  // cases.
  std::vector<const char*> names;
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.role == windows::Role::kList) names.push_back(row.name);
  }
  return names;
}

class ListTest : public Gtk3WindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The result of Find is dereferenced unchecked. That holds because the parameters come from
  // ListNames, which reads the same table.
  const windows::WidgetRow& row() const { return *windows::kCfgWindow.Find(GetParam()); }
  GtkWidget* combo() const { return widget(row().name); }
  GtkWidget* entry() const { return widget(row().entry_name); }
};

TEST_P(ListTest, HoldsItsItemsAndShowsItemZeroInItsRegisteredEntry) {
  EXPECT_EQ(entry(), gtk_bin_get_child(GTK_BIN(combo())));
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo()));
  // Must be an ASSERT: the loop below indexes the model and the table by the same number, which
  // needs equal counts. A null iterator asks for the number of top-level rows.
  ASSERT_EQ(gtk_tree_model_iter_n_children(model, nullptr), row().items.count);
  for (int i = 0; i < row().items.count; ++i) {
    GtkTreeIter iter;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(model, &iter, nullptr, i));
    gchar* text = nullptr;
    // Returns a copy of the string, which is freed at the end of each round. The column is asked
    // of the list, since it is the one its entry shows.
    gtk_tree_model_get(model, &iter, gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(combo())),
                       &text, -1);
    EXPECT_STREQ(text, row().items.items[i]);
    g_free(text);
  }
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(combo())), 0);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry())), row().items.items[0]);
}

// Tries each way of changing the text: typing over the selection, deleting in both directions and
// pasting. Both the text and the active item must stay, because a changed text alone could leave
// the list without an active item.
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
  // Key events need a realized window and a focused entry, so showing and focusing come before the
  // first key.
  ShowAndWait();
  gtk_widget_grab_focus(entry());
  // Starts from item 0, the state as built, so Down must give item 1 and Up must return to item 0.
  // Each list therefore needs at least two items.
  PressKey(entry(), GDK_KEY_Down);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry())), row().items.items[1]);
  PressKey(entry(), GDK_KEY_Up);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry())), row().items.items[0]);
}

TEST_P(ListTest, ArrowButtonIsNoFocusStopOfItsOwn) {
  std::vector<GtkWidget*> buttons;
  FindToggleButtons(combo(), buttons);
  // Exactly one button must be found before it is indexed. None would mean that the search no
  // longer reaches the internal children.
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_FALSE(gtk_widget_get_can_focus(buttons[0]));
  EXPECT_FALSE(gtk_widget_get_focus_on_click(buttons[0]));
  EXPECT_TRUE(gtk_widget_get_can_focus(entry())) << "the arrow keys reach the list through it";
}

// The list's name becomes the end of the test's name, so it must be unique and consist of
// characters that Google Test accepts there.
INSTANTIATE_TEST_SUITE_P(EveryList, ListTest, ::testing::ValuesIn(ListNames()),
                         [](const auto& info) { return std::string(info.param); });

// The same keys in a plain entry: the key events of these tests do reach the
// widget they are typed into.
TEST_F(Gtk3WindowTest, PlainEntryTakesTypedAndPastedText) {
  ShowAndWait();
  GtkWidget* entry = widget("edtYSize");
  TypeText(entry, "12");
  // The entry is not focused again before the paste. Focusing would select the typed "12", and the
  // paste would replace it and leave "34" instead of "1234".
  Paste(entry, "34");
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "1234");
}

// Tab goes from list to list without stopping on an arrow.
TEST_F(Gtk3WindowTest, TabFromAListGoesToTheNextWidget) {
  ShowAndWait();
  GtkWidget* entry = widget("combo_entry2");
  gtk_widget_grab_focus(entry);
  // Moves the focus within the toplevel as the Tab key does, without sending a key event.
  gtk_widget_child_focus(window_, GTK_DIR_TAB_FORWARD);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_));
  ASSERT_NE(focus, nullptr);
  // A toggle button elsewhere in the window may rightly be the next stop, so only one inside this
  // list counts as its arrow.
  EXPECT_FALSE(GTK_IS_TOGGLE_BUTTON(focus) && gtk_widget_is_ancestor(focus, widget("cmbQuality")))
      << "the focus stopped on the arrow";
  EXPECT_NE(focus, entry);
}

// ---------------------------------------------------------------------------
// Load and save through the widgets.

// The shared cases of tests/testkit/window_cases.cpp, through the widgets.
class Gtk3Window : public testkit::WindowUnderTest {
 public:
  Gtk3Window() : widgets_(built_.window()) {}

  void Load() override { LoadConfig(); }
  settings::SaveStatus Save() override { return SaveConfig(); }
  const settings::WidgetAccess& Widgets() const override { return widgets_; }
  void Edit(const std::string& name, const std::string& state) override {
    GtkWidget* widget = Registered(built_.window(), name.c_str());
    // A fatal assertion leaves only this function, not the calling test, which goes on with the
    // widget unedited and the failure recorded.
    ASSERT_NE(widget, nullptr) << name;
    if (GTK_IS_TOGGLE_BUTTON(widget)) {
      // Any state other than "on" switches the button off. The two words match those that StateOf
      // returns.
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), state == "on");
    } else if (GTK_IS_COMBO_BOX(widget)) {
      // Writes the shown text instead of choosing an item, so the state need not be one of the
      // list's items.
      gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(widget))), state.c_str());
    } else {
      gtk_entry_set_text(GTK_ENTRY(widget), state.c_str());
    }
  }

 private:
  // Must stay declared before `widgets_`: members are initialized in this order, and `widgets_` is
  // made from the window that this one builds. Destruction runs in reverse, so the accessor goes
  // before the window.
  gtk_testing::BuiltCfgWindow built_;
  RegistryWidgets widgets_;
};

TEST_F(Gtk3WindowTest, ChosenItemsAreSavedAsTheirPositions) {
  LoadConfig();
  gtk_combo_box_set_active(GTK_COMBO_BOX(widget("cmbOffscreen")), 1);
  gtk_combo_box_set_active(GTK_COMBO_BOX(widget("cmbFilter")), 6);
  // Stops here if the save failed, as there would be no file of this save to compare.
  ASSERT_TRUE(SaveConfig().saved);
  const std::string defaults = SavedDefaults();
  // Compares the whole file, so a save that altered any entry besides the two chosen ones fails
  // too. Position 1 is written as "1" and position 6 as "6".
  EXPECT_EQ(SavedFile(),
            testkit::WithEntryValue(testkit::WithEntryValue(defaults, "OffscreenDrawing", "1"),
                                    "TexFilter", "6"));
}

TEST_F(Gtk3WindowTest, ItemChosenWithTheKeyboardIsSavedAsItsPosition) {
  LoadConfig();
  ShowAndWait();
  gtk_widget_grab_focus(widget("combo_entry5"));
  // Two steps down end at the item with position 3, so the load has to leave position 1 active.
  // The text check before the save separates a wrong choice from a wrong save.
  PressKey(widget("combo_entry5"), GDK_KEY_Down);
  PressKey(widget("combo_entry5"), GDK_KEY_Down);
  EXPECT_EQ(state("combo_entry5"), "3: Gfx card & soft - slow");
  ASSERT_TRUE(SaveConfig().saved);
  EXPECT_EQ(SavedFile(), testkit::WithEntryValue(SavedDefaults(), "FrameTextures", "3"));
}

// The handlers: tests/gtk_testing/cfg_window_handlers_test.cpp.

// ---------------------------------------------------------------------------
// The About window.

class AboutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { window_ = create_AboutWnd(); }
  void TearDown() override {
    if (window_ == nullptr) return;
    // Destroying the window ends the process through this handler, which would stop the test
    // program in the middle of its run. It is disconnected first, matched by function and by null
    // user data.
    g_signal_handlers_disconnect_by_func(window_, reinterpret_cast<gpointer>(on_AboutWnd_destroy),
                                         nullptr);
    gtk_widget_destroy(window_);
    RunPendingEvents();
  }
  GtkWidget* window_ = nullptr;
};

TEST_F(AboutWindowTest, EveryRowIsRegisteredInItsPlaceWithItsText) {
  EXPECT_EQ(Registered(window_, "AboutWnd"), window_);
  EXPECT_EQ(gtk_container_get_border_width(GTK_CONTAINER(window_)), 12u);
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(window_)));
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(window_)));
  EXPECT_EQ(gtk_window_get_type_hint(GTK_WINDOW(window_)), GDK_WINDOW_TYPE_HINT_DIALOG);
  for (const windows::WidgetRow& row : windows::kAboutWindow) {
    // Rows that have no place of their own are left out; the window is checked by name above.
    if (!row.placed()) continue;
    SCOPED_TRACE(row.name);
    GtkWidget* found = Registered(window_, row.name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(G_OBJECT_TYPE(found), TypeOf(row.role));
    EXPECT_EQ(gtk_widget_get_parent(found), Registered(window_, row.parent));
    if (GTK_IS_BUTTON(found)) {
      EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(found)), windows::MnemonicText(row));
    } else {
      EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(found)), row.text);
    }
  }
  EXPECT_EQ(Registered(window_, "btnSave"), nullptr);
}

// EXPECT_EXIT runs the click in a child process, so the exit ends only the child. The window in
// this process stays and is destroyed by TearDown. The empty pattern accepts any error output.
TEST_F(AboutWindowTest, OkEndsTheProcessWithStatusZero) {
  EXPECT_EXIT(gtk_button_clicked(GTK_BUTTON(Registered(window_, "bntAClose"))),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(AboutWindowTest, DestroyingTheWindowEndsTheProcessWithStatusZero) {
  // Here the handler is still connected, unlike in TearDown, and it is what must end the child
  // process with status 0.
  EXPECT_EXIT(gtk_widget_destroy(window_), ::testing::ExitedWithCode(0), "");
}

}  // namespace

// The link to the shared cases, which know only the base class. It is defined outside the unnamed
// namespace so that they can link to it. Each call builds a new window, owned by the caller.
std::unique_ptr<testkit::WindowUnderTest> testkit::OpenWindowUnderTest() {
  return std::make_unique<Gtk3Window>();
}

int main(int argc, char** argv) { return gtk_testing::RunTestsOnDisplay(argc, argv); }
