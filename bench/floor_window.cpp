// The floor of the start-up benchmark: the least a GTK program does to show
// one top-level window of the configuration window's outer size.  With the
// argument "label" the window also shows one line of text, which tells the
// cost of the font machinery that any window with text pays apart from the
// cost of its widgets.  Built once against GTK 2 and once against GTK 3.
#include <gtk/gtk.h>

#include <cstring>

int main(int argc, char* argv[]) {
  const bool with_label = argc == 2 && std::strcmp(argv[1], "label") == 0;
#if GTK_MAJOR_VERSION == 2
  gtk_set_locale();  // GTK 3's gtk_init does this itself
#endif
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_size_request(window, 688, 528);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (with_label) {
    GtkWidget* label = gtk_label_new("Voxtrel Kandri PSX GPU configuration...");
    gtk_container_add(GTK_CONTAINER(window), label);
    gtk_widget_show(label);
  }
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
