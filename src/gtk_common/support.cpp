#include "support.h"

#include <sys/stat.h>

GList* pixmap_search_dirs = nullptr;

// A single transparent pixel, shown wherever a pixmap file cannot be had.
const gchar* placeholder_xpm[] = {
    "1 1 1 1",
    "  c None",
    " ",
};

namespace {
// Searched after every registered directory, relative to the working
// directory rather than to the program's location.
const gchar kFallbackPixmapDir[] = "../pixmaps";

// The toolkits' XPM loaders hand any image format they know to the image
// library, so a PNG under an .xpm name would load; only XPM is accepted here.
bool IsXpmFile(const gchar* path) {
  GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path, nullptr, nullptr);
  if (format == nullptr) return false;
  gchar* name = gdk_pixbuf_format_get_name(format);
  bool xpm = g_strcmp0(name, "xpm") == 0;
  g_free(name);
  return xpm;
}
}  // namespace

GtkWidget* lookup_widget(GtkWidget* widget, const gchar* widget_name) {
  g_return_val_if_fail(widget != NULL, NULL);

  // A popup menu is not inside its window's tree; it reaches the window only
  // through the widget it is attached to.
  for (;;) {
    GtkWidget* next = GTK_IS_MENU(widget) ? gtk_menu_get_attach_widget(GTK_MENU(widget))
                                          : gtk_widget_get_parent(widget);
    if (next == nullptr) break;
    widget = next;
  }

  auto* found = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), widget_name));
  if (found == nullptr) g_log(NULL, G_LOG_LEVEL_WARNING, "Widget not found: %s", widget_name);
  return found;
}

void add_pixmap_directory(const gchar* directory) {
  pixmap_search_dirs = g_list_prepend(pixmap_search_dirs, g_strdup(directory));
}

gchar* probe_pixmap_file(const gchar* directory, const gchar* filename) {
  // Joined as given, without trimming, so a leading "/" in the name stays
  // under the directory instead of escaping to the root.
  gchar* path = g_strconcat(directory, "/", filename, NULL);
  struct stat status;
  if (stat(path, &status) == 0 && S_ISREG(status.st_mode)) return path;
  g_free(path);
  return nullptr;
}

GtkWidget* create_pixmap(GtkWidget* widget, const gchar* filename) {
  if (filename == nullptr || filename[0] == '\0') return make_placeholder_pixmap(widget);

  gchar* path = nullptr;
  for (GList* dir = pixmap_search_dirs; dir != nullptr && path == nullptr; dir = dir->next)
    path = probe_pixmap_file(static_cast<const gchar*>(dir->data), filename);
  if (path == nullptr) path = probe_pixmap_file(kFallbackPixmapDir, filename);
  if (path == nullptr) {
    g_log(NULL, G_LOG_LEVEL_WARNING, "Couldn't find pixmap file: %s", filename);
    return make_placeholder_pixmap(widget);
  }

  // The first file found is the one used: a broken file is not a reason to
  // look further along the path.
  GtkWidget* pixmap = IsXpmFile(path) ? PixmapFromXpmFile(widget, path) : nullptr;
  if (pixmap == nullptr) {
    g_log(NULL, G_LOG_LEVEL_WARNING, "Error loading pixmap file: %s", path);
    g_free(path);
    return make_placeholder_pixmap(widget);
  }
  g_free(path);
  return pixmap;
}
