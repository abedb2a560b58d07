#include "file_replacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>
#include <cerrno>
#include <ctime>

#include "file_access.h"

namespace settings {
namespace {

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

// A file that replaces another starts closed to all but the saver until it
// has the old one's access, as long as it has a name another program could
// open it by.  An unnamed one has none until it has that access, and starts
// with the old file's permission bits, which then mostly need no change.  A
// first file is created as any program creates one, and keeps what it got.
mode_t CreationMode(const OldFile* old, bool unnamed) {
  if (old == nullptr) return 0666;
  return unnamed ? old->status.st_mode & 0777 : 0600;
}

NewFile CreateNewFile(const std::string& directory, TemporaryFile how, const OldFile* old,
                      int* error) {
  if (how == TemporaryFile::kUnnamedWherePossible) {
    const int fd =
        ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, CreationMode(old, true));
    if (fd >= 0) return {fd, {}};
  }
  // Any failure of the unnamed file is tried again with a named one, which
  // then gives the reason (a full disk, a closed directory) when it fails too.
  const mode_t mode = CreationMode(old, false);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = directory + "/" + HiddenName();
    const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return {fd, std::move(name)};
    if (errno != EEXIST) break;
  }
  *error = errno;
  return {};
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

Outcome WriteNewFile(int fd, const OldFile* old, const std::string& text) {
  if (old != nullptr) {
    if (const Outcome given = GiveAccessOf(*old, fd); !given.ok()) return given;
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

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int ResolveLinks(std::string path, std::string* target, std::optional<struct stat>* found) {
  found->reset();
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    const bool there = ::lstat(path.c_str(), &status) == 0;
    if (!there || !S_ISLNK(status.st_mode)) {
      *target = path;
      if (there) *found = status;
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

// An unnamed file gets its name only after it was checked that the target is
// still no special file, and is renamed at once: only a kill between the two
// calls leaves it behind.
Outcome ReplaceThroughNewFile(const std::string& target, const OldFile* old,
                              const std::string& text, TemporaryFile how) {
  const std::string directory = DirectoryOf(target);
  const Directory parent(directory);
  int error = 0;
  NewFile file = CreateNewFile(directory, how, old, &error);
  if (file.fd < 0) return {error, Step::kCreate};
  Descriptor fd(file.fd);
  const auto discard = [&file](Outcome outcome) {
    if (!file.name.empty()) ::unlink(file.name.c_str());
    return outcome;
  };
  if (const Outcome written = WriteNewFile(fd.get(), old, text); !written.ok())
    return discard(written);
  if (const char* kind = TargetTurnedSpecial(target)) return discard({0, Step::kRename, kind});
  if (file.name.empty() && !NameNewFile(directory, &file)) {
    // Cannot be named here (no /proc): written again as a named file.
    fd.Close();
    file = CreateNewFile(directory, TemporaryFile::kNamed, old, &error);
    if (file.fd < 0) return {error, Step::kCreate};
    fd.Reset(file.fd);
    if (const Outcome written = WriteNewFile(fd.get(), old, text); !written.ok())
      return discard(written);
  }
  if (::rename(file.name.c_str(), target.c_str()) != 0) return discard({errno, Step::kRename});
  // A close after fsync reports nothing new; the rename is made durable.
  fd.Close();
  parent.Sync();
  return {};
}

}  // namespace settings
