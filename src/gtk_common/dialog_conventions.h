// What users of any GTK dialog expect of a window, built from its table once
// its widgets exist: Return and Escape, Tab in reading order, number fields
// that show the number they will save, and names and relations for screen
// readers.  The same for every toolkit.
#pragma once

#include <gtk/gtk.h>

#include "window_builder.h"
#include "window_table.h"

// - Return in a field, list or check box presses the table's accept button,
//   Escape its cancel button; a focused push button keeps its own Return.
// - Tab walks each fixed area in its reading order.
// - A number field of the settings shows, when it loses the focus, the number
//   a save takes from its text; it takes only what can be part of that
//   number, and Up and Down step it (number_fields.h).
// - Each label with a field names that field (labelled-by, label-for, and the
//   field's name), and the window is a dialog to assistive technologies.
// Changes nothing that is drawn.
// `widgets` are the window's, by name.
void AddDialogConventions(GtkWidget* window, const windows::WindowTable& table,
                          const BuiltWidgets& widgets);
