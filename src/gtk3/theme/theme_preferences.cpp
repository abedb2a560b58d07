/*
 * Finds out whether the environment, a settings file or the display picks a GTK 3 theme, and gives
 * the reason as a string literal or null. ThemeNamedElsewhere checks GTK_THEME, then each given
 * path through NamesTheme, then the default screen, and stops at the first hit. Files and screen
 * are tested for the same kThemeSettings keys.
 */
#include "theme_preferences.h"

#include <gtk/gtk.h>

namespace theme {

namespace {

// The settings that choose the theme's sheet, with their types.
struct ThemeSetting {
  const char* name;
  GType type;
};
constexpr ThemeSetting kThemeSettings[] = {
    {"gtk-theme-name", G_TYPE_STRING},
    {"gtk-application-prefer-dark-theme", G_TYPE_BOOLEAN},
};

std::string InGtkDirectory(const std::string& directory) {
  return directory + "/gtk-3.0/settings.ini";
}

bool DisplayNamesTheme() {
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr) return false;
  for (const ThemeSetting& setting : kThemeSettings) {
    GValue value = G_VALUE_INIT;
    g_value_init(&value, setting.type);
    // Only the setting's presence counts, so a dark preference of FALSE is a hit too.
    const bool named = gdk_screen_get_setting(screen, setting.name, &value);
    g_value_unset(&value);
    if (named) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> SettingsFiles(const std::string& data_prefix,
                                       const std::string& sysconfdir) {
  const char* prefix = g_getenv("GTK_DATA_PREFIX");
  // The prefix "/usr" gives "/usr/share/gtk-3.0/settings.ini".
  std::vector<std::string> files{
      InGtkDirectory((prefix != nullptr ? std::string(prefix) : data_prefix) + "/share"),
      InGtkDirectory(sysconfdir)};
  // The first system directory is the most important one, read last.
  const gchar* const* system = g_get_system_config_dirs();
  // For directories a and b, count reaches 2, then b is pushed before a.
  size_t count = 0;
  while (system[count] != nullptr) ++count;
  while (count > 0) files.push_back(InGtkDirectory(system[--count]));
  files.push_back(InGtkDirectory(g_get_user_config_dir()));
  return files;
}

bool NamesTheme(const std::string& path) {
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return false;
  GKeyFile* file = g_key_file_new();
  bool named = true;
  if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
    named = false;
    // As with the display, a key counts whatever its value.
    for (const ThemeSetting& setting : kThemeSettings)
      named = named || g_key_file_has_key(file, "Settings", setting.name, nullptr);
  }
  g_key_file_free(file);
  return named;
}

const char* ThemeNamedElsewhere(const std::vector<std::string>& settings_files) {
  // An empty GTK_THEME counts as well: only an unset variable gives null.
  if (g_getenv("GTK_THEME") != nullptr) return "GTK_THEME names a theme";
  for (const std::string& path : settings_files)
    if (NamesTheme(path)) return "a settings.ini names a theme";
  if (DisplayNamesTheme()) return "the display's settings name a theme";
  return nullptr;
}

}  // namespace theme
