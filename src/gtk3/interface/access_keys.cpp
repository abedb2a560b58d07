// GTK 3's underlines of access keys.
#include "toolkit.h"

namespace toolkit {

// GTK 3 shows them only while Alt is held, whatever the settings say.
void UnderlineAccessKeysWhileAlt(GtkWidget* /*window*/) {}

}  // namespace toolkit
