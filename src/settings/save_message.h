// The text of a failed save, built in one place for every step of the save:
// what failed and where (the folder's full path), why in plain words, and
// what the user can do, as full sentences.
#pragma once

#include <string>

namespace settings {

// Why a save failed, as the user can act on it.
enum class SaveCause {
  kFolderClosed,    // the folder takes no new file
  kFileReadOnly,    // the file may not be written
  kFileUnreadable,  // the file may not be read, so its other lines would be lost
  kReadOnlyDisk,    // the file system is mounted read-only
  kDiskFull,        // no room or no inode left, or the user's quota
  kFileTooLong,     // longer than the program can hold
  kTextTooLong,     // the settings would make it longer than that
  kZeroByte,        // a zero byte would end the text early
  kNotRegularFile,  // a FIFO, device or socket in the file's place
  kNotReadAtLoad,   // the window shows the defaults, not the file's values
  kNotReadBack,     // an entry would not read back as the window shows it
  kAccessNotKept,   // neither a new file with the same access nor a rewrite
  kOther,           // any other error of the system
};

// What the errno `error` of a step means for the user: `at_folder` when the
// step made a new file in the folder, `reading` when it read the file.
SaveCause CauseOfError(int error, bool at_folder, bool reading);

// "Could not save "<path>" in the folder <full path>. <Why> (<detail>).
// <What to do>."  `detail` (an errno's text, a size, a setting) may be empty.
std::string SaveFailureMessage(const std::string& path, SaveCause cause,
                               const std::string& detail = "");

// The same for an errno of a step, by CauseOfError.
std::string SaveFailureMessage(const std::string& path, int error, bool at_folder = false,
                               bool reading = false);

}  // namespace settings
