#include "ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <initializer_list>

#include "held_signals.h"

namespace {

// What the process is doing, changed only by compare-and-swap so that a
// signal is never lost between a handler in one thread and the end of a
// save in another.
enum State : int { kIdle, kSaving, kSavingSignalled, kEnding };
std::atomic<int> state{kIdle};
std::atomic<int> noted_signal{0};

static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

[[noreturn]] void EndBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // the default action of each of them ends the process
}

void OnEndingSignal(int signal) {
  for (;;) {
    int expected = kIdle;
    if (state.compare_exchange_strong(expected, kEnding)) EndBy(signal);
    if (expected == kEnding) {
      for (;;) ::pause();  // another thread ends the process
    }
    noted_signal.store(signal);
    if (expected == kSavingSignalled) return;
    if (state.compare_exchange_strong(expected, kSavingSignalled)) return;
  }
}

}  // namespace

void HoldEndingSignals() {
  for (int signal : settings::kEndingSignals) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    if (action.sa_handler == SIG_IGN) continue;
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

void BeginSave() {
  int expected = kIdle;
  if (!state.compare_exchange_strong(expected, kSaving)) {
    for (;;) ::pause();  // a signal is ending the process
  }
}

void EndSave() {
  if (state.exchange(kIdle) == kSavingSignalled) {
    state.store(kEnding);
    EndBy(noted_signal.load());
  }
}
