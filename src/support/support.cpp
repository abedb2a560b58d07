// Placeholder until the support helpers are written.
#include "support.h"

GList* pixmap_search_dirs = nullptr;
void add_pixmap_directory(const gchar* directory) {
  pixmap_search_dirs = g_list_prepend(pixmap_search_dirs, g_strdup(directory));
}
