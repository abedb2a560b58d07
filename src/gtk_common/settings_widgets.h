// The thin layer between the configuration window's widgets and the settings
// core: it finds widgets through the window's registry and moves values.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "settings_file.h"
#include "transfer.h"

// The widgets of a window, found by name through its registry.
class RegistryWidgets : public settings::WidgetAccess {
 public:
  explicit RegistryWidgets(GtkWidget* window) : window_(window) {}

  void SetEntryText(const char* widget, const std::string& text) override;
  void SelectListItem(const char* widget, int position) override;
  void SwitchOn(const char* widget) override;
  std::string EntryText(const char* widget) const override;
  bool IsOn(const char* widget) const override;

 private:
  GtkWidget* Find(const char* name) const;

  GtkWidget* window_;
};

// Puts the settings file of the current directory into CfgWindow's widgets,
// and keeps what it read in CfgRun.
void LoadConfig();

// Writes CfgWindow's values into the settings file of the current directory;
// the status names the file and the reason when that failed.  A file that
// LoadConfig could not read is not written.
settings::SaveStatus SaveConfig();

// The same in two halves: the read, which may wait for another process's
// lease on the file and writes nothing, and the write of the values into
// what was read.
settings::TextForSave ReadConfigForSave();
settings::SaveStatus SaveConfig(settings::TextForSave read);
