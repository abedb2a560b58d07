// What the GTK 3 window tests share: the registry, waiting for a window to be
// laid out, a log that fails the test on any message, and the check of every
// widget's place, size and text against its window's table.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "window_table.h"

namespace gtk3_test {

GtkWidget* Registered(GtkWidget* window, const char* name);

void RunPendingEvents();

// Shows the window and waits until it is mapped and its top fixed area laid
// out; false if that never happened.
bool ShowAndWait(GtkWidget* window, const windows::WindowTable& table);

// Every widget of `table` at its place relative to its fixed area and with its
// size, every text within the widget that shows it, and the window of the size
// of its content and border (client-side decorations aside); each fixed
// area of a frame where GTK 2 puts it.  One line per fault, naming the
// widget; empty when the window is right.  `window` must be shown and laid out.
std::vector<std::string> LayoutFaults(GtkWidget* window, const windows::WindowTable& table);

// The size of the window's top fixed area plus the border on both sides.
void ExpectedWindowSize(const windows::WindowTable& table, int* width, int* height);

// Any message the toolkit or the program logs, warnings included, is written
// to stderr as usual and counted.
void CountLogMessages();
int LogMessageCount();

// Windows mapped by a test never take the keyboard focus, so that they cannot
// steal it from a test that types into a program at the same time.
void KeepFocusElsewhere();

}  // namespace gtk3_test
