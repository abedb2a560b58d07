// Running cfgVoxtrelKandri in a scratch directory and finding its windows on
// the screen.  Driver failures (a window that never comes, a process that
// does not end) throw, so that the test stops with the reason.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "files.h"
#include "x_session.h"

namespace e2e {

using namespace std::chrono_literals;

// Start-up under the sanitizers takes seconds; waits poll, so a normal build
// is not slowed down by these limits.
inline constexpr std::chrono::milliseconds kStartTimeout = 20s;
inline constexpr std::chrono::milliseconds kExitTimeout = 20s;

inline constexpr char kSettingsFileName[] = "gpuVoxtrelKandri.cfg";
inline constexpr char kCfgTitle[] = "Voxtrel Kandri PSX GPU configuration...";
inline constexpr char kAboutTitle[] = "About Voxtrel Kandri PSX GPU...";

// A fixture file of tests/fixtures/e2e.
std::string ReadFixture(const std::string& name);

// What a save writes where there was no file: the settings tests' golden file.
std::string SavedDefaults();

// A scratch directory for one run: the program works in run/, its output
// goes to files beside that directory, it has a home and a runtime
// directory of its own there, and everything is removed at the end.
class Workspace {
 public:
  Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::string& run_dir() const { return run_dir_; }
  std::string home_dir() const { return scratch_.File("home"); }
  std::string runtime_dir() const { return scratch_.File("runtime"); }
  std::string settings_path() const { return run_dir_ + "/" + kSettingsFileName; }
  std::string stdout_path() const { return scratch_.File("stdout.txt"); }
  std::string stderr_path() const { return scratch_.File("stderr.txt"); }
  // Where a run as another user finds its copy of the program.
  std::string program_copy_path() const { return scratch_.File("cfgVoxtrelKandri"); }

  void PutSettings(const std::string& bytes) const { testkit::PutFile(settings_path(), bytes); }
  std::optional<std::string> Settings() const { return testkit::ReadFile(settings_path()); }
  // The names in run/, sorted.
  std::vector<std::string> Entries() const;

 private:
  testkit::ScratchDirectory scratch_{"cfg-e2e"};
  std::string run_dir_;
};

struct RunOptions {
  bool keep_display = true;
  std::vector<std::string> extra_environment;  // "NAME=value", in place of the test's own
  // Run as this user, with its home and runtime directory in place of the
  // workspace's.
  const testkit::OtherUser* user = nullptr;
  int closed_descriptor = -1;  // a standard descriptor closed at the start
};

// Where the dialog-text module (GTK_MODULES) writes the text of each message
// the program shows: beside the run directory, out of reach of its saves.
std::string DialogLog(const Workspace& workspace);

// Options that load that module from `module` and point it at DialogLog.
RunOptions DialogTextRun(const Workspace& workspace, const std::string& module);

// One start of the program in a workspace.
class ProgramRun {
 public:
  ProgramRun(const Workspace& workspace, std::vector<std::string> arguments,
             const RunOptions& options = {});

  ChildProcess& child() { return child_; }
  pid_t pid() const { return child_.pid(); }
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kExitTimeout) {
    return child_.WaitForExit(timeout);
  }
  std::string Stderr() const;
  std::string Stdout() const;

 private:
  const Workspace& workspace_;
  ChildProcess child_;
};

// Polls `condition` until it holds; false when time runs out or the process
// has ended before.
bool PollUntil(ChildProcess& child, const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kStartTimeout);

// The program's top-level with this title, once the window manager has
// framed it and given it the keyboard focus.
Window WaitForWindow(XSession& x, ProgramRun& run, const std::string& title);

// A new top-level of the program, other than the ones in `known`.
Window WaitForNewWindow(XSession& x, ProgramRun& run, const std::vector<Window>& known);

// A pop-up of the program, such as a drop-down list's: a window that the
// window manager does not manage.
Window WaitForPopup(XSession& x, ProgramRun& run);

// Waits until `window` has gone or is hidden.
void WaitForWindowGone(XSession& x, ProgramRun& run, Window window);

void WaitForFocus(XSession& x, ProgramRun& run, Window window);

// Input as a user gives it to one of the program's windows: a click goes out
// only while `target` is the window on top at that point, keys only while it
// has the keyboard focus.  Other tests may show windows of their own on the
// same display at the same time.
void ClickIn(XSession& x, ProgramRun& run, Window target, Point where);
void PressKeysIn(XSession& x, ProgramRun& run, Window target, std::initializer_list<KeySym> keys);
void TypeIn(XSession& x, ProgramRun& run, Window target, const std::string& text);

// Waits until the program has handled all the input sent so far: first the
// window manager, which holds clicks back, then the program (see
// XSession::Ping); `client` is one of its top-levels.
void Settle(XSession& x, ProgramRun& run, Window client);

// A window laid out with fixed containers as seen on the screen: each fixed
// container has an X window of its own, so the positions of the widget table
// become screen points through the origin of that window.
class FixedLayout {
 public:
  // `outer` is the outermost fixed container's rectangle inside the client
  // window (inside the window's border).
  FixedLayout(XSession& x, Window client, const Rect& outer);

  Window outer() const { return outer_; }
  // The X window of the fixed container that fills the frame at `frame`
  // (relative to the outermost fixed container).
  Window FixedInFrame(const Rect& frame) const;
  // The screen point at the centre of `widget`, positioned inside `fixed`.
  Point Centre(Window fixed, const Rect& widget) const;

 private:
  XSession& x_;
  Window outer_ = None;
};

}  // namespace e2e
