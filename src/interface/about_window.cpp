#include "about_window.h"

#include <cstdlib>

#include "placement.h"

namespace {

enum class ChildKind { Button, Label };

struct AboutChild {
  const char* name;
  ChildKind kind;
  const char* text;
  int x, y, width, height;
};

// Creation order is part of the window's contract: the release date is
// created before the version line although it sits below it.
const AboutChild kChildren[] = {
    {"bntAClose", ChildKind::Button, "OK", 136, 184, 88, 24},
    {"label13", ChildKind::Label, "Coded by: Tovrenk", 0, 8, 360, 16},
    {"label15", ChildKind::Label, "Homepage: http://tesslar.example/", 0, 40, 360, 16},
    {"label21", ChildKind::Label, "Release date: 01.04.2009", 0, 136, 360, 16},
    {"label19", ChildKind::Label, "Version: 1.78", 0, 104, 360, 16},
};

}  // namespace

GtkWidget* create_AboutWnd() {
  GtkWidget* window = create_dialog_window("AboutWnd", "About Voxtrel Kandri PSX GPU...", 12);
  GtkWidget* fixed = add_fixed_container(window, "fixed8", window);

  for (const AboutChild& child : kChildren) {
    GtkWidget* widget = child.kind == ChildKind::Button ? gtk_button_new_with_label(child.text)
                                                        : gtk_label_new(child.text);
    place_widget(window, child.name, widget, fixed, child.x, child.y, child.width, child.height);
  }

  gtk_signal_connect(GTK_OBJECT(window), "destroy", GTK_SIGNAL_FUNC(on_AboutWnd_destroy), nullptr);
  gtk_signal_connect(GTK_OBJECT(gtk_object_get_data(GTK_OBJECT(window), "bntAClose")), "clicked",
                     GTK_SIGNAL_FUNC(on_bntAClose_clicked), nullptr);
  return window;
}

// Both ways out end the process on the spot; there is nothing to save or free.
void on_AboutWnd_destroy(GtkObject* /*object*/, gpointer /*user_data*/) { std::exit(0); }

void on_bntAClose_clicked(GtkButton* /*button*/, gpointer /*user_data*/) { std::exit(0); }
