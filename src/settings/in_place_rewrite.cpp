#include "in_place_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_access.h"

namespace settings {
namespace {

// The bytes, followed by newlines up to the file's present length, go out in
// one write before the file is cut: a kill before the cut leaves the new text
// and blank lines, never a stale old byte that joins the text's last number
// ("CfgFixes = 10" over "CfgFixes = 100" without a final newline).
int WriteWholeFile(int fd, const std::string& bytes) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return errno;
  const std::size_t present = static_cast<std::size_t>(status.st_size);
  std::string padded = bytes;
  if (present > padded.size()) padded.append(present - padded.size(), '\n');
  if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
  int error = WriteAll(fd, padded);
  if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  return error;
}

}  // namespace

Outcome RewriteInPlace(const std::string& target, const std::string& text) {
  OpenedFile opened = OpenUnlessSpecial(target, O_RDWR);
  const bool readable = opened.fd >= 0;
  if (!readable && opened.special_kind == nullptr) opened = OpenUnlessSpecial(target, O_WRONLY);
  if (opened.special_kind != nullptr) return {0, Step::kWrite, opened.special_kind};
  if (opened.fd < 0) return {opened.error, Step::kWrite};
  Descriptor fd(opened.fd);
  std::string old;
  const bool can_restore = readable && ReadAll(fd.get(), &old) == 0;
  int error = WriteWholeFile(fd.get(), text);
  if (error != 0 && can_restore) (void)WriteWholeFile(fd.get(), old);
  if (fd.Close() != 0 && error == 0) error = errno;
  return {error, Step::kWrite};
}

}  // namespace settings
