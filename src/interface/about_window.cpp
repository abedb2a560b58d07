// Placeholder until the About window is written.
#include "about_window.h"

GtkWidget* create_AboutWnd() { return gtk_window_new(GTK_WINDOW_TOPLEVEL); }
