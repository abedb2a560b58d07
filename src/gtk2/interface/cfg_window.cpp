#include "cfg_window.h"

#include <cstdlib>

#include "cfg_window_table.h"
#include "layout_style.h"
#include "window_builder.h"

namespace {

void Connect(GtkWidget* widget, const char* signal, GtkSignalFunc handler) {
  gtk_signal_connect(GTK_OBJECT(widget), signal, handler, nullptr);
}

}  // namespace

GtkWidget* create_CfgWnd() {
  ApplyLayoutStyle();
  GtkWidget* window = BuildWindow(windows::kCfgWindow);
  FitLayoutStyle(window, windows::kCfgWindow);
  Connect(window, "destroy", GTK_SIGNAL_FUNC(on_CfgWnd_destroy));
  Connect(RegisteredWidget(window, "btnSave"), "clicked", GTK_SIGNAL_FUNC(on_btnSave_clicked));
  Connect(RegisteredWidget(window, "btnCancel"), "clicked", GTK_SIGNAL_FUNC(on_btnCancel_clicked));
  return window;
}

// Closing the window ends the process without writing; OK and Cancel are in
// cfg_window_handlers.cpp.
void on_CfgWnd_destroy(GtkObject* /*object*/, gpointer /*user_data*/) { std::exit(0); }
