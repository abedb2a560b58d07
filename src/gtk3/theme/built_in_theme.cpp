// Adwaita without the rules that no node of the program can match: GTK parses
// a sixth of its theme's sheet at start-up.  Only where GTK would load the
// very sheet the cut was made from: plain Adwaita, named nowhere, in the GTK
// the program was built with.
#include <gio/gio.h>

#include <cstring>

#include "adwaita_sheet_digest.h"
#include "theme_preferences.h"
#include "toolkit.h"

extern "C" {
#include "built_in_theme_resource.h"
}

namespace {

constexpr char kSheetPath[] = "/org/gtk/libgtk/theme/Adwaita/gtk-contained.css";

// GTK's own sheet, as its resources hold it; MD5 reads its 170 KB in about a
// third of the time SHA-1 needs.
bool SheetIsTheOneCut() {
  GBytes* sheet = g_resources_lookup_data(kSheetPath, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (sheet == nullptr) return false;
  bool same = g_bytes_get_size(sheet) == CFG_ADWAITA_SHEET_SIZE;
  if (same) {
    gchar* digest = g_compute_checksum_for_bytes(G_CHECKSUM_MD5, sheet);
    same = std::strcmp(digest, CFG_ADWAITA_SHEET_MD5) == 0;
    g_free(digest);
  }
  g_bytes_unref(sheet);
  return same;
}

}  // namespace

void toolkit::StartTheme() {
  const char* other =
      theme::ThemeNamedElsewhere(theme::SettingsFiles(CFG_GTK3_DATA_PREFIX, CFG_GTK3_SYSCONFDIR));
  if (other == nullptr && !SheetIsTheOneCut()) other = "GTK's Adwaita sheet is not the one cut";
  if (other != nullptr) {
    g_debug("theme: GTK's own (%s)", other);
    return;
  }
  // Resources registered last are searched first: the cut stands in for
  // GTK's sheet, and the images it names still come from GTK.
  cfg_built_in_theme_register_resource();
  g_debug("theme: the built-in cut of Adwaita");
}
