/*
 * Reads and sets widgets by their registered name, picks table rows as test parameters, and runs
 * the GTK main loop by hand until a window is up. RunTestsOnDisplay prepares the process: once the
 * display is open it installs the log writer and the focus hook, then runs the tests. The count
 * behind LogMessageCount is shared by the whole process.
 */
#include "gtk_testing.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "number_fields.h"
#include "session.h"
#include "toolkit.h"
#include "window_builder.h"

namespace gtk_testing {
namespace {

// Grows for the life of the process and is not reset, so callers compare an earlier count with a
// later one.
int log_messages = 0;

GLogWriterOutput CountAndWrite(GLogLevelFlags level, const GLogField* fields, gsize count,
                               gpointer data) {
  // Debug messages are written but not counted.
  if ((level & G_LOG_LEVEL_DEBUG) == 0) ++log_messages;
  return g_log_writer_default(level, fields, count, data);
}

// Runs at a widget's realize, which comes before mapping, so the window manager finds the hints in
// place. Returning TRUE keeps the hook installed; FALSE would remove it after the first widget.
gboolean RefuseFocus(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  GObject* object = G_OBJECT(g_value_get_object(&values[0]));
  if (GTK_IS_WINDOW(object)) {
    gtk_window_set_accept_focus(GTK_WINDOW(object), FALSE);
    gtk_window_set_focus_on_map(GTK_WINDOW(object), FALSE);
  }
  return TRUE;
}

}  // namespace

std::string StateOf(GtkWidget* window, const char* name) {
  GtkWidget* widget = RegisteredWidget(window, name);
  if (widget == nullptr) return "<no widget " + std::string(name) + ">";
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) ? "on" : "off";
  }
  if (GtkWidget* entry = ListEntryOf(widget)) widget = entry;
  // What is neither a toggle button nor a list must be an entry by here.
  return gtk_entry_get_text(GTK_ENTRY(widget));
}

void SetState(GtkWidget* window, const char* name, const std::string& state) {
  GtkWidget* widget = RegisteredWidget(window, name);
  // ASSERT_NE returns from this function only; the calling test goes on with a recorded failure.
  ASSERT_NE(widget, nullptr) << name;
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), state == "on");
    return;
  }
  if (GtkWidget* entry = ListEntryOf(widget)) {
    gtk_entry_set_text(GTK_ENTRY(entry), state.c_str());
    return;
  }
  // Past the refusal of what cannot be typed: the save reads any text.
  SetNumberFieldText(widget, state.c_str());
}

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
#if GTK_CHECK_VERSION(3, 0, 0)
      return GTK_TYPE_COMBO_BOX_TEXT;
#else
      return GTK_TYPE_COMBO;
#endif
    case Role::kCheck:
      return GTK_TYPE_CHECK_BUTTON;
    case Role::kRadio:
      return GTK_TYPE_RADIO_BUTTON;
  }
  return G_TYPE_INVALID;
}

// The pointers lead into `table`, which must outlive the result.
std::vector<const windows::WidgetRow*> TableRows(const windows::WindowTable& table,
                                                 bool placed_only) {
  std::vector<const windows::WidgetRow*> rows;
  for (const windows::WidgetRow& row : table) {
    if (!placed_only || row.placed()) rows.push_back(&row);
  }
  return rows;
}

std::vector<const windows::WidgetRow*> RowsOfRole(const windows::WindowTable& table,
                                                  windows::Role role) {
  std::vector<const windows::WidgetRow*> rows;
  for (const windows::WidgetRow& row : table) {
    if (row.role == role) rows.push_back(&row);
  }
  return rows;
}

std::string RowName(const ::testing::TestParamInfo<const windows::WidgetRow*>& info) {
  return info.param->name;
}

void RunPendingEvents() {
  while (gtk_events_pending()) gtk_main_iteration();
}

bool ShowAndWait(GtkWidget* window) {
  gtk_widget_show(window);
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
  // The window manager maps the window; on a loaded machine, and under the
  // sanitizers, that may take seconds.  The wait polls, so a quick map ends it.
  const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (g_get_monotonic_time() < deadline) {
    RunPendingEvents();
    GtkAllocation allocation{};
    if (child != nullptr) gtk_widget_get_allocation(child, &allocation);
    // GTK gives a widget a width of 1 until it is laid out, so 1 does not count as allocated.
    // Without a child the width stays 0, and the wait runs to its deadline and gives false.
    if (gtk_widget_get_mapped(window) && allocation.width > 1) {
      RunPendingEvents();
      return true;
    }
    g_usleep(10 * 1000);
  }
  return false;
}

void CountLogMessages() { g_log_set_writer_func(CountAndWrite, nullptr, nullptr); }

int LogMessageCount() { return log_messages; }

void KeepFocusElsewhere() {
  // The class must exist before its signals can be looked up.
  g_type_class_unref(g_type_class_ref(GTK_TYPE_WINDOW));
  g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, RefuseFocus, nullptr,
                             nullptr);
}

int RunTestsOnDisplay(int argc, char** argv) {
  testkit::UseScratchHome();
  ::testing::InitGoogleTest(&argc, argv);
  // The child of a death test runs this main again from the start, the display connection
  // included.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // The windows under test have the text scale 1; the display has no Xft.dpi.
  g_unsetenv("GDK_DPI_SCALE");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "cannot open the display '%s'\n", g_getenv("DISPLAY"));
    return 1;
  }
  // Set after gtk_init_check, so what the toolkit logs while starting is not counted.
  CountLogMessages();
  KeepFocusElsewhere();
  return RUN_ALL_TESTS();
}

}  // namespace gtk_testing

// gtest finds this by argument-dependent lookup, hence the namespace of WidgetRow; without it a
// failure would show the row's address.
void windows::PrintTo(const WidgetRow* row, std::ostream* out) { *out << row->name; }
