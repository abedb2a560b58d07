// The state of the process's one configuration run, in one place: the window,
// and what the load read from the settings file, which every save from that
// window needs.  main sets the window once, right after create_CfgWnd and
// before the load (LoadConfig fills `loaded`); the OK handler's SaveConfig
// reads both.  In the About mode the run stays empty.
#pragma once

#include <gtk/gtk.h>

#include "transfer.h"

struct CfgRunState {
  GtkWidget* window = nullptr;
  // The settings file as the window showed it when it opened.
  settings::LoadedFile loaded;
};

extern CfgRunState CfgRun;

// The configuration window, CfgRun's: set once by main right after it is
// built and never cleared; null in the About mode.
extern GtkWidget*& CfgWindow;
