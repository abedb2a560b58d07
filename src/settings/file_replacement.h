// Replacing the settings file by a new one: the new text goes to a new file
// in the same directory, flushed and renamed over the old one, so that a
// crash, a full disk or a kill leaves either the old or the new file.
#pragma once

#include <sys/types.h>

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
// must not end in the link itself being replaced by a plain file.
int ResolveLinks(std::string path, std::string* target);

// Writes `text` to a new file beside `target` (no link), gives it the access
// of `old` (or `mode` where there is none) and renames it over `target`.
// Nothing new is left in the directory unless it was renamed, but for a kill
// between naming an unnamed file and the rename.  A target that turned into
// a special file meanwhile is not renamed over.
Outcome ReplaceThroughNewFile(const std::string& target, mode_t mode, const OldFile* old,
                              const std::string& text, TemporaryFile how);

}  // namespace settings
