// Saving the settings file: reading it afresh for a save and writing it back
// without ever leaving a half-written or emptied file behind, or changing
// who may read and write it.
//
// The save is made of three parts, each in a file of its own:
//
//   file_replacement.h  a new file in the same directory, renamed over the
//                       old one (atomic: the old or the new file, never a mix);
//   file_attributes.h   the new file's owner, group, mode, access control
//                       list and extended attributes, made those of the old;
//   in_place_rewrite.h  the old file rewritten where a new one cannot take
//                       its place (the inode, and with it the access, stays).
//
// WriteSettingsFile below chooses between them; nothing else calls them.
//
// Calling sequence
// ----------------
//
// - ReadSettingsTextForSave() reads the file as it is now, refusing one whose
//   text could not be written back whole.  It may wait for another process's
//   lease on the file; nothing is written yet, so a signal may end the
//   program during the wait.  The file stays open with the text.
//
// - The caller puts its values into the text and, with the ending signals
//   held (held_signals.h; the front ends hold them in every thread),
//   calls WriteSettingsFile() with the new text and the file it was read
//   from, whose access the new file takes over through that descriptor.
//
// Error handling
// --------------
//
// Each function returns a SaveStatus.  On failure the file is as it was and
// `message` is one sentence for the user, built by save_message.h, naming the
// file and the reason.  No step removes anything but the new file it made.
#pragma once

#include <optional>
#include <string>

#include "file_access.h"
#include "file_replacement.h"
#include "settings_text.h"

namespace settings {

// The outcome of a save; `message` names the file and the reason when it failed.
struct SaveStatus {
  bool saved = false;
  std::string message;

  static SaveStatus Ok() { return {true, {}}; }
  static SaveStatus Failed(std::string why) { return {false, std::move(why)}; }
};

// The file a text was read from, kept open until the save writes it: the
// write then looks at the old file through this descriptor rather than
// opening it again, where the name still leads to it.
struct ReadFile {
  Descriptor fd{-1};
  struct stat status {};  // as it was when it was opened
};

// Reads the whole file for a save.  A missing file gives an empty text.  A file
// that cannot be read, is longer than kMaxTextLength or holds a zero byte is
// refused, since writing the text back would drop bytes of it; so is a FIFO,
// device or socket, which is never opened in a way that could block.
struct TextForSave {
  std::optional<SettingsText> text;
  SaveStatus status;  // failure reason when `text` is empty
  ReadFile file;      // no descriptor for a missing file or a failure
};
TextForSave ReadSettingsTextForSave(const std::string& path);

// Replaces the file's contents with `text`: a new file in the same directory
// is written, flushed and renamed over it.  A symbolic link stays and its
// target is replaced.  The new file gets the old one's owner, group, mode,
// access control list and extended attributes; where it cannot, or where the
// directory takes no new file or has no inode left for one (and the text fits
// in the old length), the old file is rewritten in place instead, and put
// back as it was if that write fails.  A first file is created as
// open(O_CREAT, 0666) creates one.  A file the user may not write is left
// alone, and so is a FIFO, device or socket in the file's place (or at the
// end of its links).  The ending signals are held back in this thread until
// the save is over.
SaveStatus WriteSettingsFile(const std::string& path, const std::string& text);
SaveStatus WriteSettingsFile(const std::string& path, const std::string& text, TemporaryFile how);

// The same for a text read by ReadSettingsTextForSave, with the file it was
// read from.  Where the name (links followed) leads to another file by now,
// that one is opened and given the same care.
SaveStatus WriteSettingsFile(const std::string& path, const std::string& text, ReadFile read_from,
                             TemporaryFile how = TemporaryFile::kUnnamedWherePossible);

}  // namespace settings
