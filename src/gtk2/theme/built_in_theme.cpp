// GTK 2 reads its themes' rc files as the user's settings name them.
#include "toolkit.h"

void toolkit::StartTheme() {}
