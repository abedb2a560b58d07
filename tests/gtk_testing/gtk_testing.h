// What the in-process window tests of every GTK front end share: a widget's
// state as the user sees it, running the toolkit until a window is up, a log
// that counts every message, and windows that never take the keyboard focus.
// A widget is found by name with the program's own RegisteredWidget.  Built
// once per toolkit from the same source.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <ostream>
#include <string>
#include <vector>

#include "window_table.h"

namespace gtk_testing {

// What the user sees in the widget registered under `name`: an entry's or a
// list's text, or "on"/"off" for a button.
std::string StateOf(GtkWidget* window, const char* name);
// The user's edit of that widget: a text typed into an entry or a list's
// entry, or "on"/"off" for a button.
void SetState(GtkWidget* window, const char* name, const std::string& state);

// The toolkit's widget type for a row of `role`.
GType TypeOf(windows::Role role);

// The rows of `table`: all, or the placed ones only; or those of `role`.
std::vector<const windows::WidgetRow*> TableRows(const windows::WindowTable& table,
                                                 bool placed_only = false);
std::vector<const windows::WidgetRow*> RowsOfRole(const windows::WindowTable& table,
                                                  windows::Role role);
// A parameterised case's name: its row's widget name.
std::string RowName(const ::testing::TestParamInfo<const windows::WidgetRow*>& info);

void RunPendingEvents();

// Shows `window` and runs the main loop until it is mapped and its child is
// allocated.  False when that does not happen within 20 seconds.
bool ShowAndWait(GtkWidget* window);

// Any message the toolkit or the program logs, warnings included, is written
// to stderr as usual and counted.
void CountLogMessages();
int LogMessageCount();

// Windows mapped by a test never take the keyboard focus, so that they cannot
// steal it from a test that types into a program at the same time.
void KeepFocusElsewhere();

// The main of a window test program: a scratch home (testkit::UseScratchHome),
// gtest's flags, death tests in a fresh process (a forked child would share
// the parent's X connection), the
// toolkit on the test command's display, the message count, and windows that
// never take the focus.  Listing the tests needs no display, since it
// happens at build time.
int RunTestsOnDisplay(int argc, char** argv);

}  // namespace gtk_testing

namespace windows {
// Names the rows in the tests' parameters.
void PrintTo(const WidgetRow* row, std::ostream* out);
}  // namespace windows
