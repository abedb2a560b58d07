// Where the user's configuration names a GTK 3 theme: the places GTK reads
// its theme from before the theme's own sheet.
#pragma once

#include <string>
#include <vector>

namespace theme {

// The settings.ini files GTK 3 reads, in its order: its data prefix's
// (GTK_DATA_PREFIX or `data_prefix`), the system configuration's
// (`sysconfdir`, then the XDG system directories) and the user's.
std::vector<std::string> SettingsFiles(const std::string& data_prefix,
                                       const std::string& sysconfdir);

// Whether the settings file at `path` names a theme or a dark variant.  A
// missing file names nothing; one that cannot be read or parsed counts as
// naming one, since nothing can be said of it.
bool NamesTheme(const std::string& path);

// Why GTK must load the theme itself, as it names it in GTK_THEME, in one of
// `settings_files` or in the display's settings (XSETTINGS on X11); null when
// nothing names one.
const char* ThemeNamedElsewhere(const std::vector<std::string>& settings_files);

}  // namespace theme
