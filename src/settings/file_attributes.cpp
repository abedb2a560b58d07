#include "file_attributes.h"

#include <attr/libattr.h>
#include <dlfcn.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace settings {
namespace {

constexpr char kAccessList[] = "system.posix_acl_access";

// A file system without access control lists or attributes says so, and the
// file then has none.
bool NoneHere(int error) { return error == ENODATA || error == ENOTSUP || error == ENOSYS; }

// The new file's owner and group are what it got (the saver's ids, or the
// group of a setgid directory), not what the saver is: compared as they are.
// `changed` tells whether they had to be changed.
int GiveOwnerAndGroup(int fd, const struct stat& now, const struct stat& old, bool* changed) {
  const uid_t uid = now.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
  const gid_t gid = now.st_gid == old.st_gid ? static_cast<gid_t>(-1) : old.st_gid;
  *changed = uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1);
  if (!*changed) return 0;
  return ::fchown(fd, uid, gid) == 0 ? 0 : errno;
}

// Whether the mode the new file was created with is still the old file's:
// nothing since can have changed it where no owner was changed (which clears
// set-id bits) and no list was set (whose mask becomes the group bits).
bool ModeAlreadyGiven(const struct stat& now, const struct stat& old, bool owner_changed,
                      const std::string& list) {
  return !owner_changed && list.empty() && (now.st_mode & 07777) == (old.st_mode & 07777);
}

ssize_t GetAccessList(const OldFile& old, void* value, std::size_t size) {
  return old.fd >= 0 ? ::fgetxattr(old.fd, kAccessList, value, size)
                     : ::getxattr(old.path.c_str(), kAccessList, value, size);
}

// The old file's access control list as the kernel stores it (empty: none).
int ReadAccessList(const OldFile& old, std::string* list) {
  for (;;) {
    const ssize_t size = GetAccessList(old, nullptr, 0);
    if (size < 0) return NoneHere(errno) ? 0 : errno;
    list->resize(static_cast<std::size_t>(size));
    const ssize_t got = GetAccessList(old, list->data(), list->size());
    if (got >= 0) {
      list->resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return NoneHere(errno) ? 0 : errno;
  }
}

// Set as a whole, in the kernel's own form, so that the new list is the old
// one entry for entry; a list inherited from the directory goes.
int GiveAccessList(int fd, const std::string& list) {
  if (!list.empty())
    return ::fsetxattr(fd, kAccessList, list.data(), list.size(), 0) == 0 ? 0 : errno;
  if (::fremovexattr(fd, kAccessList) == 0 || NoneHere(errno)) return 0;
  return errno;
}

// The attribute library is loaded when a save first meets a file that has
// attributes: linked into the program, its symbols would be searched in
// every symbol lookup of every start-up, for a copy that most saves never
// make.  Null when the library is missing.
decltype(&::attr_copy_fd) LoadAttributeCopy() {
  static const auto copy = [] {
    void* handle = ::dlopen("libattr.so.1", RTLD_NOW | RTLD_LOCAL);
    return reinterpret_cast<decltype(&::attr_copy_fd)>(
        handle != nullptr ? ::dlsym(handle, "attr_copy_fd") : nullptr);
  }();
  return copy;
}

// The attributes other than the access control list, as "cp --preserve=xattr"
// copies them (the library leaves out what /etc/xattr.conf says to).
// `listed` is what listing the old file's attributes gave, with its errno.
int CopyOtherAttributes(const OldFile& old, ssize_t listed, int list_error, int fd) {
  if (listed == 0 || (listed < 0 && NoneHere(list_error))) return 0;
  if (listed < 0) return list_error;
  if (old.fd < 0) return EACCES;  // cannot be read without the file open
  const auto copy = LoadAttributeCopy();
  if (copy == nullptr) return ELIBACC;
  errno = 0;
  if (copy(old.path.c_str(), old.fd, "", fd, nullptr, nullptr) != 0)
    return errno != 0 ? errno : EIO;
  return 0;
}

}  // namespace

Outcome GiveAccessOf(const OldFile& old, int fd) {
  struct stat now;
  if (::fstat(fd, &now) != 0) return {errno, Step::kAccess};
  bool owner_changed = false;
  if (const int error = GiveOwnerAndGroup(fd, now, old.status, &owner_changed); error != 0)
    return {error, Step::kAccess};
  // Most files have no attributes at all: then there is no list to read, and
  // only the one a directory may have given the new file to remove.
  const ssize_t listed =
      old.fd >= 0 ? ::flistxattr(old.fd, nullptr, 0) : ::listxattr(old.path.c_str(), nullptr, 0);
  const int list_error = errno;
  std::string list;
  if (listed != 0) {
    if (const int error = ReadAccessList(old, &list); error != 0) return {error, Step::kAccess};
  }
  if (const int error = GiveAccessList(fd, list); error != 0) return {error, Step::kAccess};
  // After the owner, whose change clears set-id bits, and after the list,
  // whose mask the mode's group bits are.
  if (!ModeAlreadyGiven(now, old.status, owner_changed, list) &&
      ::fchmod(fd, old.status.st_mode & 07777) != 0)
    return {errno, Step::kAccess};
  if (const int error = CopyOtherAttributes(old, listed, list_error, fd); error != 0)
    return {error, Step::kAccess};
  return {};
}

}  // namespace settings
