#include "file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace settings {

const char* SpecialFileKind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return nullptr;
}

OpenedFile OpenUnlessSpecial(const std::string& path, int flags) {
  OpenedFile opened;
  // A device is not even opened: opening some (a terminal, a tape) acts.
  struct stat status;
  if (::stat(path.c_str(), &status) == 0) opened.special_kind = SpecialFileKind(status.st_mode);
  if (opened.special_kind != nullptr) return opened;
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    opened.error = errno;
    return opened;
  }
  if (::fstat(fd, &status) != 0) {
    opened.error = errno;
  } else {
    opened.special_kind = SpecialFileKind(status.st_mode);
  }
  if (opened.error != 0 || opened.special_kind != nullptr) {
    ::close(fd);
    return opened;
  }
  const int status_flags = ::fcntl(fd, F_GETFL);
  if (status_flags >= 0) (void)::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK);
  opened.fd = fd;
  return opened;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

void Descriptor::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

int Descriptor::Close() {
  const int result = ::close(fd_);
  fd_ = -1;
  return result;
}

}  // namespace settings
