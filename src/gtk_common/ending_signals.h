// SIGTERM, SIGINT, SIGHUP, SIGQUIT and SIGPIPE end the program, as their
// default action does, but never in the middle of a save.
//
// A signal sent to the process goes to any thread that does not block it, and
// the toolkit starts threads of its own at any time (font loading, thread
// pools, the settings worker), which inherit the mask of the thread that
// starts them.  So the main thread blocks these signals for the whole run,
// before the toolkit starts, and every thread inherits that; the main loop
// takes them from a signal descriptor and ends the program there, which
// cannot happen while a save runs in that same thread.
#pragma once

// Blocks the signals in the calling thread and opens the descriptor that
// reports them.  Call first in main.  Signals the program was started with
// ignored or blocked are left as they were.
void HoldEndingSignals();

// Ends the program from the main loop when such a signal comes; call after
// the toolkit is initialised.
void WatchEndingSignals();

// Ends the program now if such a signal came meanwhile, as that signal ends
// it (a save that just finished held it back); otherwise returns.
void EndOnHeldSignal();
