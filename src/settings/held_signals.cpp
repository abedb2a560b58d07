/*
 * Swaps the calling thread's signal mask, so the same thread must construct and destroy the
 * object.
 */
#include "held_signals.h"

#include <ctime>

namespace settings {

HoldSignalsForSave::HoldSignalsForSave() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kEndingSignals) sigaddset(&held, signal);
  sigaddset(&held, SIGXFSZ);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

// Restores the whole mask, so signals the caller had already blocked stay blocked.
HoldSignalsForSave::~HoldSignalsForSave() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void HoldSignalsForSave::DropFileSizeSignal() const {
  sigset_t file_size;
  sigemptyset(&file_size);
  sigaddset(&file_size, SIGXFSZ);
  // Zero timeout: with none pending, the wait returns at once.
  const struct timespec now {};
  (void)::sigtimedwait(&file_size, nullptr, &now);
}

}  // namespace settings
