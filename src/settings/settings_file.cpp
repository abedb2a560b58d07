#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace settings {
namespace {

std::string Failure(const std::string& path, const std::string& why) {
  return "Could not save \"" + path + "\": " + why;
}

std::string SystemFailure(const std::string& path, int error) {
  return Failure(path, std::strerror(error));
}

// Closes a descriptor on every way out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that an error of the close itself is seen.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// A file over the size limit makes the kernel raise SIGXFSZ, which would end
// the process before the failed write could be reported.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal() { previous_ = std::signal(SIGXFSZ, SIG_IGN); }
  ~IgnoreFileSizeSignal() { std::signal(SIGXFSZ, previous_); }

 private:
  void (*previous_)(int);
};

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

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows symbolic links so that the link stays and its target is replaced,
// as opening the link for writing would do.  A dangling link names the file
// that would be created.  Returns 0 or the errno that stops the walk; a loop
// must not end in the link itself being replaced by a plain file.
int ResolveLinks(std::string path, std::string* target) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      *target = path;
      return 0;
    }
    char next[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), next, sizeof next - 1);
    if (length <= 0) return length < 0 ? errno : ENOENT;
    const std::string link(next, static_cast<std::size_t>(length));
    path = link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
  }
  return ELOOP;
}

mode_t ModeOfNewFile() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncDirectory(const std::string& directory) {
  Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) (void)::fsync(dir.get());
}

// The step of a replacement that failed, and why; a zero error is success.
enum class Step { kCreate, kWrite, kRename };
struct Outcome {
  int error = 0;
  Step step = Step::kCreate;
};

// The temporary file is gone afterwards unless it was renamed.
Outcome ReplaceThroughTemporary(const std::string& target, mode_t mode, const struct stat* old,
                                const std::string& text) {
  const std::string directory = DirectoryOf(target);
  std::string temporary = target + ".XXXXXX";
  Descriptor fd(::mkstemp(temporary.data()));
  if (fd.get() < 0) return {errno, Step::kCreate};
  // Keep the owner where we may: a save from a root shell must not hand the
  // user's file to root, after which the user could no longer save it.  The
  // owner changes before the mode, since a change of owner clears set-id bits.
  if (old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
    if (::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
      (void)::fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid);
    }
  }
  int error = 0;
  if (::fchmod(fd.get(), mode) != 0) error = errno;
  if (error == 0) error = WriteAll(fd.get(), text);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (fd.Close() != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return {error, Step::kWrite};
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return {error, Step::kRename};
  }
  SyncDirectory(directory);
  return {};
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

int WriteWholeFile(int fd, const std::string& bytes) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
  int error = WriteAll(fd, bytes);
  if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  return error;
}

// Without the atomic rename, a write that fails halfway (a full disk, a
// file-size limit) would leave a mix of old and new text; the old bytes are
// kept so that they can be put back.
int RewriteInPlace(const std::string& target, const std::string& text) {
  int raw = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  const bool readable = raw >= 0;
  if (!readable) raw = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  Descriptor fd(raw);
  if (fd.get() < 0) return errno;
  std::string old;
  const bool can_restore = readable && ReadAll(fd.get(), &old) == 0;
  int error = WriteWholeFile(fd.get(), text);
  if (error != 0 && can_restore) (void)WriteWholeFile(fd.get(), old);
  if (fd.Close() != 0 && error == 0) error = errno;
  return error;
}

// Whether the directory, rather than the file, stopped the replacement: it
// takes no new file, or (sticky, or the file a mount point) no rename over it.
bool DirectoryStoppedIt(const Outcome& outcome) {
  switch (outcome.step) {
    case Step::kCreate:
      return outcome.error == EACCES || outcome.error == EPERM;
    case Step::kRename:
      return outcome.error == EACCES || outcome.error == EPERM || outcome.error == EBUSY;
    case Step::kWrite:
      return false;
  }
  return false;
}

}  // namespace

TextForSave ReadSettingsTextForSave(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return {SettingsText(), SaveStatus::Ok()};
    return {std::nullopt, SaveStatus::Failed(SystemFailure(path, errno))};
  }
  // One byte more than fits, to tell a full text from a longer file.
  std::string bytes(kMaxTextLength + 1, '\0');
  std::size_t size = 0;
  while (size < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {std::nullopt, SaveStatus::Failed(SystemFailure(path, errno))};
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > kMaxTextLength) {
    return {std::nullopt, SaveStatus::Failed(Failure(
                              path, "the file is longer than " + std::to_string(kMaxTextLength) +
                                        " bytes, so its end would be lost"))};
  }
  bytes.resize(size);
  if (bytes.find('\0') != std::string::npos) {
    return {std::nullopt,
            SaveStatus::Failed(Failure(path,
                                       "the file holds a zero byte, so the text after it "
                                       "would be lost"))};
  }
  return {SettingsText(bytes), SaveStatus::Ok()};
}

SaveStatus WriteSettingsFile(const std::string& path, const std::string& text) {
  IgnoreFileSizeSignal keep_running;
  std::string target;
  if (const int error = ResolveLinks(path, &target); error != 0) {
    return SaveStatus::Failed(SystemFailure(path, error));
  }
  struct stat status;
  const bool exists = ::stat(target.c_str(), &status) == 0;
  const mode_t mode = exists ? (status.st_mode & 07777) : ModeOfNewFile();
  // Renaming over a file the user may not write would defeat a write
  // protection that a plain rewrite respects.
  if (exists && ::access(target.c_str(), W_OK) != 0)
    return SaveStatus::Failed(SystemFailure(path, errno));

  const Outcome outcome = ReplaceThroughTemporary(target, mode, exists ? &status : nullptr, text);
  if (outcome.error == 0) return SaveStatus::Ok();
  if (exists && DirectoryStoppedIt(outcome)) {
    // The file itself is writable, as it would be for a plain rewrite.
    const int in_place_error = RewriteInPlace(target, text);
    if (in_place_error == 0) return SaveStatus::Ok();
    return SaveStatus::Failed(SystemFailure(path, in_place_error));
  }
  return SaveStatus::Failed(SystemFailure(path, outcome.error));
}

}  // namespace settings
