// Replacing the settings file by a new one: the new text goes to a new file
// in the same directory, flushed and renamed over the old one, so that a
// crash, a full disk or a kill leaves either the old or the new file.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "file_attributes.h"
#include "save_outcome.h"

namespace settings {

// How the new text is written before it replaces the file: as an unnamed file
// (O_TMPFILE) that is only named just before the rename where the file system
// allows, so that a kill leaves nothing behind; or under a short hidden name.
enum class TemporaryFile { kUnnamedWherePossible, kNamed };

// The directory part of `path` ("." for a bare name).
std::string DirectoryOf(const std::string& path);

// Follows symbolic links so that the link stays and its target is replaced,
// as opening the link for writing would do.  A dangling link names the file
// that would be created.  Returns 0 or the errno that stops the walk; a loop
// must not end in the link itself being replaced by a plain file.  `found`
// is the target's status where it is there: the walk's last look at a name
// that is no link is that name's stat.
int ResolveLinks(std::string path, std::string* target, std::optional<struct stat>* found);

// Writes `text` to a new file beside `target` (no link) and renames it over
// `target`.  With an old file, the new one is given its access first
// (GiveAccessOf); without, it is created as open(O_CREAT, 0666) creates a
// file: the umask or the directory's default access control list gives its
// mode, a setgid directory its group, and nothing is changed afterwards.
// Nothing new is left in the directory unless it was renamed, but for a kill
// between naming an unnamed file and the rename.  A target that turned into
// a special file meanwhile is not renamed over.
Outcome ReplaceThroughNewFile(const std::string& target, const OldFile* old,
                              const std::string& text, TemporaryFile how);

}  // namespace settings
