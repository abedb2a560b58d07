// Opening the settings file without ever blocking on a FIFO or device, for
// the load and the save alike, and closing descriptors on every way out.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace settings {

// What a file that is not a regular file or a directory is ("a FIFO", "a
// character device", ...), or null.  Opening a FIFO waits for a writer, and
// reading or writing a device does whatever the device does, so neither may
// stand for the settings file.
const char* SpecialFileKind(mode_t mode);

// The English text of an errno value, whatever the locale: the messages
// around it are English, and one message speaks one language.
std::string ErrorText(int error);

struct OpenedFile {
  int fd = -1;
  int error = 0;                       // errno of a failed open
  const char* special_kind = nullptr;  // set, with no descriptor, for a special file
  struct stat status {};               // of the node opened, where it was looked at
};

// Opens `path` (links followed) with `flags` unless it is a special file.
// Nothing but the type is looked at before the open, and the file opened is
// the node whose type was checked, so no FIFO or device is ever opened; its
// status, taken for that check, comes with the descriptor.  A
// regular file is opened as any reader opens it, waiting for a lease another
// process holds on it.  Without /proc, the open cannot wait (O_NONBLOCK) and
// fails with EAGAIN under a lease.
OpenedFile OpenUnlessSpecial(const std::string& path, int flags);

// Writes all of `bytes`, or reads everything up to the end into `bytes`;
// 0 or the errno that stopped it.  An interrupted call is made again.
int WriteAll(int fd, const std::string& bytes);
int ReadAll(int fd, std::string* bytes);

// Closes a descriptor on every way out of a scope, or of the holder it was
// moved to.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor();
  int get() const { return fd_; }
  // Closes now, so that an error of the close itself is seen.
  int Close();
  // Closes the descriptor held, if any, and holds `fd`.
  void Reset(int fd);

 private:
  int fd_;
};

}  // namespace settings
