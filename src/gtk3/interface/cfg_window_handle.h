#pragma once

#include <gtk/gtk.h>

// The configuration window, set once by main right after it is built and never
// cleared; null in the About mode.
extern GtkWidget* CfgWindow;
