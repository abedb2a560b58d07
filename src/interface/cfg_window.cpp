// Placeholder until the configuration window is written.
#include "cfg_window.h"

GtkWidget* create_CfgWnd() { return gtk_window_new(GTK_WINDOW_TOPLEVEL); }
