#include "ending_signals.h"

#include <glib-unix.h>
#include <glib.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

namespace {

int signal_descriptor = -1;

[[noreturn]] void EndBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  // Raised while blocked, and delivered by the unblock: to this thread.
  ::raise(signal);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  std::_Exit(128 + signal);  // the default action of each of them ends the process
}

// The next signal that came, or 0.
int TakeSignal() {
  if (signal_descriptor < 0) return 0;
  signalfd_siginfo info;
  for (;;) {
    const ssize_t got = ::read(signal_descriptor, &info, sizeof info);
    if (got == static_cast<ssize_t>(sizeof info)) return static_cast<int>(info.ssi_signo);
    if (got < 0 && errno == EINTR) continue;
    return 0;
  }
}

gboolean OnSignal(gint /*fd*/, GIOCondition /*condition*/, gpointer /*data*/) {
  EndOnHeldSignal();
  return G_SOURCE_CONTINUE;
}

}  // namespace

void HoldEndingSignals() {
  sigset_t started_with;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &started_with);
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    if (action.sa_handler == SIG_IGN || sigismember(&started_with, signal)) continue;
    sigaddset(&held, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
  signal_descriptor = ::signalfd(-1, &held, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signal_descriptor < 0) ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

void WatchEndingSignals() {
  if (signal_descriptor >= 0) g_unix_fd_add(signal_descriptor, G_IO_IN, OnSignal, nullptr);
}

void EndOnHeldSignal() {
  if (const int signal = TakeSignal()) EndBy(signal);
}
