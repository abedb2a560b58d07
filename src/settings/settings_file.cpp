#include "settings_file.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <limits.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "file_access.h"

namespace settings {
namespace {

std::string Failure(const std::string& path, const std::string& why) {
  return "Could not save \"" + path + "\": " + why;
}

std::string SystemFailure(const std::string& path, int error) {
  return Failure(path, ErrorText(error));
}

std::string SpecialFileFailure(const std::string& path, const char* kind) {
  return Failure(path, std::string("it is not a regular file but ") + kind);
}

// A file over the size limit makes the kernel raise SIGXFSZ, which would end
// the process before the failed write could be reported.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal() { previous_ = std::signal(SIGXFSZ, SIG_IGN); }
  ~IgnoreFileSizeSignal() { std::signal(SIGXFSZ, previous_); }

 private:
  void (*previous_)(int);
};

// A signal that ends the program while the new file is written and renamed
// would leave the temporary file behind, or, in place, half a text.  Held
// back until the save is over, such a signal then takes effect at once.
class HoldTerminationSignals {
 public:
  HoldTerminationSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~HoldTerminationSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  HoldTerminationSignals(const HoldTerminationSignals&) = delete;
  HoldTerminationSignals& operator=(const HoldTerminationSignals&) = delete;

 private:
  sigset_t previous_;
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

// The step of a replacement that failed, and why; no error and no special
// kind is success.
enum class Step { kCreate, kWrite, kCopyAttributes, kRename };
struct Outcome {
  int error = 0;
  Step step = Step::kCreate;
  const char* special_kind = nullptr;  // the target turned into a special file

  bool ok() const { return error == 0 && special_kind == nullptr; }
};

// New files get names that fit beside any name the target may have and that
// a listing does not show.
constexpr char kHiddenPrefix[] = ".cfgvk-";

std::string HiddenName() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static unsigned long calls = 0;
  unsigned char random[6];
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
    const unsigned long seed = static_cast<unsigned long>(std::time(nullptr)) * 2654435761u ^
                               static_cast<unsigned long>(::getpid()) << 20 ^ ++calls;
    for (std::size_t i = 0; i < sizeof random; ++i) random[i] = (seed >> (6 * i)) & 0xff;
  }
  std::string name = kHiddenPrefix;
  for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// The directory of the target, for making the rename durable.  A save takes
// no lock on it and removes nothing there but its own new file: a file that
// looks like another save's leftover may be the user's, or another save's
// that is still being written.
class Directory {
 public:
  explicit Directory(const std::string& directory)
      : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

  void Sync() const {
    if (fd_.get() >= 0) (void)::fsync(fd_.get());
  }

 private:
  Descriptor fd_;
};

// Gives the unnamed file of `fd` the name `name`.  Linking a descriptor needs
// CAP_DAC_READ_SEARCH; without it, its entry under /proc serves.
int LinkUnnamed(int fd, const std::string& name) {
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return errno;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// The new file for the text: unnamed where the file system allows, so that
// it has no name until just before the rename, otherwise under a hidden name.
struct NewFile {
  int fd = -1;
  std::string name;  // empty while unnamed
};

NewFile CreateNewFile(const std::string& directory, TemporaryFile how, int* error) {
  if (how == TemporaryFile::kUnnamedWherePossible) {
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) return {fd, {}};
  }
  // Any failure of the unnamed file is tried again with a named one, which
  // then gives the reason (a full disk, a closed directory) when it fails too.
  std::string name = directory + "/" + kHiddenPrefix + "XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    *error = errno;
    return {};
  }
  return {fd, name};
}

// Names an unnamed file beside the target; false when it cannot be named.
bool NameNewFile(const std::string& directory, NewFile* file) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = directory + "/" + HiddenName();
    const int error = LinkUnnamed(file->fd, name);
    if (error == 0) {
      file->name = name;
      return true;
    }
    if (error != EEXIST) return false;
  }
  return false;
}

// The file a save replaces: its status, and a descriptor to copy its access
// control list and extended attributes from (-1 where it could not be
// opened, which only matters when it has any).
struct OldFile {
  std::string path;
  struct stat status;
  int fd = -1;
};

// Whether a listxattr call's result shows extended attributes (an access
// control list is one), or could not tell.
bool ShowsAttributes(ssize_t size) {
  return size > 0 || (size < 0 && errno != ENOTSUP && errno != ENOSYS);
}

// The copies of the attribute and access control list libraries.  They are
// loaded when a save first meets a file that has attributes: linked into the
// program, their symbols would be searched in every symbol lookup of every
// start-up (a million instructions, up to 1 % of opening the configuration
// window), for a copy that most saves never make.
struct AttributeCopies {
  decltype(&::attr_copy_fd) attributes = nullptr;
  decltype(&::perm_copy_fd) permissions = nullptr;
};

void* LibrarySymbol(const char* library, const char* symbol) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  return handle != nullptr ? ::dlsym(handle, symbol) : nullptr;
}

// Null when either library is missing.
const AttributeCopies* LoadAttributeCopies() {
  static const AttributeCopies copies{
      reinterpret_cast<decltype(&::attr_copy_fd)>(LibrarySymbol("libattr.so.1", "attr_copy_fd")),
      reinterpret_cast<decltype(&::perm_copy_fd)>(LibrarySymbol("libacl.so.1", "perm_copy_fd"))};
  return copies.attributes != nullptr && copies.permissions != nullptr ? &copies : nullptr;
}

// Gives the new file the old one's access control list and extended
// attributes, as "cp --preserve=mode,xattr" does.  Without them the new file
// would be open to the owning group as far as the old list's mask allowed,
// and closed to the users the list named.  A file without any has nothing
// to copy beyond its mode, which the new file already has.
int CopyAttributes(int fd, const OldFile& old) {
  if (old.fd < 0) return ShowsAttributes(::listxattr(old.path.c_str(), nullptr, 0)) ? EACCES : 0;
  if (!ShowsAttributes(::flistxattr(old.fd, nullptr, 0))) return 0;
  const AttributeCopies* copy = LoadAttributeCopies();
  if (copy == nullptr) return ELIBACC;
  errno = 0;
  if (copy->attributes(old.path.c_str(), old.fd, "", fd, nullptr, nullptr) != 0)
    return errno != 0 ? errno : EIO;
  if (copy->permissions(old.path.c_str(), old.fd, "", fd, nullptr) != 0)
    return errno != 0 ? errno : EIO;
  return 0;
}

Outcome WriteNewFile(int fd, mode_t mode, const OldFile* old, const std::string& text) {
  // Keep the owner where we may: a save from a root shell must not hand the
  // user's file to root, after which the user could no longer save it.  The
  // owner changes before the mode, since a change of owner clears set-id bits.
  if (old != nullptr && (old->status.st_uid != ::geteuid() || old->status.st_gid != ::getegid())) {
    if (::fchown(fd, old->status.st_uid, old->status.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), old->status.st_gid) != 0) {
      // Neither could be kept: the file is the saver's, as a new file is.
    }
  }
  if (::fchmod(fd, mode) != 0) return {errno, Step::kWrite};
  if (old != nullptr) {
    if (const int error = CopyAttributes(fd, *old); error != 0)
      return {error, Step::kCopyAttributes};
  }
  if (const int error = WriteAll(fd, text); error != 0) return {error, Step::kWrite};
  if (::fsync(fd) != 0) return {errno, Step::kWrite};
  return {};
}

// What the target is now, if it turned into a special file since it was
// checked: renaming over it would replace a device node or FIFO.
const char* TargetTurnedSpecial(const std::string& target) {
  struct stat status;
  if (::stat(target.c_str(), &status) != 0) return nullptr;
  return SpecialFileKind(status.st_mode);
}

// Nothing new is left in the directory afterwards unless it was renamed.  An
// unnamed file gets its name only after it was checked that the target is
// still no special file, and is renamed at once: only a kill between the two
// calls leaves it behind.
Outcome ReplaceThroughNewFile(const std::string& target, mode_t mode, const OldFile* old,
                              const std::string& text, TemporaryFile how) {
  const std::string directory = DirectoryOf(target);
  const Directory parent(directory);
  int error = 0;
  NewFile file = CreateNewFile(directory, how, &error);
  if (file.fd < 0) return {error, Step::kCreate};
  Descriptor fd(file.fd);
  const auto discard = [&file](Outcome outcome) {
    if (!file.name.empty()) ::unlink(file.name.c_str());
    return outcome;
  };
  if (const Outcome written = WriteNewFile(fd.get(), mode, old, text); !written.ok())
    return discard(written);
  if (const char* kind = TargetTurnedSpecial(target)) return discard({0, Step::kRename, kind});
  if (file.name.empty() && !NameNewFile(directory, &file)) {
    // Cannot be named here (no /proc): written again as a named file.
    fd.Close();
    file = CreateNewFile(directory, TemporaryFile::kNamed, &error);
    if (file.fd < 0) return {error, Step::kCreate};
    fd.Reset(file.fd);
    if (const Outcome written = WriteNewFile(fd.get(), mode, old, text); !written.ok())
      return discard(written);
  }
  if (::rename(file.name.c_str(), target.c_str()) != 0) return discard({errno, Step::kRename});
  // A close after fsync reports nothing new; the rename is made durable.
  fd.Close();
  parent.Sync();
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

// Without the atomic rename, a write that fails halfway (a full disk, a
// file-size limit) would leave a mix of old and new text; the old bytes are
// kept so that they can be put back.  The new text is written before the file
// is cut to its length: a kill in between leaves the new text followed by
// blank lines, where the key rule finds every new value.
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

// Whether the directory, rather than the file, stopped the replacement: it
// takes no new file, or (sticky, or the file a mount point) no rename over it.
bool DirectoryStoppedIt(const Outcome& outcome) {
  switch (outcome.step) {
    case Step::kCreate:
      return outcome.error == EACCES || outcome.error == EPERM;
    case Step::kRename:
      return outcome.error == EACCES || outcome.error == EPERM || outcome.error == EBUSY;
    case Step::kWrite:
    case Step::kCopyAttributes:
      return false;
  }
  return false;
}

}  // namespace

TextForSave ReadSettingsTextForSave(const std::string& path) {
  const OpenedFile opened = OpenUnlessSpecial(path, O_RDONLY);
  if (opened.special_kind != nullptr)
    return {std::nullopt, SaveStatus::Failed(SpecialFileFailure(path, opened.special_kind))};
  if (opened.fd < 0) {
    if (opened.error == ENOENT) return {SettingsText(), SaveStatus::Ok()};
    return {std::nullopt, SaveStatus::Failed(SystemFailure(path, opened.error))};
  }
  const Descriptor fd(opened.fd);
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

namespace {

SaveStatus StatusOf(const std::string& path, const Outcome& outcome) {
  if (outcome.special_kind != nullptr)
    return SaveStatus::Failed(SpecialFileFailure(path, outcome.special_kind));
  if (outcome.error != 0 && outcome.step == Step::kCopyAttributes) {
    return SaveStatus::Failed(Failure(
        path, std::string("its access control list and extended attributes could not be given "
                          "to the new file, which would have other permissions (") +
                  ErrorText(outcome.error) + ")"));
  }
  if (outcome.error != 0) return SaveStatus::Failed(SystemFailure(path, outcome.error));
  return SaveStatus::Ok();
}

}  // namespace

SaveStatus WriteSettingsFile(const std::string& path, const std::string& text) {
  return WriteSettingsFile(path, text, TemporaryFile::kUnnamedWherePossible);
}

SaveStatus WriteSettingsFile(const std::string& path, const std::string& text, TemporaryFile how) {
  IgnoreFileSizeSignal keep_running;
  const HoldTerminationSignals until_saved;
  std::string target;
  if (const int error = ResolveLinks(path, &target); error != 0) {
    return SaveStatus::Failed(SystemFailure(path, error));
  }
  struct stat status;
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (exists) {
    if (const char* kind = SpecialFileKind(status.st_mode))
      return SaveStatus::Failed(SpecialFileFailure(path, kind));
  }
  const mode_t mode = exists ? (status.st_mode & 07777) : ModeOfNewFile();
  // Renaming over a file the user may not write would defeat a write
  // protection that a plain rewrite respects.
  if (exists && ::access(target.c_str(), W_OK) != 0)
    return SaveStatus::Failed(SystemFailure(path, errno));

  OldFile old{target, status};
  Descriptor old_fd(-1);
  if (exists && S_ISREG(status.st_mode)) {
    const OpenedFile opened = OpenUnlessSpecial(target, O_RDONLY);
    if (opened.special_kind != nullptr)
      return SaveStatus::Failed(SpecialFileFailure(path, opened.special_kind));
    old_fd.Reset(opened.fd);
    old.fd = opened.fd;
  }
  const Outcome outcome = ReplaceThroughNewFile(target, mode, exists ? &old : nullptr, text, how);
  if (exists && !outcome.ok() && DirectoryStoppedIt(outcome)) {
    // The file itself is writable, as it would be for a plain rewrite.
    return StatusOf(path, RewriteInPlace(target, text));
  }
  return StatusOf(path, outcome);
}

}  // namespace settings
