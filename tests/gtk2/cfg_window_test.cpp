// The GTK 2 configuration window's own cases, in the test process under the
// test command's X server: its drop-down lists, its layout once shown, and a
// list item chosen as GTK 2 chooses it.  The cases of every front end are in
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

using gtk_testing::RowName;

// What a save writes where there was no file.
std::string SavedDefaults() { return testkit::Fixture("settings/from_scratch.saved.cfg"); }

std::vector<const windows::WidgetRow*> TableRows(bool placed_only) {
  return gtk_testing::TableRows(windows::kCfgWindow, placed_only);
}

using Gtk2WindowTest = gtk_testing::CfgWindowFixture;

// ---------------------------------------------------------------------------
// Drop-down lists.

class ListTest : public Gtk2WindowTest,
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

INSTANTIATE_TEST_SUITE_P(EveryList, ListTest,
                         ::testing::ValuesIn(gtk_testing::RowsOfRole(windows::kCfgWindow,
                                                                     windows::Role::kList)),
                         RowName);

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

class LayoutTest : public Gtk2WindowTest,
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
TEST_F(Gtk2WindowTest, NoTwoWidgetsOfAnAreaOverlap) {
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

TEST_F(Gtk2WindowTest, ShownWindowIs688By528) {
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
// Saving a list item chosen as GTK 2 chooses it.

TEST_F(Gtk2WindowTest, ChosenListItemIsSavedAsItsPosition) {
  LoadConfig();
  gtk_list_select_item(GTK_LIST(GTK_COMBO(widget("cmbFrameTex"))->list), 3);
  EXPECT_EQ(state("combo_entry5"), "3: Gfx card & soft - slow");
  ASSERT_TRUE(SaveConfig().saved);
  EXPECT_EQ(SavedFile(), testkit::WithEntryValue(SavedDefaults(), "FrameTextures", "3"));
}

}  // namespace
