/*
 * Forks a process that holds a write lease on a file, runs shell commands and builds locale
 * directories. The lease holder answers over a pipe, "R" once it has the lease or "E" and the
 * error text, so the constructor returns with the outcome known. It then polls a flag that its
 * SIGIO handler sets when another open breaks the lease. The stored pid tells whether a child is
 * still left to reap.
 */
#include "holders.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "child.h"
#include "files.h"

namespace testkit {
namespace {

volatile sig_atomic_t lease_broken = 0;

void OnLeaseBreak(int) { lease_broken = 1; }

[[noreturn]] void HoldLease(const std::string& path, int release_after_ms, int report) {
  struct sigaction action {};
  // Installed before the lease is taken: a break may come at once, and SIGIO would end the process
  // by default.
  action.sa_handler = OnLeaseBreak;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGIO, &action, nullptr);
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) {
    const std::string why = std::string("E") + std::strerror(errno);
    (void)!::write(report, why.data(), why.size());
    ::_exit(1);
  }
  (void)!::write(report, "R", 1);
  ::close(report);
  // Waits about 30 seconds at most, in steps of 5 ms; with no break by then the holder exits with
  // 1.
  for (int waited = 0; !lease_broken && waited < 30000; waited += 5) ::usleep(5000);
  // The other program's open stays blocked for this long.
  if (lease_broken) ::usleep(static_cast<useconds_t>(release_after_ms) * 1000);
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
  ::_exit(lease_broken ? 0 : 1);
}

}  // namespace

LeaseHolder::LeaseHolder(const std::string& path, int release_after_ms) {
  int channel[2];
  if (::pipe(channel) != 0) {
    why_not_ = "pipe failed";
    return;
  }
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(channel[0]);
    if (!EndWithParent(parent, SIGKILL)) ::_exit(1);
    HoldLease(path, release_after_ms, channel[1]);
  }
  ::close(channel[1]);
  char reply[256];
  // A holder that dies before answering closes its end, so this reads 0 bytes instead of hanging.
  const ssize_t got = pid_ < 0 ? -1 : ::read(channel[0], reply, sizeof reply);
  ::close(channel[0]);
  held_ = got == 1 && reply[0] == 'R';
  // The text after the leading "E" is the reason.
  if (!held_) why_not_ = got > 1 ? std::string(reply + 1, got - 1) : "the holder said nothing";
}

LeaseHolder::~LeaseHolder() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool LeaseHolder::BrokenAndReleased() {
  if (pid_ <= 0) return false;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Stops the destructor from signalling a number the system may have reused, and makes a second
  // call return false.
  pid_ = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

std::optional<std::string> CommandOutput(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char buffer[512];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  // Output already read is dropped if the command exits with anything but 0.
  if (::pclose(pipe) != 0) return std::nullopt;
  return output;
}

std::optional<std::string> GermanLocaleDirectory() { return LocaleDirectory("de_DE"); }

std::optional<std::string> LocaleDirectory(const std::string& locale) {
  // Made once per locale, kept until the process ends.
  static std::map<std::string, std::unique_ptr<ScratchDirectory>> made;
  // A reference into the map, so the directory made below is stored there. A failed attempt is
  // stored too, and localedef is not run again for that locale.
  std::unique_ptr<ScratchDirectory>& directory = made[locale];
  if (directory == nullptr) {
    directory = std::make_unique<ScratchDirectory>("cfg-locale");
    // localedef may warn about the source and still make the locale.
    (void)RunCommand("localedef -i " + locale + " -f UTF-8 '" + directory->File(locale + ".UTF-8") +
                     "' >/dev/null 2>&1");
  }
  // Success is judged by a file localedef should have made, not by its exit status.
  if (!ReadFile(directory->File(locale + ".UTF-8/LC_MESSAGES/SYS_LC_MESSAGES")))
    return std::nullopt;
  return directory->path();
}

}  // namespace testkit
