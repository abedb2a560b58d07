// GTK 3's image widgets for the pixmap helpers.
#include "support.h"
#include "toolkit.h"

namespace {
// Takes over the caller's reference to a non-null pixbuf: the image holds its own, so dropping
// this one leaves the pixbuf to live as long as the image needs it.
GtkWidget* ImageOf(GdkPixbuf* pixbuf) {
  GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
  g_object_unref(pixbuf);
  return image;
}
}  // namespace

GtkWidget* make_placeholder_pixmap(GtkWidget* /*widget*/) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_xpm_data(placeholder_xpm);
  // G_LOG_LEVEL_ERROR is always fatal in GLib, so a null pixbuf never reaches ImageOf.
  if (pixbuf == nullptr) g_log(NULL, G_LOG_LEVEL_ERROR, "Couldn't create replacement pixmap.");
  return ImageOf(pixbuf);
}

GtkWidget* PixmapFromXpmFile(GtkWidget* /*widget*/, const gchar* path) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path, nullptr);
  return pixbuf != nullptr ? ImageOf(pixbuf) : nullptr;
}
