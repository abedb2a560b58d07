#include "file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace settings {

const char* SpecialFileKind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return nullptr;
}

std::string ErrorText(int error) {
  if (const char* text = ::strerrordesc_np(error)) return text;
  return "Unknown error " + std::to_string(error);
}

namespace {

// The old way, where /proc is not there: a non-blocking open, which a FIFO
// cannot hold up, but which a lease on the file makes fail (EAGAIN) at once.
OpenedFile OpenWithoutWaiting(const std::string& path, int flags) {
  OpenedFile opened;
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    opened.error = errno;
    return opened;
  }
  if (::fstat(fd, &opened.status) != 0) {
    opened.error = errno;
  } else {
    opened.special_kind = SpecialFileKind(opened.status.st_mode);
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

}  // namespace

OpenedFile OpenUnlessSpecial(const std::string& path, int flags) {
  OpenedFile opened;
  // An O_PATH descriptor opens nothing (a device does not act, a FIFO does
  // not wait), and reopening that very descriptor through /proc reaches the
  // node that was checked, whatever the name leads to meanwhile.  The reopen
  // is a plain open: it waits for a lease on the file as any reader does.
  const int node = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (node < 0) {
    opened.error = errno;
    return opened;
  }
  const Descriptor held(node);
  if (::fstat(node, &opened.status) != 0) {
    opened.error = errno;
    return opened;
  }
  opened.special_kind = SpecialFileKind(opened.status.st_mode);
  if (opened.special_kind != nullptr) return opened;
  const std::string self = "/proc/self/fd/" + std::to_string(node);
  int fd;
  do {
    fd = ::open(self.c_str(), (flags & ~O_NONBLOCK) | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
      return OpenWithoutWaiting(path, flags);
    opened.error = errno;
    return opened;
  }
  opened.fd = fd;
  return opened;
}

int WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

int ReadAll(int fd, std::string* bytes) {
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    bytes->append(buffer, static_cast<std::size_t>(got));
  }
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

void Descriptor::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    Reset(other.fd_);
    other.fd_ = -1;
  }
  return *this;
}

int Descriptor::Close() {
  const int result = ::close(fd_);
  fd_ = -1;
  return result;
}

}  // namespace settings
