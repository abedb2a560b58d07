// GTK 2's pixmap widgets for the pixmap helpers.
#include "support.h"
#include "toolkit.h"

namespace {
// Takes over the caller's references to both: the widget holds its own, so the two unrefs leave it
// the only owner.
GtkWidget* PixmapWidget(GdkPixmap* image, GdkBitmap* mask) {
  GtkWidget* pixmap = gtk_pixmap_new(image, mask);
  gdk_pixmap_unref(image);
  gdk_bitmap_unref(mask);
  return pixmap;
}
}  // namespace

GtkWidget* make_placeholder_pixmap(GtkWidget* widget) {
  GdkBitmap* mask = nullptr;
  GdkPixmap* image = gdk_pixmap_colormap_create_from_xpm_d(
      NULL, gtk_widget_get_colormap(widget), &mask, NULL, const_cast<gchar**>(placeholder_xpm));
  // GLib treats this level as fatal and aborts, so a null image never reaches PixmapWidget.
  if (image == nullptr) g_log(NULL, G_LOG_LEVEL_ERROR, "Couldn't create replacement pixmap.");
  return PixmapWidget(image, mask);
}

GtkWidget* PixmapFromXpmFile(GtkWidget* widget, const gchar* path) {
  GdkBitmap* mask = nullptr;
  GdkPixmap* image =
      gdk_pixmap_colormap_create_from_xpm(NULL, gtk_widget_get_colormap(widget), &mask, NULL, path);
  // Null tells the caller the file gave no image; unlike the placeholder, this does not abort.
  return image != nullptr ? PixmapWidget(image, mask) : nullptr;
}
