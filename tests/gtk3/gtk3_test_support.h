// The check of every widget's place, size and text against its window's
// table, which the GTK 3 layout and Wayland tests share.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "window_table.h"

namespace gtk3_testing {

// Every widget of `table` at its place relative to its fixed area and with its
// size, every text within the widget that shows it, and the window of the size
// of its content and border (client-side decorations aside); each fixed
// area of a frame where GTK 2 puts it; every place and size grown by the text
// scale `text_scale`.  One line per fault, naming the widget; empty when the
// window is right.  `window` must be shown and laid out.
std::vector<std::string> LayoutFaults(GtkWidget* window, const windows::WindowTable& table,
                                      double text_scale = 1);

}  // namespace gtk3_testing
