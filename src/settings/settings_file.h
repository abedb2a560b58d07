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
// refused, since writing the text back would drop bytes of it; so is a FIFO,
// device or socket, which is never opened in a way that could block.
struct TextForSave {
  std::optional<SettingsText> text;
  SaveStatus status;  // failure reason when `text` is empty
};
TextForSave ReadSettingsTextForSave(const std::string& path);

// How the new text is written before it replaces the file: as an unnamed file
// (O_TMPFILE) that is only named just before the rename where the file system
// allows, so that a kill leaves nothing behind; or under a short hidden name.
enum class TemporaryFile { kUnnamedWherePossible, kNamed };

// Replaces the file's contents with `text`: a new file in the same directory
// is written, flushed and renamed over it.  A symbolic link stays and
// its target is replaced; the file's permission bits (and, where allowed, its
// owner) are kept, and a new file gets 0666 less the umask.  A file the user
// may not write is left alone.  When the directory cannot take a new file or a
// rename over this one but the file itself is writable, the file is rewritten
// in place instead, and put back as it was if that write fails.  A FIFO, device
// or socket in the file's place (or at the end of its links) is left alone.
// SIGTERM, SIGINT, SIGHUP, SIGQUIT and SIGPIPE are held back until the save is
// over.
SaveStatus WriteSettingsFile(const std::string& path, const std::string& text);
SaveStatus WriteSettingsFile(const std::string& path, const std::string& text, TemporaryFile how);

}  // namespace settings
