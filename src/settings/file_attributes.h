// Who may read and write the settings file: the new file that replaces it
// gets the old one's owner, group, mode, access control list and extended
// attributes.
#pragma once

#include <sys/stat.h>

#include <string>

#include "save_outcome.h"

namespace settings {

// The file a save replaces: its status, and a descriptor to copy its access
// control list and extended attributes from (-1 where it could not be
// opened, which only matters when it has any).
struct OldFile {
  std::string path;
  struct stat status;
  int fd = -1;
};

// Gives the new file `fd` the access of `old`, or, with no old file, `mode`.
// A failure is reported with the step kCopyAttributes when the attributes
// could not be given, kWrite otherwise.
Outcome GiveAccess(int fd, mode_t mode, const OldFile* old);

}  // namespace settings
