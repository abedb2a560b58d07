#include "held_signals.h"

namespace settings {

HoldEndingSignalsHere::HoldEndingSignalsHere() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kEndingSignals) sigaddset(&held, signal);
  ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

HoldEndingSignalsHere::~HoldEndingSignalsHere() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace settings
