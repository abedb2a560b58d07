// GTK 2's underlines of access keys: shown only while Alt is held, as GTK 3
// always does, unless the user asks for them always.
#include "toolkit.h"

namespace {

// GTK 2 keeps, beside each setting's value, where the value came from, in a
// type of its own that no header declares; GTK 2 no longer changes.
enum SettingSource { kToolkitDefault, kRcFile, kXSetting, kApplication };
struct SettingValue {
  GValue value;
  SettingSource source;
};

}  // namespace

namespace toolkit {

void UnderlineAccessKeysWhileAlt(GtkWidget* window) {
  GtkSettings* settings = gtk_widget_get_settings(window);
  GParamSpec* property =
      g_object_class_find_property(G_OBJECT_GET_CLASS(settings), "gtk-auto-mnemonics");
  if (property == nullptr) return;
  // The settings are read from the rc files with the first style.
  gtk_widget_ensure_style(window);
  // GTK 2's default shows them always; a value from the user's rc files or
  // the desktop's XSETTINGS is the user's choice and stays.
  const auto* values = reinterpret_cast<const SettingValue*>(settings->property_values);
  if (values[property->param_id - 1].source != kToolkitDefault) return;
  gtk_settings_set_long_property(settings, "gtk-auto-mnemonics", TRUE, "cfgVoxtrelKandri");
  // A new window shows them until it first has the focus.
  gtk_window_set_mnemonics_visible(GTK_WINDOW(window), FALSE);
}

}  // namespace toolkit
