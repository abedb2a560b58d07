// Rewriting the settings file in place, for when a new file cannot replace
// it: the inode stays, and with it the owner, group, mode, access list and
// attributes, whoever saves.  Not atomic: a crash during the write can leave
// the new text followed by blank lines.
#pragma once

#include <string>

#include "save_outcome.h"

namespace settings {

// Writes `text` over the file `target` (no link) and cuts it to its length.
// The new text and newlines up to the old length go out in one write before
// the cut, so a kill in between leaves the new text followed by blank lines,
// where the key rule finds every new value.  When the write fails halfway (a
// full disk, a file-size limit) the old bytes, read first, are put back.  A
// special file in the target's place is reported and not opened.
Outcome RewriteInPlace(const std::string& target, const std::string& text);

}  // namespace settings
