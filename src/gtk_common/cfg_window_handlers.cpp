// OK and Cancel of the configuration window, the same for every toolkit.
#include <cstdlib>
#include <string>
#include <utility>

#include "cfg_window.h"
#include "cfg_window_table.h"
#include "ending_signals.h"
#include "settings_widgets.h"

namespace {

// The button of GTK_BUTTONS_OK, but in English under every locale like the
// rest of the program: the toolkit's own label is translated.
void AddOkButton(GtkWidget* dialog) {
#if GTK_CHECK_VERSION(3, 0, 0)
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
#else
  GtkWidget* button = gtk_button_new_with_mnemonic("_OK");
  gtk_button_set_image(GTK_BUTTON(button),
                       gtk_image_new_from_stock(GTK_STOCK_OK, GTK_ICON_SIZE_BUTTON));
  gtk_widget_set_can_default(button, TRUE);
  gtk_widget_show(button);
  gtk_dialog_add_action_widget(GTK_DIALOG(dialog), button, GTK_RESPONSE_OK);
#endif
}

void ShowSaveFailure(GtkWidget* parent, const std::string& reason) {
  GtkWidget* dialog =
      gtk_message_dialog_new(GTK_WINDOW(parent), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                             GTK_BUTTONS_NONE, "%s", "The settings were not saved.");
  AddOkButton(dialog);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", reason.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), windows::kCfgTitle);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace

void on_btnSave_clicked(GtkButton* button, gpointer /*user_data*/) {
  // Waiting for another program's lease on the file writes nothing, so a
  // signal may end the program then; one that comes during the write ends
  // it right after.
  settings::TextForSave read = ReadConfigForSave();
  BeginSave();
  const settings::SaveStatus status = SaveConfig(std::move(read));
  EndSave();
  if (status.saved) std::exit(0);
  // The user keeps the window and the choices made in it, and may try again.
  ShowSaveFailure(gtk_widget_get_toplevel(GTK_WIDGET(button)), status.message);
}

// Neither way out writes anything, and the process ends on the spot.
void on_btnCancel_clicked(GtkButton* /*button*/, gpointer /*user_data*/) { std::exit(0); }
