// The signals that end the program, written once for the save in the core and
// for the handler of the front ends.
#pragma once

#include <csignal>

namespace settings {

// Their default action ends the process, and a host or a user sends them to
// stop the program; none may cut a save short.  SIGPIPE is among them for the
// time before the toolkit starts, which then ignores it (its D-Bus code
// does), so that a closed socket gives an error rather than an end.
inline constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE};

// Holds the ending signals back in the calling thread for as long as it
// lives; one that came meanwhile takes effect when it ends.
class HoldEndingSignalsHere {
 public:
  HoldEndingSignalsHere();
  ~HoldEndingSignalsHere();
  HoldEndingSignalsHere(const HoldEndingSignalsHere&) = delete;
  HoldEndingSignalsHere& operator=(const HoldEndingSignalsHere&) = delete;

 private:
  sigset_t previous_;
};

// A file over the size limit makes the kernel raise SIGXFSZ, which would end
// the process before the failed write could be reported; ignored for as long
// as this lives.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal() { previous_ = std::signal(SIGXFSZ, SIG_IGN); }
  ~IgnoreFileSizeSignal() { std::signal(SIGXFSZ, previous_); }
  IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
  IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

 private:
  void (*previous_)(int);
};

}  // namespace settings
