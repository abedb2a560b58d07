// Reading the settings file for a save and writing it back without ever
// leaving a half-written or emptied file behind.
#pragma once

#include <string>

#include "settings_text.h"

namespace settings {

// The outcome of a save; `message` names the file and the reason when it failed.
struct SaveStatus {
  bool saved = false;
  std::string message;

  static SaveStatus Ok() { return {true, {}}; }
  static SaveStatus Failed(std::string why) { return {false, std::move(why)}; }
};

// Reads the whole file for a save.  A missing file gives an empty text.  A file
// that cannot be read, is longer than kMaxTextLength or holds a zero byte is
// refused, since writing the text back would drop bytes of it.
struct TextForSave {
  std::optional<SettingsText> text;
  SaveStatus status;  // failure reason when `text` is empty
};
TextForSave ReadSettingsTextForSave(const std::string& path);

// Replaces the file's contents with `text`: a temporary file in the same
// directory is written, flushed and renamed over it.  A symbolic link stays and
// its target is replaced; the file's permission bits (and, where allowed, its
// owner) are kept, and a new file gets 0666 less the umask.  A file the user
// may not write is left alone.  When the directory cannot take a new file or a
// rename over this one but the file itself is writable, the file is rewritten
// in place instead, and put back as it was if that write fails.
SaveStatus WriteSettingsFile(const std::string& path, const std::string& text);

}  // namespace settings
