// The configuration window as built in this process under the test command's
// X server, the same for every front end: its registry, its state as built,
// and the load and the save through the real widgets.  Built into each
// toolkit's window test program, beside that toolkit's own cases.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <memory>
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
#include "toolkit.h"
#include "window_cases.h"

namespace {

using gtk_testing::CfgWindowFixture;

// What a save writes where there was no file.
std::string SavedDefaults() { return testkit::Fixture("settings/from_scratch.saved.cfg"); }

// ---------------------------------------------------------------------------
// Registry.

class CfgWindowRegistry : public CfgWindowFixture,
                          public ::testing::WithParamInterface<const windows::WidgetRow*> {};

// Every widget is found by its name, as a widget of its role inside the widget
// its row names, with its text; the registry holds a reference of its own
// besides the parent's.
TEST_P(CfgWindowRegistry, NameGivesTheWidgetOfItsRoleInsideItsParent) {
  const windows::WidgetRow& row = *GetParam();
  GtkWidget* found = widget(row.name);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(G_OBJECT_TYPE(found), gtk_testing::TypeOf(row.role)) << G_OBJECT_TYPE_NAME(found);
  if (row.parent == nullptr) {
    EXPECT_EQ(found, window_);
    EXPECT_FALSE(gtk_widget_get_visible(found)) << "the builder returns the window unshown";
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(found)), row.text);
    return;
  }
  GtkWidget* parent = widget(row.parent);
  ASSERT_NE(parent, nullptr);
  // A frame's fixed area is the frame's child; everything else sits in one.
  EXPECT_EQ(gtk_widget_get_parent(found), parent);
  EXPECT_TRUE(gtk_widget_get_visible(found));
  EXPECT_GE(G_OBJECT(found)->ref_count, 2u);
  if (row.entry_name != nullptr) {
    GtkWidget* entry = widget(row.entry_name);
    EXPECT_EQ(entry, ListEntryOf(found));
    EXPECT_TRUE(gtk_widget_get_visible(entry));
    EXPECT_GE(G_OBJECT(entry)->ref_count, 2u);
  }
  if (row.text == nullptr) return;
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

INSTANTIATE_TEST_SUITE_P(EveryWidget, CfgWindowRegistry,
                         ::testing::ValuesIn(gtk_testing::TableRows(windows::kCfgWindow)),
                         gtk_testing::RowName);

class UnknownNameTest : public CfgWindowFixture,
                        public ::testing::WithParamInterface<const char*> {};

// Names of the other window and near misses.
TEST_P(UnknownNameTest, GivesNull) { EXPECT_EQ(widget(GetParam()), nullptr); }

INSTANTIATE_TEST_SUITE_P(Names, UnknownNameTest,
                         ::testing::Values("bntAClose", "AboutWnd", "fixed8", "label13", "btnsave",
                                           "BtnSave", "cfgwnd", "Combo_entry2", "chkfix0",
                                           "combo_entry1", "label4", "chkFix18", ""),
                         [](const auto& info) {
                           return info.param[0] == '\0' ? std::string("empty")
                                                        : std::string(info.param);
                         });

using CfgWindowTest = CfgWindowFixture;

TEST_F(CfgWindowTest, WindowHoldsOnlyFixed1AndIsAModalCentredFixedSizeDialog) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(window_));
  ASSERT_EQ(g_list_length(children), 1u);
  EXPECT_EQ(children->data, widget("fixed1"));
  g_list_free(children);
  EXPECT_EQ(gtk_bin_get_child(GTK_BIN(window_)), widget("fixed1"));

  GtkWindow* window = GTK_WINDOW(window_);
  EXPECT_EQ(gtk_container_get_border_width(GTK_CONTAINER(window_)), 8u);
  EXPECT_TRUE(gtk_window_get_modal(window));
  EXPECT_FALSE(gtk_window_get_resizable(window));
  EXPECT_EQ(gtk_window_get_type_hint(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gint position = -1;
  g_object_get(window_, "window-position", &position, nullptr);
  EXPECT_EQ(position, GTK_WIN_POS_CENTER);
}

TEST_F(CfgWindowTest, RegistryKeepsWidgetsAliveUntilTheWindowGoes) {
  std::vector<gpointer> watched;
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    watched.push_back(widget(row.name));
    if (row.entry_name != nullptr) watched.push_back(widget(row.entry_name));
  }
  for (gpointer& object : watched) g_object_add_weak_pointer(G_OBJECT(object), &object);

  // Taken out of its container, a widget lives on in the registry.
  GtkWidget* label = widget("label7");
  gtk_container_remove(GTK_CONTAINER(widget("fixed3")), label);
  EXPECT_TRUE(GTK_IS_LABEL(widget("label7")));

  // The window holds no reference on itself, so destroying it frees it and
  // with it every reference the registry held.
  DestroyQuietly();
  for (std::size_t i = 0; i < watched.size(); ++i) EXPECT_EQ(watched[i], nullptr) << "object " << i;
}

// ---------------------------------------------------------------------------
// State as built.

// The fix buttons are check buttons of the window table too.
TEST_F(CfgWindowTest, AsBuiltEntriesAreEmptyAndEveryButtonIsOffButLimitManual) {
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.role == windows::Role::kEntry) {
      EXPECT_EQ(state(row.name), "") << row.name;
    } else if (row.role == windows::Role::kCheck) {
      EXPECT_EQ(state(row.name), "off") << row.name;
    }
  }
  for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
    EXPECT_EQ(state(settings::FixButtonName(bit).c_str()), "off") << bit;
  }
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

  for (const windows::WidgetRow* row :
       gtk_testing::RowsOfRole(windows::kCfgWindow, windows::Role::kEntry)) {
    if (std::strcmp(row->name, "edtXSize") == 0) continue;
    GtkEntry* entry = GTK_ENTRY(widget(row->name));
    EXPECT_EQ(gtk_entry_get_max_length(entry), 0) << row->name;
    SetNumberFieldText(GTK_WIDGET(entry), "1234567");
    EXPECT_STREQ(gtk_entry_get_text(entry), "1234567") << row->name;
  }
}

// ---------------------------------------------------------------------------
// Saving through the toolkit's own ways of choosing; the lists' are each
// toolkit's own.

TEST_F(CfgWindowTest, ManualLimitSavesDetectionZero) {
  LoadConfig();  // no file: auto-detection on
  gtk_button_clicked(GTK_BUTTON(widget("rdbLimMan")));
  ASSERT_TRUE(SaveConfig().saved);
  EXPECT_EQ(SavedFile(), testkit::WithEntryValue(SavedDefaults(), "FPSDetection", "0"));
}

// ---------------------------------------------------------------------------
// The load and save cases of tests/testkit/window_cases.cpp, through the real
// widgets.

class BuiltWindow : public testkit::WindowUnderTest {
 public:
  BuiltWindow() : widgets_(built_.window()) {}

  void Load() override { LoadConfig(); }
  settings::SaveStatus Save() override { return SaveConfig(); }
  const settings::WidgetAccess& Widgets() const override { return widgets_; }
  void Edit(const std::string& widget, const std::string& state) override {
    gtk_testing::SetState(built_.window(), widget.c_str(), state);
  }

 private:
  gtk_testing::BuiltCfgWindow built_;
  RegistryWidgets widgets_;
};

// The handlers: tests/gtk_testing/cfg_window_handlers_test.cpp.

}  // namespace

std::unique_ptr<testkit::WindowUnderTest> testkit::OpenWindowUnderTest() {
  return std::make_unique<BuiltWindow>();
}

int main(int argc, char** argv) { return gtk_testing::RunTestsOnDisplay(argc, argv); }
