#include "file_attributes.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <dlfcn.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace settings {
namespace {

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

}  // namespace

Outcome GiveAccess(int fd, mode_t mode, const OldFile* old) {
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
  return {};
}

}  // namespace settings
