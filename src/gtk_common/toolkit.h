// What each GTK front end does its own way, and all that the shared code of
// src/gtk_common asks of it.  Every toolkit directory implements each of
// these once, in the file named above its group; the window builder, the
// windows, the settings adapter and the pixmap helpers call nothing else of a
// toolkit's own.
#pragma once

#include <gtk/gtk.h>

#include "window_table.h"

// Xlib's Display, whose header's macros clash with other names.
struct _XDisplay;

namespace toolkit {

// theme/built_in_theme.cpp: how the toolkit's theme is loaded.

// Once the toolkit has started, before the first widget, which loads the
// theme.
void StartTheme();

// interface/layout_style.cpp: what the toolkit pins of the theme's and the
// user's styles so that a table's pixel layout holds.

// The user's text scale (windows::TextScale), read from the toolkit once,
// after it has started.
double UserTextScale();

// Before the first widget of `table`'s window is created, since styles are
// looked up when widgets are created.
void BeginWindow(const windows::WindowTable& table);
// Once every widget of `table` is in `window`.
void FinishWindow(GtkWidget* window, const windows::WindowTable& table);

// interface/screen_room.cpp: the screen a window opens on.

// The work area of the monitor under the pointer, where a centred window
// opens, in window pixels; of no size when unknown.
windows::Box MonitorWorkArea();
// The X display of the windows, or null where they are not X windows.
_XDisplay* XDisplayOrNull();

// interface/widgets.cpp: the widgets of a table row whose calls differ.

// A text field that takes at most `max_length` characters (0: no limit).
GtkWidget* NewEntry(int max_length);
// A drop-down list with a text field, still empty.
GtkWidget* NewList();
// Fills `list` with `items`, shows the first one, and returns the list's text
// field.
GtkWidget* FillList(GtkWidget* list, const settings::ItemList& items);
// Shows `widget` at `box` inside the fixed area `parent`.
void PutWidget(GtkWidget* parent, GtkWidget* widget, const windows::Box& box);
// Draws the children of the fixed area `area` in the order of `children`
// (the area holds them in another order), where the toolkit lets a child
// draw over the edge of its box.  Takes the list.
void DrawChildrenInOrder(GtkWidget* area, GList* children);
// Whether widgets have accessible objects that assistive technologies read.
bool HasAccessibleObjects();
// Makes `button`, in its window, what screen readers call the default
// button, the one Return presses; it looks as before.
void MakeDefaultButton(GtkWidget* button);
// Makes screen readers hear once, of the list, that `list` has taken the
// focus, which it takes in its text field; `field` is that field's
// accessible, just made.
void AnnounceFocusAsList(AtkObject* field, GtkWidget* list);

}  // namespace toolkit

// interface/access_keys.cpp: the underlines of access keys.

namespace toolkit {
// Underlines the access keys of `window` only while Alt is held, as GTK 3
// does, unless the user's settings ask for them always.
void UnderlineAccessKeysWhileAlt(GtkWidget* window);
}  // namespace toolkit

// interface/list_access.cpp: a drop-down list as the settings adapter uses it.

// Chooses an item, which shows its text in the list's text field.
void ChooseListItem(GtkWidget* list, int position);
// The list's text field; null when `widget` is not a list.
GtkWidget* ListEntryOf(GtkWidget* widget);

// support/pixmap_widget.cpp: the toolkit's widget for a pixmap.

// A widget showing the transparent one-pixel placeholder; never null.
GtkWidget* make_placeholder_pixmap(GtkWidget* widget);
// A widget showing the XPM file at `path`, or null when the file cannot be
// loaded.
GtkWidget* PixmapFromXpmFile(GtkWidget* widget, const gchar* path);
