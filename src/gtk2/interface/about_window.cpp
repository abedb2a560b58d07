#include "about_window.h"

#include <cstdlib>

#include "about_window_table.h"
#include "window_builder.h"

GtkWidget* create_AboutWnd() {
  GtkWidget* window = BuildWindow(windows::kAboutWindow);
  gtk_signal_connect(GTK_OBJECT(window), "destroy", GTK_SIGNAL_FUNC(on_AboutWnd_destroy), nullptr);
  gtk_signal_connect(GTK_OBJECT(RegisteredWidget(window, "bntAClose")), "clicked",
                     GTK_SIGNAL_FUNC(on_bntAClose_clicked), nullptr);
  return window;
}

// Both ways out end the process on the spot; there is nothing to save or free.
void on_AboutWnd_destroy(GtkObject* /*object*/, gpointer /*user_data*/) { std::exit(0); }

void on_bntAClose_clicked(GtkButton* /*button*/, gpointer /*user_data*/) { std::exit(0); }
