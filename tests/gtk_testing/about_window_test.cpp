// The About window as built in this process under the test command's X
// server, the same for every front end.  Built into each toolkit's window
// test program.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "about_window.h"
#include "about_window_table.h"
#include "gtk_testing.h"
#include "window_builder.h"

namespace {

// The placed widgets, in creation order; what each shows and where is checked
// against the window's description in tests/fixtures/window/AboutWnd.dump.
std::vector<const windows::WidgetRow*> Children() {
  std::vector<const windows::WidgetRow*> rows;
  for (const windows::WidgetRow& row : windows::kAboutWindow) {
    if (row.placed()) rows.push_back(&row);
  }
  return rows;
}

// Without its handlers, so that tearing the window down does not end the test.
void DestroyQuietly(GtkWidget* window) {
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_AboutWnd_destroy),
                                       nullptr);
  gtk_widget_destroy(window);
}

class AboutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { window_ = create_AboutWnd(); }
  void TearDown() override {
    if (window_ != nullptr) DestroyQuietly(window_);
    gtk_testing::RunPendingEvents();
  }

  void ShowAndWait() {
    ASSERT_TRUE(gtk_testing::ShowAndWait(window_)) << "the window was never mapped";
  }

  GtkWidget* window_ = nullptr;
};

TEST_F(AboutWindowTest, RegistryHoldsEveryWidgetOfTheWindowAndNoOther) {
  EXPECT_EQ(RegisteredWidget(window_, "AboutWnd"), window_);

  GtkWidget* fixed = RegisteredWidget(window_, "fixed8");
  ASSERT_NE(fixed, nullptr);
  EXPECT_TRUE(GTK_IS_FIXED(fixed));
  EXPECT_EQ(gtk_bin_get_child(GTK_BIN(window_)), fixed);

  for (const windows::WidgetRow* row : Children()) {
    SCOPED_TRACE(row->name);
    GtkWidget* widget = RegisteredWidget(window_, row->name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(gtk_widget_get_parent(widget), fixed);
    if (std::string(row->name) == "bntAClose")
      EXPECT_TRUE(GTK_IS_BUTTON(widget));
    else
      EXPECT_TRUE(GTK_IS_LABEL(widget));
    EXPECT_EQ(G_OBJECT_TYPE(widget), gtk_testing::TypeOf(row->role));
    if (GTK_IS_BUTTON(widget)) {
      // With its access key marked.
      EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(widget)), windows::MnemonicText(*row));
    } else {
      EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(widget)), row->text);
    }
  }

  // Names of the configuration window and near-misses are not found here.
  for (const char* name : {"btnSave", "CfgWnd", "fixed1", "btnAClose", "aboutwnd", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RegisteredWidget(window_, name), nullptr);
  }
}

TEST_F(AboutWindowTest, WindowIsAModalCentredFixedSizeDialog) {
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window_)), "About Voxtrel Kandri PSX GPU...");
  EXPECT_EQ(gtk_container_get_border_width(GTK_CONTAINER(window_)), 12u);
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(window_)));
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(window_)));
  EXPECT_EQ(gtk_window_get_type_hint(GTK_WINDOW(window_)), GDK_WINDOW_TYPE_HINT_DIALOG);
  GtkWindowPosition position;
  g_object_get(window_, "window-position", &position, nullptr);
  EXPECT_EQ(position, GTK_WIN_POS_CENTER);
  // Built but left for the caller to show.
  EXPECT_FALSE(gtk_widget_get_visible(window_));
  EXPECT_TRUE(gtk_widget_get_visible(RegisteredWidget(window_, "fixed8")));
}

// The container holds them, and screen readers read them, top to bottom,
// although the release date is created before the version line above it.
TEST_F(AboutWindowTest, ChildrenAreInReadingOrder) {
  std::vector<GtkWidget*> expected;
  for (const windows::WidgetRow* row : windows::ReadingOrderOf(windows::kAboutWindow, "fixed8"))
    expected.push_back(RegisteredWidget(window_, row->name));
  ASSERT_EQ(expected.size(), Children().size());

  GList* children = gtk_container_get_children(GTK_CONTAINER(RegisteredWidget(window_, "fixed8")));
  std::vector<GtkWidget*> actual;
  for (GList* item = children; item != nullptr; item = item->next)
    actual.push_back(GTK_WIDGET(item->data));
  g_list_free(children);
  EXPECT_EQ(actual, expected);
}

// What decided the window's size, for a failure of the test below: what the
// window asked for, and the font and resolution its texts were measured in.
std::string SizeTrace(GtkWidget* window) {
  GtkRequisition asked{};
#if GTK_CHECK_VERSION(3, 0, 0)
  gtk_widget_get_preferred_size(window, nullptr, &asked);
#else
  gtk_widget_get_requisition(window, &asked);
#endif
  gchar* font = nullptr;
  gint dpi = 0;
  g_object_get(gtk_widget_get_settings(window), "gtk-font-name", &font, "gtk-xft-dpi", &dpi,
               nullptr);
  char trace[256];
  std::snprintf(trace, sizeof trace, "the window asked for %dx%d; font \"%s\", %g dpi", asked.width,
                asked.height, font ? font : "", dpi / 1024.0);
  g_free(font);
  return trace;
}

TEST_F(AboutWindowTest, WindowTakesTheSizeOfItsContentAndBorder) {
  ShowAndWait();
  SCOPED_TRACE(SizeTrace(window_));
  GtkWidget* fixed = RegisteredWidget(window_, "fixed8");
  int x = -1, y = -1;
  ASSERT_TRUE(gtk_widget_translate_coordinates(fixed, window_, 0, 0, &x, &y));
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 12);
  GtkAllocation allocation{};
  gtk_widget_get_allocation(fixed, &allocation);
  EXPECT_EQ(allocation.width, 360);
  EXPECT_EQ(allocation.height, 208);

  GdkWindow* drawn = gtk_widget_get_window(window_);
  EXPECT_EQ(gdk_window_get_width(drawn), 384);
  EXPECT_EQ(gdk_window_get_height(drawn), 232);
}

TEST_F(AboutWindowTest, RegistryKeepsChildrenAliveUntilTheWindowGoes) {
  std::vector<gpointer> watched;
  watched.push_back(window_);
  watched.push_back(RegisteredWidget(window_, "fixed8"));
  for (const windows::WidgetRow* row : Children())
    watched.push_back(RegisteredWidget(window_, row->name));
  for (gpointer& object : watched) g_object_add_weak_pointer(G_OBJECT(object), &object);

  // Taken out of its container, a label lives on in the registry.
  GtkWidget* label = RegisteredWidget(window_, "label19");
  gtk_container_remove(GTK_CONTAINER(RegisteredWidget(window_, "fixed8")), label);
  EXPECT_TRUE(GTK_IS_LABEL(RegisteredWidget(window_, "label19")));

  // The window holds no reference on itself, so destroying it frees it and
  // with it every reference the registry held.
  DestroyQuietly(window_);
  window_ = nullptr;
  gtk_testing::RunPendingEvents();
  for (size_t i = 0; i < watched.size(); ++i) EXPECT_EQ(watched[i], nullptr) << "object " << i;
}

using AboutWindowDeathTest = AboutWindowTest;

TEST_F(AboutWindowDeathTest, OkEndsTheProcessWithStatusZero) {
  GtkWidget* button = RegisteredWidget(window_, "bntAClose");
  EXPECT_EXIT(gtk_button_clicked(GTK_BUTTON(button)), ::testing::ExitedWithCode(0), "");
}

TEST_F(AboutWindowDeathTest, DestroyingTheWindowEndsTheProcessWithStatusZero) {
  EXPECT_EXIT(gtk_widget_destroy(window_), ::testing::ExitedWithCode(0), "");
}

}  // namespace
