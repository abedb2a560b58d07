#include "session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testkit {
namespace {

std::string NameOf(const std::string& variable) { return variable.substr(0, variable.find('=')); }

// True while a process of the group `group` runs (one that has ended but is
// not yet reaped does not count).
bool GroupRuns(pid_t group) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    // pid (comm) state ppid pgrp ...; the command may hold spaces and brackets.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0, process_group = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &parent, &process_group) ==
            3 &&
        process_group == group && state != 'Z' && state != 'X') {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** variable = environ; *variable != nullptr; ++variable) result.emplace_back(*variable);
  // A program reads the first of two entries of one name: each change
  // replaces every entry before it.
  for (const std::string& change : changes) {
    const std::string name = NameOf(change);
    result.erase(std::remove_if(result.begin(), result.end(),
                                [&](const std::string& entry) { return NameOf(entry) == name; }),
                 result.end());
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

std::vector<std::string> HomeEnvironment(const std::string& home, const std::string& runtime_dir) {
  return {"HOME=" + home,
          "XDG_CONFIG_HOME=" + home + "/.config",
          "XDG_DATA_HOME=" + home + "/.local/share",
          "XDG_STATE_HOME=" + home + "/.local/state",
          "XDG_CACHE_HOME=" + home + "/.cache",
          "XDG_RUNTIME_DIR=" + runtime_dir};
}

void UseScratchHome() {
  // Held until the process ends; a forked child that leaves through exit()
  // leaves it to the process that made it.
  static ScratchDirectory* scratch = nullptr;
  static pid_t owner = 0;
  if (scratch != nullptr) return;
  scratch = new ScratchDirectory("cfg-home");
  owner = ::getpid();
  std::atexit([] {
    if (::getpid() == owner) delete scratch;
  });
  const std::string home = scratch->File("home");
  const std::string runtime = scratch->File("runtime");
  if (::mkdir(home.c_str(), 0700) != 0 || ::mkdir(runtime.c_str(), 0700) != 0) {
    throw std::runtime_error("cannot make a scratch home in " + scratch->path());
  }
  for (const std::string& variable : HomeEnvironment(home, runtime)) {
    const std::size_t equals = variable.find('=');
    ::setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
  }
  EnsureSessionBus();
}

void EnsureSessionBus() {
  const char* display = std::getenv("DISPLAY");
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (display == nullptr || *display == '\0' || (bus != nullptr && *bus != '\0')) return;
  // Ended when the process that made it ends, not by a forked child.
  static SessionBus* own = nullptr;
  static pid_t owner = 0;
  own = new SessionBus({});
  owner = ::getpid();
  std::atexit([] {
    if (::getpid() == owner) delete own;
  });
  ::setenv("DBUS_SESSION_BUS_ADDRESS", own->address().c_str(), 1);
}

SessionBus::SessionBus(const std::vector<std::string>& environment, const OtherUser* user,
                       const std::string& configuration) {
  // The bus's own address is set for the services it starts; one of another
  // session must not reach them.
  std::vector<std::string> changes{"DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS",
                                   "DBUS_STARTER_BUS_TYPE"};
  if (user != nullptr) {
    for (const std::string& variable : user->Environment()) changes.push_back(variable);
  }
  changes.insert(changes.end(), environment.begin(), environment.end());
  std::vector<std::string> variables = EnvironmentWith(changes);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string print_address = "--print-address=" + std::to_string(report[1]);
  std::vector<char*> argv{const_cast<char*>("dbus-daemon"),
                          const_cast<char*>(configuration.c_str()),
                          const_cast<char*>("--nofork"),
                          const_cast<char*>("--nosyslog"),
                          const_cast<char*>(print_address.c_str()),
                          nullptr};

  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(report[0]);
    ::close(report[1]);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    // A group of its own takes in every service the bus starts and every
    // process those start, so that they end together.  Its messages and
    // theirs would only mix with the test's output.
    ::setpgid(0, 0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) _exit(126);
    if (::fcntl(report[1], F_SETFD, 0) != 0) _exit(126);
    if (user != nullptr && !user->TakeIds()) _exit(126);
    // The services notice that the bus has gone, and end.
    if (!EndWithParent(parent, SIGTERM)) _exit(126);
    ::execvpe("dbus-daemon", argv.data(), envp.data());
    _exit(127);
  }
  ::setpgid(pid_, pid_);
  ::close(report[1]);
  std::string text;
  char buffer[512];
  ssize_t got;
  while (text.find('\n') == std::string::npos &&
         ((got = ::read(report[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))) {
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(report[0]);
  const std::size_t end = text.find('\n');
  if (end == std::string::npos || end == 0) {
    int status = 0;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    throw std::runtime_error(
        "the private session bus did not start (is dbus-daemon installed? scripts/deps.sh)");
  }
  address_ = text.substr(0, end);
}

SessionBus::~SessionBus() {
  using namespace std::chrono;
  ::kill(-pid_, SIGTERM);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // The services notice that the bus has gone and end; a service that does
  // not end in time is killed.
  const auto deadline = steady_clock::now() + seconds(5);
  while (GroupRuns(pid_) && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  if (GroupRuns(pid_)) ::kill(-pid_, SIGKILL);
}

}  // namespace testkit
