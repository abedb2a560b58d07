/*
 * Leaves a window by a key or a close request, and checks that a run left this way changes nothing
 * on disk. The check lists the directory after the settings file is placed and before the program
 * starts, hands session and run to the callback, and compares only once the run has ended.
 */
#include "leave_window.h"

#include <X11/keysym.h>

#include "window_checks.h"

namespace e2e {

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.label; }

std::string LeaveCaseName(const ::testing::TestParamInfo<LeaveCase>& info) {
  return info.param.label;
}

void LeaveBy(XSession& x, ProgramRun& run, Window client, Leave how) {
  switch (how) {
    case Leave::kButton:
      ADD_FAILURE() << "the window's own button is the test's to click";
      break;
    case Leave::kReturnKey:
      PressKeysIn(x, run, client, {XK_Return});
      break;
    case Leave::kEscapeKey:
      PressKeysIn(x, run, client, {XK_Escape});
      break;
    case Leave::kCloseRequest:
      x.RequestClose(client);
      break;
    case Leave::kAltF4:
      PressKeysIn(x, run, client, {XK_Alt_L, XK_F4});
      break;
  }
}

void ExpectLeavingWritesNothing(const LeaveCase& c, const std::vector<std::string>& arguments,
                                const std::function<void(XSession&, ProgramRun&)>& leave) {
  XSession x;
  Workspace workspace;
  const std::string original = ReadFixture("hand_edited.cfg");
  if (c.with_file) workspace.PutSettings(original);
  const std::vector<std::string> entries_before = workspace.Entries();

  ProgramRun run(workspace, arguments);
  leave(x, run);
  // A fatal assertion inside the callback returns only from the callback, so without this check
  // the test would go on to expect an exit nobody asked for.
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);

  EXPECT_EQ(workspace.Entries(), entries_before);
  if (c.with_file) {
    EXPECT_EQ(workspace.Settings(), original);
  }
}

}  // namespace e2e
