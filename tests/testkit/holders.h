// What other programs do to the settings file while this one works on it, and
// the environments the tests run it in: a lease on the file, access lists and
// extended attributes, a German locale.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace testkit {

// A process holding a write lease on `path` (it must own the file), as a file
// synchroniser or indexer may: any open of the file waits until the holder,
// told by the kernel, lets go, `release_after_ms` later.
class LeaseHolder {
 public:
  LeaseHolder(const std::string& path, int release_after_ms);
  ~LeaseHolder();
  LeaseHolder(const LeaseHolder&) = delete;
  LeaseHolder& operator=(const LeaseHolder&) = delete;

  // Whether the lease was taken; otherwise why not.
  bool held() const { return held_; }
  const std::string& why_not() const { return why_not_; }
  // Waits for the holder to end; true when someone's open broke the lease
  // and the holder then let go.
  bool BrokenAndReleased();

 private:
  pid_t pid_ = -1;
  bool held_ = false;
  std::string why_not_;
};

// Runs a shell command; true when it exits with status 0.
bool RunCommand(const std::string& command);

// The output of a shell command, or nothing when it fails.
std::optional<std::string> CommandOutput(const std::string& command);

// The directory (for LOCPATH) holding the locale de_DE.UTF-8, made once per
// process with localedef; nothing when it cannot be made.  Under it, the
// system's messages (strerror) are German when libc's translations are
// installed.
std::optional<std::string> GermanLocaleDirectory();

// The same for `locale` ("fr_FR"): a directory holding "<locale>.UTF-8".
std::optional<std::string> LocaleDirectory(const std::string& locale);

}  // namespace testkit
