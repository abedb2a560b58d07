// Who may read and write the settings file: a new file that replaces it gets
// the old one's owner, group, mode, access control list and extended
// attributes, or it does not replace it.
#pragma once

#include <sys/stat.h>

#include <string>

#include "save_outcome.h"

namespace settings {

// The file a save replaces: its status, and a descriptor to read its access
// control list and extended attributes from (-1 where it could not be
// opened; then they are read by its path).
struct OldFile {
  std::string path;
  struct stat status;
  int fd = -1;
};

// Makes the new file `fd` the old one's equal in who may read and write it:
// the owner and group it was given at creation (the saver's, or a setgid
// directory's) are changed where they differ from the old file's; its access
// control list is made the old one's, or removed where the old has none (a
// directory's default list gives a new file one); the mode is the old
// file's; the other extended attributes are copied.  The step kAccess with
// the errno of the first that could not be made equal on failure, after
// which the new file must not replace the old one.
Outcome GiveAccessOf(const OldFile& old, int fd);

}  // namespace settings
