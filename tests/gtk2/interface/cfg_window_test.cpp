// The configuration window as built in this process under the test command's X
// server: its registry, layout and state as built, and the load and the save
// through the widgets.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cfg_window.h"
#include "cfg_window_fixture.h"
#include "cfg_window_handle.h"
#include "cfg_window_table.h"
#include "files.h"
#include "gtk_testing.h"
#include "key_table.h"
#include "number_fields.h"
#include "settings_widgets.h"
#include "transfer.h"
#include "window_cases.h"

namespace windows {
// Names the rows in the tests' parameters.
void PrintTo(const WidgetRow* row, std::ostream* out) { *out << row->name; }
}  // namespace windows

namespace {

namespace fs = std::filesystem;

// The widgets of the settings of one kind, as the key table names them; what
// each widget is, where it sits and what it shows is checked against the
// window's description in tests/fixtures/window/CfgWnd.dump.
std::vector<const char*> SettingWidgets(settings::WidgetKind kind) {
  std::vector<const char*> names;
  for (const settings::SettingRow& row : settings::kSettings) {
    if (row.kind == kind) names.push_back(row.widget);
  }
  return names;
}

std::string FixName(int bit) { return settings::FixButtonName(bit); }

std::vector<const windows::WidgetRow*> TableRows(bool placed_only) {
  std::vector<const windows::WidgetRow*> rows;
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (!placed_only || row.placed()) rows.push_back(&row);
  }
  return rows;
}

std::vector<const windows::WidgetRow*> ListRows() {
  std::vector<const windows::WidgetRow*> rows;
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.role == windows::Role::kList) rows.push_back(&row);
  }
  return rows;
}

std::string RowName(const ::testing::TestParamInfo<const windows::WidgetRow*>& info) {
  return info.param->name;
}

// ---------------------------------------------------------------------------
// Helpers.

// What the user sees in a widget: an entry's or a list's text, or "on"/"off".
std::string StateOf(GtkWidget* window, const char* name) {
  GtkWidget* widget = gtk_testing::Registered(window, name);
  if (widget == nullptr) return "<no widget " + std::string(name) + ">";
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) ? "on" : "off";
  }
  if (GTK_IS_COMBO(widget)) widget = GTK_COMBO(widget)->entry;
  return gtk_entry_get_text(GTK_ENTRY(widget));
}

// The user's edit of a widget: a text typed into an entry or a list's entry,
// or "on"/"off" for a button.
void SetState(GtkWidget* window, const char* name, const char* state) {
  GtkWidget* widget = gtk_testing::Registered(window, name);
  ASSERT_NE(widget, nullptr) << name;
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), std::strcmp(state, "on") == 0);
    return;
  }
  if (GTK_IS_COMBO(widget)) {
    gtk_entry_set_text(GTK_ENTRY(GTK_COMBO(widget)->entry), state);
    return;
  }
  // Past the refusal of what cannot be typed: the save reads any text.
  SetNumberFieldText(widget, state);
}

// What a save writes where there was no file.
std::string SavedDefaults() { return testkit::Fixture("settings/from_scratch.saved.cfg"); }

// ---------------------------------------------------------------------------
// Fixture: a window just built, the current directory a fresh temporary one.

class CfgWindowTest : public gtk_testing::CfgWindowFixture {
 protected:
  std::string state(const char* name) const { return StateOf(window_, name); }
};

// ---------------------------------------------------------------------------
// Registry.

class RegistryTest : public CfgWindowTest,
                     public ::testing::WithParamInterface<const windows::WidgetRow*> {};

// Every widget is found by its name, inside the widget its row names, and
// the registry holds a reference of its own besides the parent's.
TEST_P(RegistryTest, NameGivesTheWidgetInsideItsParent) {
  const windows::WidgetRow& row = *GetParam();
  GtkWidget* found = widget(row.name);
  ASSERT_NE(found, nullptr);
  if (row.parent == nullptr) {
    EXPECT_EQ(found, window_);
    EXPECT_FALSE(GTK_WIDGET_VISIBLE(found)) << "the builder returns the window unshown";
    return;
  }
  GtkWidget* parent = widget(row.parent);
  ASSERT_NE(parent, nullptr);
  // A frame's fixed area is the frame's child; everything else sits in one.
  EXPECT_EQ(found->parent, parent);
  EXPECT_TRUE(GTK_WIDGET_VISIBLE(found));
  EXPECT_GE(G_OBJECT(found)->ref_count, 2u);
  if (row.entry_name != nullptr) {
    GtkWidget* entry = widget(row.entry_name);
    EXPECT_EQ(entry, GTK_COMBO(found)->entry);
    EXPECT_TRUE(GTK_WIDGET_VISIBLE(entry));
    EXPECT_GE(G_OBJECT(entry)->ref_count, 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWidget, RegistryTest, ::testing::ValuesIn(TableRows(false)), RowName);

TEST_F(CfgWindowTest, WindowHoldsOnlyFixed1AndIsAModalFixedSizeDialog) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(window_));
  ASSERT_EQ(g_list_length(children), 1u);
  EXPECT_EQ(children->data, widget("fixed1"));
  g_list_free(children);

  GtkWindow* window = GTK_WINDOW(window_);
  EXPECT_EQ(gtk_container_get_border_width(GTK_CONTAINER(window_)), 8u);
  EXPECT_TRUE(gtk_window_get_modal(window));
  EXPECT_FALSE(gtk_window_get_resizable(window));
  EXPECT_EQ(gtk_window_get_type_hint(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gint position = -1;
  g_object_get(window_, "window-position", &position, nullptr);
  EXPECT_EQ(position, GTK_WIN_POS_CENTER);
}

class UnknownNameTest : public CfgWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnknownNameTest, GivesNull) { EXPECT_EQ(widget(GetParam()), nullptr); }

INSTANTIATE_TEST_SUITE_P(Names, UnknownNameTest,
                         ::testing::Values("bntAClose", "AboutWnd", "fixed8", "label13", "btnsave",
                                           "BtnSave", "cfgwnd", "Combo_entry2", "chkfix0",
                                           "combo_entry1", "label4", "chkFix18", ""),
                         [](const auto& info) {
                           return info.param[0] == '\0' ? std::string("empty")
                                                        : std::string(info.param);
                         });

// ---------------------------------------------------------------------------
// Drop-down lists.

class ListTest : public CfgWindowTest,
                 public ::testing::WithParamInterface<const windows::WidgetRow*> {};

// The list holds only its own items: its field takes no typed or pasted
// text, which the list would refuse by taking over the pointer and keyboard.
TEST_P(ListTest, TakesOnlyItsOwnItems) {
  GtkCombo* combo = GTK_COMBO(widget(GetParam()->name));
  EXPECT_TRUE(combo->value_in_list);
  EXPECT_FALSE(combo->ok_if_empty);
  EXPECT_TRUE(combo->use_arrows_always);
  EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(combo->entry)));
}

TEST_P(ListTest, ChoosingAnItemPutsItsTextIntoTheEntry) {
  const windows::WidgetRow& row = *GetParam();
  GtkCombo* combo = GTK_COMBO(widget(row.name));
  const int last = row.items.count - 1;
  gtk_list_select_item(GTK_LIST(combo->list), last);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(widget(row.entry_name))), row.items.items[last]);
}

INSTANTIATE_TEST_SUITE_P(EveryList, ListTest, ::testing::ValuesIn(ListRows()), RowName);

// ---------------------------------------------------------------------------
// State as built.

TEST_F(CfgWindowTest, AsBuiltEntriesAreEmptyAndEveryButtonIsOffButLimitManual) {
  for (const char* name : SettingWidgets(settings::WidgetKind::kEntry)) {
    EXPECT_EQ(state(name), "") << name;
  }
  for (const char* name : SettingWidgets(settings::WidgetKind::kCheck)) {
    EXPECT_EQ(state(name), "off") << name;
  }
  for (int bit = 0; bit < 18; ++bit) EXPECT_EQ(state(FixName(bit).c_str()), "off") << bit;
  EXPECT_EQ(state("rdbLimMan"), "on");
  EXPECT_EQ(state("rdbLimAuto"), "off");
}

TEST_F(CfgWindowTest, LimitButtonsFormOneGroupOfTwo) {
  GSList* group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(widget("rdbLimMan")));
  EXPECT_EQ(g_slist_length(group), 2u);
  EXPECT_EQ(group, gtk_radio_button_get_group(GTK_RADIO_BUTTON(widget("rdbLimAuto"))));

  gtk_button_clicked(GTK_BUTTON(widget("rdbLimAuto")));
  EXPECT_EQ(state("rdbLimAuto"), "on");
  EXPECT_EQ(state("rdbLimMan"), "off");
  gtk_button_clicked(GTK_BUTTON(widget("rdbLimMan")));
  EXPECT_EQ(state("rdbLimAuto"), "off");
  EXPECT_EQ(state("rdbLimMan"), "on");
}

TEST_F(CfgWindowTest, OnlyTheWidthEntryIsLimitedToFiveCharacters) {
  GtkEntry* width = GTK_ENTRY(widget("edtXSize"));
  EXPECT_EQ(gtk_entry_get_max_length(width), 5);
  SetNumberFieldText(GTK_WIDGET(width), "1234567");
  EXPECT_STREQ(gtk_entry_get_text(width), "12345");

  for (const char* name : SettingWidgets(settings::WidgetKind::kEntry)) {
    if (std::strcmp(name, "edtXSize") == 0) continue;
    GtkEntry* entry = GTK_ENTRY(widget(name));
    EXPECT_EQ(gtk_entry_get_max_length(entry), 0) << name;
    SetNumberFieldText(GTK_WIDGET(entry), "1234567");
    EXPECT_STREQ(gtk_entry_get_text(entry), "1234567") << name;
  }
}

// ---------------------------------------------------------------------------
// Layout, once the window is shown.

// The label that shows a widget's text: the widget itself or its child.
GtkWidget* TextLabel(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return widget;
  if (GTK_IS_FRAME(widget)) return gtk_frame_get_label_widget(GTK_FRAME(widget));
  if (GTK_IS_BUTTON(widget)) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    return GTK_IS_LABEL(child) ? child : nullptr;
  }
  return nullptr;
}

class LayoutTest : public CfgWindowTest,
                   public ::testing::WithParamInterface<const windows::WidgetRow*> {};

// A text needing more room than its label was given would be cut off.
TEST_P(LayoutTest, WidgetShowsItsWholeText) {
  ShowAndWait();
  if (GtkWidget* label = TextLabel(widget(GetParam()->name))) {
    GtkRequisition needed;
    gtk_widget_size_request(label, &needed);
    EXPECT_LE(needed.width, label->allocation.width) << gtk_label_get_text(GTK_LABEL(label));
    EXPECT_LE(needed.height, label->allocation.height) << gtk_label_get_text(GTK_LABEL(label));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPlacedWidget, LayoutTest, ::testing::ValuesIn(TableRows(true)),
                         RowName);

// A theme that enlarges a widget beyond its box makes it cover its
// neighbours; the fixed area shows no warning of it.
TEST_F(CfgWindowTest, NoTwoWidgetsOfAnAreaOverlap) {
  ShowAndWait();
  const auto rows = TableRows(true);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      if (std::strcmp(rows[i]->parent, rows[j]->parent) != 0) continue;
      GdkRectangle a = widget(rows[i]->name)->allocation;
      GdkRectangle b = widget(rows[j]->name)->allocation;
      GdkRectangle common;
      EXPECT_FALSE(gdk_rectangle_intersect(&a, &b, &common))
          << rows[i]->name << " and " << rows[j]->name;
    }
  }
}

TEST_F(CfgWindowTest, ShownWindowIs688By528) {
  ShowAndWait();
  gint width = 0, height = 0;
  gdk_drawable_get_size(window_->window, &width, &height);
  EXPECT_EQ(width, 672 + 2 * 8);
  EXPECT_EQ(height, 512 + 2 * 8);
  // The frames' containers fill them, so nothing inside a frame is cut off.
  for (const char* name : {"fixed2", "fixed3", "fixed4", "fixed5", "fixed6", "fixed7"}) {
    GtkWidget* fixed = widget(name);
    GtkRequisition needed;
    gtk_widget_size_request(fixed, &needed);
    EXPECT_LE(needed.width, fixed->allocation.width) << name;
    EXPECT_LE(needed.height, fixed->allocation.height) << name;
  }
}

// ---------------------------------------------------------------------------
// The load and save cases of tests/testkit/window_cases.cpp, through the real
// widgets.

class Gtk2Window : public testkit::WindowUnderTest {
 public:
  Gtk2Window() : widgets_(built_.window()) {}

  void Load() override { LoadConfig(); }
  settings::SaveStatus Save() override { return SaveConfig(); }
  const settings::WidgetAccess& Widgets() const override { return widgets_; }
  void Edit(const std::string& widget, const std::string& state) override {
    SetState(built_.window(), widget.c_str(), state.c_str());
  }

 private:
  gtk_testing::BuiltCfgWindow built_;
  RegistryWidgets widgets_;
};

// ---------------------------------------------------------------------------
// Saving through the toolkit's own ways of choosing.

TEST_F(CfgWindowTest, ManualLimitSavesDetectionZero) {
  LoadConfig();  // no file: auto-detection on
  gtk_button_clicked(GTK_BUTTON(widget("rdbLimMan")));
  ASSERT_TRUE(SaveConfig().saved);
  EXPECT_EQ(SavedFile(), testkit::WithEntryValue(SavedDefaults(), "FPSDetection", "0"));
}

TEST_F(CfgWindowTest, ChosenListItemIsSavedAsItsPosition) {
  LoadConfig();
  gtk_list_select_item(GTK_LIST(GTK_COMBO(widget("cmbFrameTex"))->list), 3);
  EXPECT_EQ(state("combo_entry5"), "3: Gfx card & soft - slow");
  ASSERT_TRUE(SaveConfig().saved);
  EXPECT_EQ(SavedFile(), testkit::WithEntryValue(SavedDefaults(), "FrameTextures", "3"));
}

// The handlers: tests/gtk_testing/cfg_window_handlers_test.cpp.

}  // namespace

std::unique_ptr<testkit::WindowUnderTest> testkit::OpenWindowUnderTest() {
  return std::make_unique<Gtk2Window>();
}

int main(int argc, char** argv) { return gtk_testing::RunTestsOnDisplay(argc, argv); }
