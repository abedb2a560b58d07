/*
 * Carries values between the widgets of CfgRun.window and the settings core, which sees them only
 * as a WidgetAccess. LoadConfig leaves its result in CfgRun.loaded, and ReadConfigForSave passes
 * that on, so loading comes before saving. A name missing from the registry is logged and passed
 * over: setters do nothing, and reads give empty text or off.
 */
#include "settings_widgets.h"

#include <utility>

#include "cfg_window_handle.h"
#include "number_fields.h"
#include "toolkit.h"
#include "window_builder.h"

GtkWidget* RegistryWidgets::Find(const char* name) const {
  GtkWidget* widget = RegisteredWidget(window_, name);
  if (widget == nullptr) g_critical("The configuration window has no widget \"%s\"", name);
  return widget;
}

void RegistryWidgets::SetEntryText(const char* widget, const std::string& text) {
  if (GtkWidget* entry = Find(widget)) SetNumberFieldText(entry, text.c_str());
}

void RegistryWidgets::SelectListItem(const char* widget, int position) {
  if (GtkWidget* list = Find(widget)) ChooseListItem(list, position);
}

void RegistryWidgets::SwitchOn(const char* widget) {
  if (GtkWidget* button = Find(widget)) {
    // Turning on a radio button turns off the others of its group.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), TRUE);
  }
}

std::string RegistryWidgets::EntryText(const char* widget) const {
  GtkWidget* found = Find(widget);
  if (found == nullptr) return {};
  // A drop-down list is read through its own text field.
  GtkWidget* list_entry = ListEntryOf(found);
  GtkWidget* entry = list_entry != nullptr ? list_entry : found;
  return gtk_entry_get_text(GTK_ENTRY(entry));
}

bool RegistryWidgets::IsOn(const char* widget) const {
  GtkWidget* button = Find(widget);
  return button != nullptr && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button));
}

void LoadConfig() {
  RegistryWidgets widgets(CfgRun.window);
  CfgRun.loaded = settings::LoadSettingsFile(settings::kSettingsFileName, widgets);
}

settings::SaveStatus SaveConfig() { return SaveConfig(ReadConfigForSave()); }

settings::TextForSave ReadConfigForSave() {
  return settings::ReadForSave(settings::kSettingsFileName, CfgRun.loaded);
}

// The widgets are handed over only in this half, so values changed since the read are the ones
// saved.
settings::SaveStatus SaveConfig(settings::TextForSave read) {
  const RegistryWidgets widgets(CfgRun.window);
  return settings::SaveReadText(settings::kSettingsFileName, std::move(read), widgets);
}
