// The signals of settings::kEndingSignals end the program, as their default
// action does, but never in the middle of a save.
//
// A signal sent to the process goes to any thread that does not block it, and
// the toolkit starts threads of its own at any time (font loading, thread
// pools, the settings worker), so blocking the signals in the thread that
// saves is not enough.  A handler, which is the same for every thread, ends
// the program at once outside a save, and during one only notes the signal,
// which then ends the program right after the save.  Processes the program
// starts get the default actions back with exec, as they had them.
#pragma once

// Installs the handler.  Call first in main.  Signals the program was started
// with ignored stay ignored.
void HoldEndingSignals();

// Marks the start and the end of a save.  A signal noted during the save ends
// the program in EndSave; if one is already ending it, BeginSave waits for
// that rather than start a save that would be cut short.
void BeginSave();
void EndSave();
