/*
 * Turns the reason a save failed into the text the user reads. An errno is first reduced to a
 * cause by the step it came from, the cause selects one table row, and the row's two texts are
 * joined with the file's name, its folder and an optional detail. Callers that already know the
 * cause enter at the second stage. Nothing is kept between calls.
 */
#include "save_message.h"

#include <limits.h>
#include <stdlib.h>

#include <cerrno>

#include "file_access.h"
#include "file_replacement.h"

namespace settings {
namespace {

struct CauseText {
  SaveCause cause;
  const char* why;     // a sentence without its full stop; the detail follows in brackets
  const char* remedy;  // a full sentence
};

// One row per cause; the message is built from its row alone.
constexpr CauseText kCauseTexts[] = {
    {SaveCause::kFolderClosed, "The folder does not let you add a file to it",
     "Make the folder writable for you, or create the file there and make it writable, then "
     "press OK again."},
    {SaveCause::kFileReadOnly, "The file is read-only for you",
     "Make the file writable for you (for example with \"chmod u+w\"), then press OK again."},
    {SaveCause::kFileUnreadable, "The file cannot be read, so its other lines would be lost",
     "Make the file readable for you, then press OK again."},
    {SaveCause::kReadOnlyDisk, "The disk that holds the folder is read-only",
     "Save the settings where the disk can be written, or have it mounted for writing."},
    {SaveCause::kDiskFull, "The disk is full", "Free some space on it, then press OK again."},
    {SaveCause::kFileTooLong, "The file is too long, so its end would be lost",
     "Shorten the file with a text editor, for example by removing comments, then press OK "
     "again."},
    {SaveCause::kTextTooLong, "The settings would make the file too long",
     "Shorten the file with a text editor, for example by removing comments, then press OK "
     "again."},
    {SaveCause::kZeroByte, "The file holds a zero byte, so the text after it would be lost",
     "Remove the zero byte with a text editor, then press OK again."},
    {SaveCause::kNotRegularFile, "The file is not a regular file",
     "Put the settings file in its place, or remove it, then press OK again."},
    {SaveCause::kNotReadAtLoad,
     "The file could not be read when the window opened, so the window shows the defaults, not "
     "its settings",
     "Press Cancel, and open the window again once the file can be read."},
    {SaveCause::kNotReadBack, "An entry of the file would not read back as the window shows it",
     "Correct that entry with a text editor, then press OK again."},
    {SaveCause::kAccessNotKept,
     "A new file could not be given the file's owner, group, permissions or attributes, and the "
     "file could not be rewritten in place",
     "Ask the file's owner or an administrator to save it."},
    {SaveCause::kOther, "The system refused the save",
     "Check the folder and the file, then press "
     "OK again."},
};

// Scans the table in order, so each cause needs a row of its own to get its own words.
const CauseText& TextOf(SaveCause cause) {
  for (const CauseText& row : kCauseTexts) {
    if (row.cause == cause) return row;
  }
  // A cause without a row gets the last row's general text, so kOther must stay last in the table.
  return kCauseTexts[std::size(kCauseTexts) - 1];
}

// The folder's full path, as the user finds it in a file manager.
std::string FolderOf(const std::string& path) {
  const std::string folder = DirectoryOf(path);
  char full[PATH_MAX];
  // realpath makes a relative folder absolute and resolves its links, and it needs a buffer of
  // PATH_MAX bytes. If it fails, for instance because the folder is gone, the message still names
  // the folder as derived from the path.
  return ::realpath(folder.c_str(), full) != nullptr ? std::string(full) : folder;
}

}  // namespace

// The two flags matter only for EACCES and EPERM; the other errors mean the same at every step.
SaveCause CauseOfError(int error, bool at_folder, bool reading) {
  switch (error) {
    case EROFS:
      return SaveCause::kReadOnlyDisk;
    case ENOSPC:
    case EDQUOT:
      return SaveCause::kDiskFull;
    case EACCES:
    case EPERM:
      // Tested before `reading`, so the folder is blamed when both flags are set.
      if (at_folder) return SaveCause::kFolderClosed;
      // With EACCES and `at_folder` false, a failed read gives kFileUnreadable and a failed write
      // kFileReadOnly, each with its own remedy.
      return reading ? SaveCause::kFileUnreadable : SaveCause::kFileReadOnly;
    default:
      return SaveCause::kOther;
  }
}

std::string SaveFailureMessage(const std::string& path, SaveCause cause,
                               const std::string& detail) {
  const CauseText& text = TextOf(cause);
  std::string message = "Could not save \"" + path + "\" in the folder " + FolderOf(path) + ". ";
  message += text.why;
  if (!detail.empty()) message += " (" + detail + ")";
  // The full stop is added here, after any brackets, which is why the table's `why` texts carry
  // none.
  return message + ". " + text.remedy;
}

// SaveCause is a scoped enum and does not convert to int, so an errno always selects this
// overload. The system's own text for the error becomes the detail, which keeps the exact error
// visible even under kOther.
std::string SaveFailureMessage(const std::string& path, int error, bool at_folder, bool reading) {
  return SaveFailureMessage(path, CauseOfError(error, at_folder, reading), ErrorText(error));
}

}  // namespace settings
