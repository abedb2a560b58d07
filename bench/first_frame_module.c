/* A toolkit module that the start-up benchmarks load into the program they
 * measure (GTK_MODULES), built once per toolkit; the program itself has no
 * such hook.  For the first top-level window it marks two moments:
 *
 *   map    the window's map request has been made (the "map" signal's own
 *          handler has run);
 *   frame  the first frame that drew the window has been completed, and the X
 *          server has carried out its drawing on the window, viewable by then
 *          (a query of the window's state, a round trip).  A frame drawn
 *          before the window was viewable is lost and does not count.  GTK 3:
 *          an "after-paint" of the window's frame clock in which the window
 *          drew.  GTK 2, which has no frame clock: a redraw pass in which the
 *          window got an expose event, ended by an idle callback just below
 *          the redraw priority, so that every expose and resize it queued has
 *          run.
 *
 * At each, under callgrind, the counts so far are dumped (and start again from
 * zero: the frame's dump holds only what came after the map's), and with
 * CFG_BENCH_REPORT_FD set, a line "map NS" or "frame NS" (CLOCK_MONOTONIC, in
 * nanoseconds) is written to that file descriptor. */
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#endif

static GtkWidget* watched = NULL;
static gboolean drew = FALSE;
static gboolean frame_done = FALSE;

static void Report(const char* moment) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  CALLGRIND_DUMP_STATS_AT(moment);
  const char* fd_text = g_getenv("CFG_BENCH_REPORT_FD");
  if (fd_text == NULL) return;
  char line[64];
  const int length = snprintf(line, sizeof line, "%s %lld\n", moment,
                              (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  if (write(atoi(fd_text), line, (size_t)length) != length) return;
}

/* Ends a pass in which the window drew.  Drawing is lost while the window is
 * not yet viewable (a window manager holds the map request until it has
 * framed the window, and GTK 2 draws at once); the server then asks for the
 * whole window again.  The query is a round trip: its answer comes once the
 * server has carried out the pass's drawing. */
static void PassDone(void) {
  if (frame_done || !drew) return;
  drew = FALSE;
  XWindowAttributes attributes;
  GdkWindow* window = gtk_widget_get_window(watched);
  if (!XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(gdk_window_get_display(window)),
                            GDK_WINDOW_XID(window), &attributes) ||
      attributes.map_state != IsViewable)
    return;
  frame_done = TRUE;
  Report("frame");
}

#if GTK_CHECK_VERSION(3, 0, 0)
static void OnAfterPaint(GdkFrameClock* clock, gpointer data) {
  (void)clock;
  (void)data;
  PassDone();
}

static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  (void)cr;
  (void)widget;
  (void)data;
  drew = TRUE;
  return FALSE;
}
#else
static gboolean AfterRedraw(gpointer data) {
  (void)data;
  PassDone();
  return G_SOURCE_REMOVE;
}

static gboolean OnDraw(GtkWidget* widget, GdkEventExpose* event, gpointer data) {
  (void)widget;
  (void)event;
  (void)data;
  if (!drew) g_idle_add_full(GDK_PRIORITY_REDRAW + 1, AfterRedraw, NULL, NULL);
  drew = TRUE;
  return FALSE;
}
#endif

/* Run after the "map" signal's own handler, which makes the map request. */
static gboolean OnMap(GSignalInvocationHint* hint, guint count, const GValue* values,
                      gpointer data) {
  (void)hint;
  (void)data;
  if (count < 1) return TRUE;
  GObject* object = g_value_get_object(&values[0]);
  if (!GTK_IS_WINDOW(object) || !gtk_widget_is_toplevel(GTK_WIDGET(object))) return TRUE;
  watched = GTK_WIDGET(object);
  Report("map");
#if GTK_CHECK_VERSION(3, 0, 0)
  g_signal_connect(watched, "draw", G_CALLBACK(OnDraw), NULL);
  g_signal_connect(gtk_widget_get_frame_clock(watched), "after-paint", G_CALLBACK(OnAfterPaint),
                   NULL);
#else
  g_signal_connect(watched, "expose-event", G_CALLBACK(OnDraw), NULL);
#endif
  return FALSE;
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
  (void)argc;
  (void)argv;
  /* The class is not yet made when modules load; its signals come with it. */
  g_type_class_ref(GTK_TYPE_WIDGET);
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, OnMap, NULL, NULL);
}
