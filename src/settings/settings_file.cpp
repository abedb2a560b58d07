#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "file_access.h"
#include "file_attributes.h"
#include "file_replacement.h"
#include "held_signals.h"
#include "in_place_rewrite.h"
#include "save_message.h"

namespace settings {
namespace {

// Whether the directory, rather than the file, stopped the replacement: it
// takes no new file, or (sticky, or the file a mount point) no rename over it.
bool DirectoryStoppedIt(const Outcome& outcome) {
  switch (outcome.step) {
    case Step::kCreate:
      return outcome.error == EACCES || outcome.error == EPERM;
    case Step::kRename:
      return outcome.error == EACCES || outcome.error == EPERM || outcome.error == EBUSY;
    case Step::kWrite:
    case Step::kAccess:
      return false;
  }
  return false;
}

// Whether the old file is better rewritten in place than left as it is: the
// directory stopped the new file; or the new file could not be given the old
// one's access, which renaming it would change; or the file system has no
// inode left for it, while the text fits in the old file's own length.
bool RewriteInPlaceAfter(const Outcome& outcome, const struct stat& old, std::size_t length) {
  if (outcome.ok()) return false;
  if (DirectoryStoppedIt(outcome) || outcome.step == Step::kAccess) return true;
  return outcome.step == Step::kCreate && (outcome.error == ENOSPC || outcome.error == EDQUOT) &&
         length <= static_cast<std::size_t>(old.st_size);
}

std::string SpecialFileMessage(const std::string& path, const char* kind) {
  return SaveFailureMessage(path, SaveCause::kNotRegularFile, kind);
}

SaveStatus StatusOf(const std::string& path, const Outcome& outcome) {
  if (outcome.special_kind != nullptr)
    return SaveStatus::Failed(SpecialFileMessage(path, outcome.special_kind));
  if (outcome.error != 0) {
    return SaveStatus::Failed(
        SaveFailureMessage(path, outcome.error, outcome.step == Step::kCreate));
  }
  return SaveStatus::Ok();
}

}  // namespace

TextForSave ReadSettingsTextForSave(const std::string& path) {
  OpenedFile opened = OpenUnlessSpecial(path, O_RDONLY);
  if (opened.special_kind != nullptr)
    return {std::nullopt, SaveStatus::Failed(SpecialFileMessage(path, opened.special_kind)), {}};
  if (opened.fd < 0) {
    if (opened.error == ENOENT) return {SettingsText(), SaveStatus::Ok(), {}};
    return {
        std::nullopt, SaveStatus::Failed(SaveFailureMessage(path, opened.error, false, true)), {}};
  }
  Descriptor fd(opened.fd);
  // Straight into the text's buffer, up to one byte more than fits, to tell a
  // full text from a longer file; that byte is the terminator's only in a
  // file that is refused.
  SettingsText text;
  const auto known = static_cast<std::size_t>(opened.status.st_size);
  std::size_t size = 0;
  while (size < kTextBufferSize) {
    const ssize_t got = ::read(fd.get(), text.data() + size, kTextBufferSize - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {std::nullopt, SaveStatus::Failed(SaveFailureMessage(path, errno, false, true)), {}};
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
    // All the bytes the file had when it was opened are in: no read more to
    // hear that it ends there.  (A file whose size says 0, as those of /proc
    // do, is read to its end.)
    if (size == known) break;
  }
  if (size > kMaxTextLength) {
    struct stat status;
    const std::size_t length =
        ::fstat(fd.get(), &status) == 0 ? static_cast<std::size_t>(status.st_size) : size;
    return {std::nullopt,
            SaveStatus::Failed(
                SaveFailureMessage(path, SaveCause::kFileTooLong,
                                   "longer than " + std::to_string(kMaxTextLength) + " bytes by " +
                                       std::to_string(length - kMaxTextLength) +
                                       (length - kMaxTextLength == 1 ? " byte" : " bytes"))),
            {}};
  }
  if (std::memchr(text.c_str(), '\0', size) != nullptr) {
    return {std::nullopt, SaveStatus::Failed(SaveFailureMessage(path, SaveCause::kZeroByte)), {}};
  }
  return {std::move(text), SaveStatus::Ok(), ReadFile{std::move(fd), opened.status}};
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The old file open for reading its access control list and attributes: the
// descriptor the text was read through where the target is still that file,
// else the target opened now.  Null with the kind of a special file found in
// its place meanwhile.
const char* OpenOldFile(const std::string& target, ReadFile* read_from, OldFile* old,
                        Descriptor* old_fd) {
  if (read_from != nullptr && read_from->fd.get() >= 0 &&
      SameFile(read_from->status, old->status)) {
    *old_fd = std::move(read_from->fd);
  } else {
    const OpenedFile opened = OpenUnlessSpecial(target, O_RDONLY);
    if (opened.special_kind != nullptr) return opened.special_kind;
    old_fd->Reset(opened.fd);
  }
  old->fd = old_fd->get();
  return nullptr;
}

SaveStatus Write(const std::string& path, const std::string& text, TemporaryFile how,
                 ReadFile* read_from) {
  std::string target;
  std::optional<struct stat> found;
  if (const int error = ResolveLinks(path, &target, &found); error != 0) {
    return SaveStatus::Failed(SaveFailureMessage(path, error));
  }
  const bool exists = found.has_value();
  struct stat status {};
  if (exists) status = *found;
  if (exists) {
    if (const char* kind = SpecialFileKind(status.st_mode))
      return SaveStatus::Failed(SpecialFileMessage(path, kind));
  }
  // Renaming over a file the user may not write would defeat a write
  // protection that a plain rewrite respects.
  if (exists && ::access(target.c_str(), W_OK) != 0)
    return SaveStatus::Failed(SaveFailureMessage(path, errno));

  OldFile old{target, status};
  Descriptor old_fd(-1);
  if (exists && S_ISREG(status.st_mode)) {
    if (const char* kind = OpenOldFile(target, read_from, &old, &old_fd))
      return SaveStatus::Failed(SpecialFileMessage(path, kind));
  }
  const Outcome outcome = ReplaceThroughNewFile(target, exists ? &old : nullptr, text, how);
  if (exists && RewriteInPlaceAfter(outcome, status, text.size())) {
    // The file itself is writable, as it would be for a plain rewrite.
    old_fd.Reset(-1);
    const Outcome rewritten = RewriteInPlace(target, text);
    if (rewritten.ok() || rewritten.error == 0 || outcome.step != Step::kAccess)
      return StatusOf(path, rewritten);
    return SaveStatus::Failed(
        SaveFailureMessage(path, SaveCause::kAccessNotKept,
                           ErrorText(outcome.error) + "; in place: " + ErrorText(rewritten.error)));
  }
  return StatusOf(path, outcome);
}

SaveStatus WriteHoldingSignals(const std::string& path, const std::string& text, TemporaryFile how,
                               ReadFile* read_from) {
  const HoldSignalsForSave until_saved;
  SaveStatus status = Write(path, text, how, read_from);
  if (!status.saved) until_saved.DropFileSizeSignal();
  return status;
}

}  // namespace

SaveStatus WriteSettingsFile(const std::string& path, const std::string& text) {
  return WriteHoldingSignals(path, text, TemporaryFile::kUnnamedWherePossible, nullptr);
}

SaveStatus WriteSettingsFile(const std::string& path, const std::string& text, TemporaryFile how) {
  return WriteHoldingSignals(path, text, how, nullptr);
}

SaveStatus WriteSettingsFile(const std::string& path, const std::string& text, ReadFile read_from,
                             TemporaryFile how) {
  return WriteHoldingSignals(path, text, how, &read_from);
}

}  // namespace settings
