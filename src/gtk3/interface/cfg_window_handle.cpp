/*
 * Defines the shared window pointer, null until it is assigned.
 */
#include "cfg_window_handle.h"

GtkWidget* CfgWindow = nullptr;
