/*
 * Starts the program in a scratch directory of its own and drives its windows through the X
 * session. A workspace makes the directories, the options turn into an environment and output
 * paths, and the run spawns the child from them. The waiting helpers share one polling loop that
 * gives up when the program ends or time runs out, and they fail by throwing, with the program's
 * state in the message. Input helpers wait for focus or an uncovered spot first, because keys and
 * clicks go to the screen as a whole, not to a chosen window.
 */
#include "program_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <utility>

#include "session.h"

namespace e2e {
namespace {

// Each entry brings its own leading space, as does the word for an empty list, so callers append
// the result directly after a colon.
std::string DescribeWindows(XSession& x, const std::vector<Window>& windows) {
  std::string text;
  for (Window window : windows) {
    text += " \"" + x.Title(window) + "\" " + Describe(x.ScreenGeometry(window));
  }
  return text.empty() ? " none" : text;
}

}  // namespace

std::string ReadFixture(const std::string& name) { return testkit::Fixture("e2e/" + name); }

std::string SavedDefaults() { return testkit::Fixture("settings/from_scratch.saved.cfg"); }

// The log lies beside the run directory, not in it, so it does not turn up when a test compares
// the workspace's entries before and after a run.
std::string DialogLog(const Workspace& workspace) {
  return workspace.run_dir() + "/../dialogs.txt";
}

RunOptions DialogTextRun(const Workspace& workspace, const std::string& module) {
  RunOptions options;
  options.extra_environment = {"GTK_MODULES=" + module,
                               "CFG_TEST_DIALOG_LOG=" + DialogLog(workspace)};
  return options;
}

// The run directory's path comes from the scratch directory, which must therefore be constructed
// first. mkdir makes one level only and fails on a path that exists, so a parent has to come
// before its children in this list and leftovers stop the test here.
Workspace::Workspace() : run_dir_(scratch_.File("run")) {
  for (const auto& [path, mode] :
       {std::pair{run_dir_, 0755}, std::pair{home_dir(), 0700}, std::pair{runtime_dir(), 0700}}) {
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) {
      throw std::runtime_error("mkdir " + path + ": " + std::strerror(errno));
    }
  }
}

std::vector<std::string> Workspace::Entries() const { return testkit::Entries(run_dir_); }

namespace {
SpawnOptions OptionsFor(const Workspace& workspace, std::vector<std::string> arguments,
                        const RunOptions& options) {
  SpawnOptions spawn;
  spawn.arguments = std::move(arguments);
  spawn.directory = workspace.run_dir();
  spawn.stdout_path = workspace.stdout_path();
  spawn.stderr_path = workspace.stderr_path();
  spawn.keep_display = options.keep_display;
  // Nothing of the machine's user (GTK settings, themes, a ~/.gtkrc-2.0)
  // reaches the program.
  if (options.user == nullptr) {
    spawn.extra_environment =
        testkit::HomeEnvironment(workspace.home_dir(), workspace.runtime_dir());
  }
  // Appended rather than assigned, because the home directory entries set above must stay in the
  // list.
  spawn.extra_environment.insert(spawn.extra_environment.end(), options.extra_environment.begin(),
                                 options.extra_environment.end());
  spawn.user = options.user;
  spawn.closed_descriptor = options.closed_descriptor;
  return spawn;
}

// Another user may not reach the build tree (a checkout in a home directory of
// mode 0700), so a run as that user starts a copy of the program placed in
// the workspace, which every user may read.  The program needs nothing else
// from the build tree: it has no run path, and the sanitizer runtimes it may
// be linked with are the system's.
std::string ProgramFor(const Workspace& workspace, const RunOptions& options) {
  if (options.user == nullptr) return CFG_PROGRAM;
  const std::string copy = workspace.program_copy_path();
  std::error_code error;
  // With the error code argument a failed copy is reported below instead of thrown here.
  // Overwriting lets a second run in the same workspace replace the first one's copy.
  std::filesystem::copy_file(CFG_PROGRAM, copy, std::filesystem::copy_options::overwrite_existing,
                             error);
  if (error || ::chmod(copy.c_str(), 0755) != 0) {
    throw std::runtime_error("cannot copy the program to " + copy + ": " + error.message());
  }
  return copy;
}
}  // namespace

namespace {
// Before the environment is read for the program.
const Workspace& WithSessionBus(const Workspace& workspace) {
  testkit::EnsureSessionBus();
  return workspace;
}
}  // namespace

ProgramRun::ProgramRun(const Workspace& workspace, std::vector<std::string> arguments,
                       const RunOptions& options)
    : workspace_(WithSessionBus(workspace)),
      child_(ProgramFor(workspace, options), OptionsFor(workspace, std::move(arguments), options)) {
}

std::string ProgramRun::Stderr() const {
  return testkit::ReadFile(workspace_.stderr_path()).value_or("");
}

std::string ProgramRun::Stdout() const {
  return testkit::ReadFile(workspace_.stdout_path()).value_or("");
}

bool PollUntil(ChildProcess& child, const std::function<bool()>& condition,
               std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The condition comes before the checks on the program and the clock, so it is tried at least
    // once even with a zero timeout, and a state already reached counts although the program has
    // since ended. A false result does not tell an ended program from a timeout; FailWaiting finds
    // that out.
    if (condition()) return true;
    if (!child.Running() || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

namespace {
// Throws instead of using a fatal assertion, which could not leave a helper that returns a window
// and would not stop the helper's caller.
[[noreturn]] void FailWaiting(XSession& x, ProgramRun& run, const std::string& what) {
  std::string message = what;
  if (!run.child().Running()) {
    // The program is known to have ended, so its status is fetched without waiting.
    std::optional<int> status = run.child().WaitForExit(0ms);
    message += "; the program has ended: " + DescribeWaitStatus(*status);
  } else {
    message += "; its windows:" + DescribeWindows(x, x.VisibleWindowsOf(run.pid()));
  }
  const std::string errors = run.Stderr();
  if (!errors.empty()) message += "; its error output:\n" + errors;
  throw std::runtime_error(message);
}
}  // namespace

void WaitForFocus(XSession& x, ProgramRun& run, Window window) {
  if (!PollUntil(run.child(), [&] { return x.HasFocus(window); })) {
    FailWaiting(x, run, "the window \"" + x.Title(window) + "\" did not get the keyboard focus");
  }
}

void ClickIn(XSession& x, ProgramRun& run, Window target, Point where) {
  const Window top = x.TopLevelOf(target);
  // The point is in screen coordinates and the click lands on whatever is on top there. The target
  // may be a child window, so its top-level window is what gets compared.
  if (!PollUntil(run.child(), [&] { return x.TopLevelAt(where) == top; })) {
    FailWaiting(x, run,
                "another window covers \"" + x.Title(target) + "\" at " + std::to_string(where.x) +
                    "," + std::to_string(where.y));
  }
  x.Click(where);
}

void PressKeysIn(XSession& x, ProgramRun& run, Window target, std::initializer_list<KeySym> keys) {
  WaitForFocus(x, run, target);
  x.PressKeys(keys);
}

void TypeIn(XSession& x, ProgramRun& run, Window target, const std::string& text) {
  WaitForFocus(x, run, target);
  x.Type(text);
}

// Two round trips in order: the window manager answers first, then the program, so the ping is
// sent only after the window manager has caught up.
void Settle(XSession& x, ProgramRun& run, Window client) {
  if (!x.SyncWithWindowManager(kStartTimeout)) {
    FailWaiting(x, run, "the window manager did not answer");
  }
  if (!x.Ping(client, kStartTimeout)) FailWaiting(x, run, "the program did not answer a ping");
}

Window WaitForWindow(XSession& x, ProgramRun& run, const std::string& title) {
  Window found = None;
  const bool shown = PollUntil(run.child(), [&] {
    for (Window window : x.VisibleWindowsOf(run.pid())) {
      // Framed: the window manager has taken the window over and placed it.
      if (x.Title(window) == title && x.FrameExtentsOf(window)) {
        found = window;
        return true;
      }
    }
    return false;
  });
  if (!shown) FailWaiting(x, run, "no window titled \"" + title + "\" appeared");
  // Being framed does not mean having the focus yet; callers get a window that is ready for keys.
  WaitForFocus(x, run, found);
  return found;
}

Window WaitForNewWindow(XSession& x, ProgramRun& run, const std::vector<Window>& known) {
  Window found = None;
  const bool shown = PollUntil(run.child(), [&] {
    for (Window window : x.VisibleWindowsOf(run.pid())) {
      // Asking for a frame also passes over pop-ups, which the window manager leaves unmanaged.
      // The focus is not awaited here; PressKeysIn does that when keys are sent.
      if (std::find(known.begin(), known.end(), window) == known.end() &&
          x.FrameExtentsOf(window)) {
        found = window;
        return true;
      }
    }
    return false;
  });
  if (!shown) FailWaiting(x, run, "no new window appeared");
  return found;
}

Window WaitForPopup(XSession& x, ProgramRun& run) {
  Window found = None;
  const bool shown = PollUntil(run.child(), [&] {
    for (Window window : x.VisibleWindowsOf(run.pid())) {
      // Such a window bypasses the window manager, so waiting for a frame, as the other searches
      // do, would never succeed.
      if (x.OverrideRedirect(window)) {
        found = window;
        return true;
      }
    }
    return false;
  });
  if (!shown) FailWaiting(x, run, "no pop-up window appeared");
  return found;
}

void WaitForWindowGone(XSession& x, ProgramRun& run, Window window) {
  // A window that vanishes because the whole program ended can also pass as gone, so a test that
  // needs the program alive must check that itself.
  if (!PollUntil(run.child(), [&] { return !x.Viewable(window); })) {
    FailWaiting(x, run, "the window \"" + x.Title(window) + "\" stayed open");
  }
}

FixedLayout::FixedLayout(XSession& x, Window client, const Rect& outer) : x_(x) {
  std::string seen;
  for (Window child : x.Children(client)) {
    const Rect rect = x.Geometry(child);
    // Position and size must match exactly, and the window must draw. A child that fails either
    // test goes into the error text, which shows how far the real layout is from the expected one.
    if (rect.x == outer.x && rect.y == outer.y && rect.width == outer.width &&
        rect.height == outer.height && x.Draws(child)) {
      outer_ = child;
      return;
    }
    seen += " " + Describe(rect);
  }
  throw std::runtime_error("the window holds no fixed container at " + Describe(outer) +
                           "; its child windows:" + seen);
}

Window FixedLayout::FixedInFrame(const Rect& frame) const {
  // The frame draws its border and title around the container, so the
  // container's window is the largest drawing window inside the frame.
  Window best = None;
  int best_area = 0;
  // Only direct children of the outer container are looked at, and their geometry is compared with
  // the frame as it stands, so the frame must be given in the outer container's coordinates.
  for (Window child : x_.Children(outer_)) {
    const Rect rect = x_.Geometry(child);
    if (!x_.Draws(child) || !frame.Contains(rect)) continue;
    // Children of 200 by 100 and 180 by 70 have areas 20000 and 12600, so the first is chosen in
    // either order. Of two equal areas the earlier one stays.
    if (rect.width * rect.height > best_area) {
      best = child;
      best_area = rect.width * rect.height;
    }
  }
  if (best == None)
    throw std::runtime_error("no fixed container inside the frame at " + Describe(frame));
  return best;
}

// The widget's rectangle is relative to the container. With the container at 300,200 on the screen
// and the widget's centre at 50,32 inside it, the result is 350,232, which ClickIn can take.
Point FixedLayout::Centre(Window fixed, const Rect& widget) const {
  const Rect origin = x_.ScreenGeometry(fixed);
  const Point centre = widget.Centre();
  return {origin.x + centre.x, origin.y + centre.y};
}

}  // namespace e2e
