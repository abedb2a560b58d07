#include "about_window.h"

#include <cstdlib>

#include "about_window_table.h"
#include "window_builder.h"

GtkWidget* create_AboutWnd() {
  GtkWidget* window = BuildWindow(windows::kAboutWindow);
  g_signal_connect(window, "destroy", G_CALLBACK(on_AboutWnd_destroy), nullptr);
  g_signal_connect(RegisteredWidget(window, "bntAClose"), "clicked",
                   G_CALLBACK(on_bntAClose_clicked), nullptr);
  return window;
}

// Both ways out end the process on the spot; there is nothing to save or free.
void on_AboutWnd_destroy(GtkWidget* /*object*/, gpointer /*user_data*/) { std::exit(0); }

void on_bntAClose_clicked(GtkButton* /*button*/, gpointer /*user_data*/) { std::exit(0); }
