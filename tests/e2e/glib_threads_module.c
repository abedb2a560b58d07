/* A toolkit module that the tests load into the program (GTK_MODULES) to keep
 * GLib threads alive, as GIO, a thread pool or the settings worker do: one
 * started while the toolkit starts, and one started from the main loop once
 * the window is up.  Each sleeps until the program ends. */
#include <glib.h>
#include <gmodule.h>

static gpointer Sleep(gpointer data) {
  (void)data;
  for (;;) g_usleep(G_USEC_PER_SEC);
  return NULL;
}

static gboolean StartLateThread(gpointer data) {
  (void)data;
  g_thread_unref(g_thread_new("late-worker", Sleep, NULL));
  return G_SOURCE_REMOVE;
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
  (void)argc;
  (void)argv;
  g_thread_unref(g_thread_new("early-worker", Sleep, NULL));
  g_timeout_add(300, StartLateThread, NULL);
}
