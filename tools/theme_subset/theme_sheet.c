/* theme_sheet SHEET DIGEST_HEADER
 *
 * Writes the Adwaita style sheet of the GTK 3 library this is linked with, as
 * GTK keeps it in its resources, to SHEET, and its size and MD5 digest to
 * DIGEST_HEADER, for the program to tell at start-up that the installed GTK
 * has the same sheet.  Needs no display. */
#include <gtk/gtk.h>
#include <stdio.h>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    fprintf(stderr, "usage: theme_sheet SHEET DIGEST_HEADER\n");
    return 2;
  }
  /* Registers GTK's resources without opening a display. */
  gtk_parse_args(NULL, NULL);
  GError* error = NULL;
  GBytes* sheet = g_resources_lookup_data("/org/gtk/libgtk/theme/Adwaita/gtk-contained.css",
                                          G_RESOURCE_LOOKUP_FLAGS_NONE, &error);
  if (sheet == NULL) {
    fprintf(stderr, "theme_sheet: %s\n", error->message);
    return 1;
  }
  gsize size = 0;
  const gchar* bytes = g_bytes_get_data(sheet, &size);
  gchar* digest = g_compute_checksum_for_bytes(G_CHECKSUM_MD5, sheet);
  gchar* header = g_strdup_printf(
      "// Made by theme_sheet from the GTK 3 library of the build.\n"
      "#pragma once\n"
      "#define CFG_ADWAITA_SHEET_SIZE %" G_GSIZE_FORMAT
      "u\n"
      "#define CFG_ADWAITA_SHEET_MD5 \"%s\"\n",
      size, digest);
  if (!g_file_set_contents(argv[1], bytes, (gssize)size, &error) ||
      !g_file_set_contents(argv[2], header, -1, &error)) {
    fprintf(stderr, "theme_sheet: %s\n", error->message);
    return 1;
  }
  g_free(header);
  g_free(digest);
  g_bytes_unref(sheet);
  return 0;
}
