#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  const OpenedFile opened = OpenUnlessSpecial(path, O_RDONLY);
  if (opened.special_kind != nullptr)
    return {std::nullopt, SaveStatus::Failed(SpecialFileMessage(path, opened.special_kind))};
  if (opened.fd < 0) {
    if (opened.error == ENOENT) return {SettingsText(), SaveStatus::Ok()};
    return {std::nullopt, SaveStatus::Failed(SaveFailureMessage(path, opened.error, false, true))};
  }
  const Descriptor fd(opened.fd);
  // One byte more than fits, to tell a full text from a longer file.
  std::string bytes(kMaxTextLength + 1, '\0');
  std::size_t size = 0;
  while (size < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {std::nullopt, SaveStatus::Failed(SaveFailureMessage(path, errno, false, true))};
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > kMaxTextLength) {
    struct stat status;
    const std::size_t length =
        ::fstat(fd.get(), &status) == 0 ? static_cast<std::size_t>(status.st_size) : size;
    return {std::nullopt, SaveStatus::Failed(SaveFailureMessage(
                              path, SaveCause::kFileTooLong,
                              "longer than " + std::to_string(kMaxTextLength) + " bytes by " +
                                  std::to_string(length - kMaxTextLength) +
                                  (length - kMaxTextLength == 1 ? " byte" : " bytes")))};
  }
  bytes.resize(size);
  if (bytes.find('\0') != std::string::npos) {
    return {std::nullopt, SaveStatus::Failed(SaveFailureMessage(path, SaveCause::kZeroByte))};
  }
  return {SettingsText(bytes), SaveStatus::Ok()};
}

namespace {

SaveStatus Write(const std::string& path, const std::string& text, TemporaryFile how) {
  std::string target;
  if (const int error = ResolveLinks(path, &target); error != 0) {
    return SaveStatus::Failed(SaveFailureMessage(path, error));
  }
  struct stat status;
  const bool exists = ::stat(target.c_str(), &status) == 0;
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
    const OpenedFile opened = OpenUnlessSpecial(target, O_RDONLY);
    if (opened.special_kind != nullptr)
      return SaveStatus::Failed(SpecialFileMessage(path, opened.special_kind));
    old_fd.Reset(opened.fd);
    old.fd = opened.fd;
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

}  // namespace

SaveStatus WriteSettingsFile(const std::string& path, const std::string& text) {
  return WriteSettingsFile(path, text, TemporaryFile::kUnnamedWherePossible);
}

SaveStatus WriteSettingsFile(const std::string& path, const std::string& text, TemporaryFile how) {
  const HoldSignalsForSave until_saved;
  SaveStatus status = Write(path, text, how);
  if (!status.saved) until_saved.DropFileSizeSignal();
  return status;
}

}  // namespace settings
