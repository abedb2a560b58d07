/* A toolkit module that the tests load into the program (GTK_MODULES) to
 * read what its message dialogs say: GTK draws their text client-side,
 * where the X server cannot show it.  Each message dialog, when mapped,
 * appends its text and secondary text, one line each, to the file named by
 * CFG_TEST_DIALOG_LOG, and the text of each of its buttons, one line each,
 * to the file named by CFG_TEST_DIALOG_BUTTON_LOG where that is set. */
#include <gtk/gtk.h>
#include <stdio.h>

/* The labels inside buttons, as they read on the screen. */
static void LogButtonLabels(GtkWidget* widget, gpointer data) {
  FILE* out = data;
  if (GTK_IS_LABEL(widget) && gtk_widget_get_ancestor(widget, GTK_TYPE_BUTTON) != NULL)
    fprintf(out, "%s\n", gtk_label_get_label(GTK_LABEL(widget)));
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), LogButtonLabels, out);
}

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
  const char* button_log = g_getenv("CFG_TEST_DIALOG_BUTTON_LOG");
  FILE* buttons = button_log != NULL ? fopen(button_log, "a") : NULL;
  if (buttons != NULL) {
    gtk_container_forall(GTK_CONTAINER(widget), LogButtonLabels, buttons);
    fclose(buttons);
  }
  return TRUE;
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
  (void)argc;
  (void)argv;
  /* The class is not yet made when modules load; its signals come with it. */
  g_type_class_ref(GTK_TYPE_MESSAGE_DIALOG);
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, OnMap, NULL, NULL);
}
