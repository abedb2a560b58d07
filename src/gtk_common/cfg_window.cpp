#include "cfg_window.h"

#include <cstdlib>

#include "cfg_window_table.h"
#include "window_builder.h"

GtkWidget* create_CfgWnd() {
  GtkWidget* window = BuildWindow(windows::kCfgWindow);
  g_signal_connect(window, "destroy", G_CALLBACK(on_CfgWnd_destroy), nullptr);
  g_signal_connect(RegisteredWidget(window, "btnSave"), "clicked", G_CALLBACK(on_btnSave_clicked),
                   nullptr);
  g_signal_connect(RegisteredWidget(window, "btnCancel"), "clicked",
                   G_CALLBACK(on_btnCancel_clicked), nullptr);
  return window;
}

// Closing the window ends the process without writing; OK and Cancel are in
// cfg_window_handlers.cpp.
void on_CfgWnd_destroy(GtkWidget* /*object*/, gpointer /*user_data*/) { std::exit(0); }
