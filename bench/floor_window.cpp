// The floor of the start-up benchmark: the least a GTK 2 program does to show
// one top-level window of the configuration window's outer size.
#include <gtk/gtk.h>

int main(int argc, char* argv[]) {
  gtk_set_locale();
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_size_request(window, 688, 528);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
