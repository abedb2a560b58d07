/* Saves what an X window shows as a PNG: the whole screen, one window, or one
 * window with the frame that the window manager put around it.
 *
 *   xshot OUT.png              the root window
 *   xshot OUT.png XID          the window XID (decimal or 0x hex)
 *   xshot -f OUT.png XID       the window XID with its frame
 */
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int usage(void) {
  fprintf(stderr, "usage: xshot [-f] OUT.png [WINDOW-ID]\n");
  return 2;
}

int main(int argc, char* argv[]) {
  int with_frame = 0;
  int arg = 1;
  if (arg < argc && strcmp(argv[arg], "-f") == 0) {
    with_frame = 1;
    ++arg;
  }
  if (argc - arg < 1 || argc - arg > 2) return usage();
  const char* out = argv[arg];
  const char* id_text = argc - arg == 2 ? argv[arg + 1] : NULL;
  if (with_frame && id_text == NULL) return usage();

  if (!gdk_init_check(&argc, &argv)) {
    fprintf(stderr, "xshot: cannot open the display\n");
    return 1;
  }

  GdkWindow* root = gdk_get_default_root_window();
  GdkRectangle area = {0, 0, 0, 0};
  gdk_drawable_get_size(root, &area.width, &area.height);

  if (id_text != NULL) {
    char* end = NULL;
    unsigned long xid = strtoul(id_text, &end, 0);
    if (end == id_text || *end != '\0') return usage();
    GdkWindow* window = gdk_window_foreign_new((GdkNativeWindow)xid);
    if (window == NULL) {
      fprintf(stderr, "xshot: no window %s\n", id_text);
      return 1;
    }
    if (with_frame) {
      gdk_window_get_frame_extents(window, &area);
    } else {
      gdk_window_get_origin(window, &area.x, &area.y);
      gdk_drawable_get_size(window, &area.width, &area.height);
    }
  }

  /* Reading from the root window takes whatever is on screen there, menus and
   * frames included, which is what a person sees. */
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(NULL, root, gdk_drawable_get_colormap(root),
                                                   area.x, area.y, 0, 0, area.width, area.height);
  if (pixbuf == NULL) {
    fprintf(stderr, "xshot: cannot read %dx%d at %d,%d\n", area.width, area.height, area.x, area.y);
    return 1;
  }
  GError* error = NULL;
  if (!gdk_pixbuf_save(pixbuf, out, "png", &error, NULL)) {
    fprintf(stderr, "xshot: %s: %s\n", out, error->message);
    g_error_free(error);
    return 1;
  }
  g_object_unref(pixbuf);
  printf("%s: %dx%d at %d,%d\n", out, area.width, area.height, area.x, area.y);
  return 0;
}
