/* A toolkit module that the tests load into the program (GTK_MODULES) to
 * read what its message dialogs say: GTK draws their text client-side,
 * where the X server cannot show it.  Each message dialog, when mapped,
 * appends its text and secondary text, one line each, to the file named by
 * CFG_TEST_DIALOG_LOG. */
#include <gtk/gtk.h>
#include <stdio.h>

static gboolean OnMap(GSignalInvocationHint* hint, guint count, const GValue* values,
                      gpointer data) {
  (void)hint;
  (void)data;
  if (count < 1) return TRUE;
  GObject* widget = g_value_get_object(&values[0]);
  const char* log = g_getenv("CFG_TEST_DIALOG_LOG");
  if (!GTK_IS_MESSAGE_DIALOG(widget) || log == NULL) return TRUE;
  gchar* text = NULL;
  gchar* secondary = NULL;
  g_object_get(widget, "text", &text, "secondary-text", &secondary, NULL);
  FILE* out = fopen(log, "a");
  if (out != NULL) {
    fprintf(out, "%s\n%s\n", text != NULL ? text : "", secondary != NULL ? secondary : "");
    fclose(out);
  }
  g_free(text);
  g_free(secondary);
  return TRUE;
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
  (void)argc;
  (void)argv;
  /* The class is not yet made when modules load; its signals come with it. */
  g_type_class_ref(GTK_TYPE_MESSAGE_DIALOG);
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, OnMap, NULL, NULL);
}
