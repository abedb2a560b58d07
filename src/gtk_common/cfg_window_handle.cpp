/*
 * Defines the single run state and a reference to its window.
 */
#include "cfg_window_handle.h"

CfgRunState CfgRun;
GtkWidget*& CfgWindow = CfgRun.window;
