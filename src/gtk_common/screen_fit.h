// The text scale the windows are built at: the user's, or less where the
// window would not fit its monitor's work area at that scale.  The same for
// every toolkit.
#pragma once

#include "window_table.h"

// Fixes the text scale for the first window built in the process, the one it
// opens: the largest eighth, at most the user's scale, at which `table`'s
// window with the window manager's frame fits the work area of the monitor
// it opens on (windows::FittingTextScale).  At the user's scale 1 it asks
// nothing of the screen.  Later calls change nothing.
void FitToScreen(const windows::WindowTable& table);

// The text scale by which every place, size, border, font and indicator of
// the windows grows: the one FitToScreen fixed, or the user's before.
double LayoutScale();
