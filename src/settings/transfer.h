// Moving the thirty values between the settings text and the window's widgets.
// The toolkit side implements WidgetAccess; everything else is decided here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "key_table.h"
#include "settings_file.h"
#include "settings_text.h"

namespace settings {

// The widgets of the configuration window, found by name.  For a drop-down
// list, the entry text is that of the list's own text field.
class WidgetAccess {
 public:
  virtual ~WidgetAccess() = default;

  virtual void SetEntryText(const char* widget, const std::string& text) = 0;
  virtual void SelectListItem(const char* widget, int position) = 0;
  virtual void SwitchOn(const char* widget) = 0;

  virtual std::string EntryText(const char* widget) const = 0;
  virtual bool IsOn(const char* widget) const = 0;
};

// "chkFix%d" filled with `bit`.
std::string FixButtonName(int bit);

// Puts every setting of `text` (null: no file) into the widgets of a window
// just built, which shows all check buttons off.
void LoadSettings(const char* text, WidgetAccess& widgets);

// What a load showed: the file's values, or the defaults because there is no
// file, or the defaults although something stood in the file's place and was
// not read (`file_not_read`: a FIFO, a device, a read error, a lease that
// could not be waited for; `unread_error` is the errno where there was one).
struct LoadedFile {
  bool file_not_read = false;
  int unread_error = 0;
};

// Reads the file and loads it; a missing or unreadable file gives the defaults.
// A regular file under another process's lease is waited for.
LoadedFile LoadSettingsFile(const std::string& path, WidgetAccess& widgets);

// The number each widget stands for, brought within the save bounds of its row.
int32_t WidgetValue(const SettingRow& row, const WidgetAccess& widgets);

// One value per row of kSettings, in table order.
using SettingValues = std::array<int32_t, kSettings.size()>;

// The values the widgets stand for, as a save writes them.
SettingValues WidgetValues(const WidgetAccess& widgets);

// Why the values could not be written into a text.
enum class ApplyResult { kApplied, kTooLong, kNotReadBack };
struct ApplyOutcome {
  ApplyResult result = ApplyResult::kApplied;
  // The setting whose repair line would not fit, or that would not read back.
  const SettingRow* setting = nullptr;
  int32_t value = 0;  // the value it should read back as
};

// Writes `values` into `text` by the thirty updates in table order, then makes
// sure each setting reads back as written by the key rule.  An update changes
// only the number of the setting's own entry (IsOwnEntry); where its key first
// matches anything else, such as "CfgFixes" alone on a line above another
// entry, the setting gets a line "Name = value" just after the newline of that
// match instead, and so does a setting that would not read back.  An update
// never writes into another entry or a comment, and nothing is added where
// every key first matches its own entry and reads back (every file the program
// wrote).  On failure the text is unchanged.
ApplyOutcome ApplySettingValues(SettingsText& text, const SettingValues& values);

// The same for the widget values.  False, with the text unchanged, when the
// result would not fit the buffer or would not read back.
bool ApplyWidgetValues(SettingsText& text, const WidgetAccess& widgets);

// Reads the file afresh, writes the thirty values into it and saves it.
SaveStatus SaveSettingsFile(const std::string& path, const WidgetAccess& widgets);

// The same for a window that `loaded` filled: a file the load did not read
// is not saved over, whatever stands there now, since the window showed the
// defaults, not its values.  Only where nothing (or an empty file) stands
// now, after a FIFO or device at the load, is there nothing to lose.
SaveStatus SaveSettingsFile(const std::string& path, const WidgetAccess& widgets,
                            const LoadedFile& loaded);

// The same in two halves, for a caller that holds the ending signals during
// the write only: reading the file may wait for another process's lease on
// it and writes nothing, so a signal may end the program meanwhile.
TextForSave ReadForSave(const std::string& path, const LoadedFile& loaded);
SaveStatus SaveReadText(const std::string& path, TextForSave read, const WidgetAccess& widgets);

}  // namespace settings
