// GTK 3's underlines of access keys.
#include "toolkit.h"

namespace toolkit {

// GTK 3 shows them only while Alt is held, whatever the settings say.  It
// hides them itself when the window is mapped, after the window's first size
// request: every label with an access key would then lay its text out again
// and the window be measured again, a twentieth of the start-up.  Hidden
// before, the labels are laid out once.
void UnderlineAccessKeysWhileAlt(GtkWidget* window) {
  gtk_window_set_mnemonics_visible(GTK_WINDOW(window), FALSE);
}

}  // namespace toolkit
