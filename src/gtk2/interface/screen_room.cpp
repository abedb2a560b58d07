// The screen a GTK 2 window opens on.
#include <gdk/gdkx.h>

#include <algorithm>

#include "toolkit.h"

namespace {

// The desktop's work area on the current desktop, as the window manager
// announces it; the whole screen where it announces none.
GdkRectangle DesktopWorkArea(GdkScreen* screen) {
  GdkRectangle area = {0, 0, gdk_screen_get_width(screen), gdk_screen_get_height(screen)};
  GdkWindow* root = gdk_screen_get_root_window(screen);
  const GdkAtom cardinal = gdk_atom_intern_static_string("CARDINAL");
  GdkAtom type = GDK_NONE;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  long desktop = 0;
  if (gdk_property_get(root, gdk_atom_intern_static_string("_NET_CURRENT_DESKTOP"), cardinal, 0, 1,
                       FALSE, &type, &format, &length, &data) &&
      format == 32 && length >= static_cast<gint>(sizeof(long))) {
    desktop = reinterpret_cast<const long*>(data)[0];
  }
  g_free(data);
  data = nullptr;
  // Four numbers for each desktop; GDK hands 32-bit items out as longs.
  if (gdk_property_get(root, gdk_atom_intern_static_string("_NET_WORKAREA"), cardinal, 0, G_MAXLONG,
                       FALSE, &type, &format, &length, &data) &&
      format == 32 && desktop >= 0 &&
      length >= static_cast<gint>((desktop + 1) * 4 * sizeof(long))) {
    const long* numbers = reinterpret_cast<const long*>(data) + 4 * desktop;
    area = {static_cast<gint>(numbers[0]), static_cast<gint>(numbers[1]),
            static_cast<gint>(numbers[2]), static_cast<gint>(numbers[3])};
  }
  g_free(data);
  return area;
}

}  // namespace

namespace toolkit {

// GTK 2 centres a window on the monitor under the pointer; it has no work
// area of its own, so the monitor's part of the desktop's is taken.
windows::Box MonitorWorkArea() {
  GdkScreen* screen = gdk_screen_get_default();
  gint x = 0, y = 0;
  gdk_window_get_pointer(gdk_screen_get_root_window(screen), &x, &y, nullptr);
  const gint monitor_number = std::max(gdk_screen_get_monitor_at_point(screen, x, y), 0);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(screen, monitor_number, &monitor);
  GdkRectangle desktop = DesktopWorkArea(screen);
  GdkRectangle area = {0, 0, 0, 0};
  if (!gdk_rectangle_intersect(&monitor, &desktop, &area)) area = monitor;
  return {area.x, area.y, area.width, area.height};
}

_XDisplay* XDisplayOrNull() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

}  // namespace toolkit
