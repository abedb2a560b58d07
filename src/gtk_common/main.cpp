// Entry point: the host starts the program in the directory of the settings
// file with one argument, "CFG" for the configuration window or "ABOUT".
#include <gtk/gtk.h>

#include <cstring>

#include "about_window.h"
#include "cfg_window.h"
#include "cfg_window_handle.h"
#include "ending_signals.h"
#include "settings_widgets.h"
#include "support.h"
#include "toolkit.h"

int main(int argc, char* argv[]) {
  // A wrong invocation shows nothing and needs no display.
  if (argc != 2) return 0;
  if (std::strcmp(argv[1], "CFG") != 0 && std::strcmp(argv[1], "ABOUT") != 0) return 0;

  // Before the toolkit starts any thread.
  HoldEndingSignals();
#if GTK_CHECK_VERSION(3, 0, 0)
  // gtk_init sets the locale from the environment.
#else
  gtk_set_locale();
#endif
  gtk_init(&argc, &argv);
  toolkit::StartTheme();
  // The program has no translations, and its boxes sit at fixed places: a
  // right-to-left locale would only mirror each check box and list inside
  // its box.
  gtk_widget_set_default_direction(GTK_TEXT_DIR_LTR);

  // Each registration goes to the front, so the build tree is searched first.
  add_pixmap_directory(CFG_INSTALLED_PIXMAP_DIR);
  add_pixmap_directory(CFG_BUILD_PIXMAP_DIR);

  GtkWidget* window;
  if (std::strcmp(argv[1], "ABOUT") == 0) {
    window = create_AboutWnd();
  } else {
    CfgWindow = create_CfgWnd();
    LoadConfig();
    window = CfgWindow;
  }
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
