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
// lives; one that came meanwhile takes effect when it ends.  SIGXFSZ is held
// with them: a write past the file-size limit makes the kernel raise it, and
// its default action would end the process before the failed write could be
// reported.  One mask call each way, where ignoring SIGXFSZ for the save
// would take two more.
class HoldSignalsForSave {
 public:
  HoldSignalsForSave();
  ~HoldSignalsForSave();
  HoldSignalsForSave(const HoldSignalsForSave&) = delete;
  HoldSignalsForSave& operator=(const HoldSignalsForSave&) = delete;

  // Takes away a SIGXFSZ that a write past the limit left waiting, so that
  // it does not end the process when the signals are let through again.
  // Only a failed save can have made one.
  void DropFileSizeSignal() const;

 private:
  sigset_t previous_;
};

}  // namespace settings
