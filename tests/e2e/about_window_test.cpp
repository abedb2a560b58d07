// The About window: how it looks to the window manager, and that every way
// out ends the process cleanly without touching the settings file.
#include <gtest/gtest.h>

#include "leave_window.h"
#include "program_run.h"
#include "window_checks.h"

namespace e2e {
namespace {

constexpr int kAboutBorder = 12;
// Measured inside the border, which InOuterFixed takes separately: 184 + 24 plus 12 on both sides
// gives the height 232 expected below.
constexpr Rect kBntAClose{136, 184, 88, 24};

// The window is measured only after WaitForWindow has returned it, since the program starts as a
// process of its own.
TEST(AboutWindow, IsACentredModalDialogOfFixedSize) {
  XSession x;
  Workspace workspace;
  ProgramRun run(workspace, {"ABOUT"});
  const Window client = WaitForWindow(x, run, kAboutTitle);
  ExpectFixedCentredDialog(x, client, kAboutTitle, 384, 232);
}

// Holds no state of its own; it only lets the test below run once for each LeaveCase.
class AboutWindowLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(AboutWindowLeave, EndsCleanlyAndLeavesTheFileAlone) {
  // Copied out so that the lambda can hold it by value.
  const Leave how = GetParam().how;
  ExpectLeavingWritesNothing(GetParam(), {"ABOUT"}, [how](XSession& x, ProgramRun& run) {
    const Window client = WaitForWindow(x, run, kAboutTitle);
    // Only the button needs a place that is particular to this window; the other ways out go
    // through LeaveBy.
    if (how == Leave::kButton) {
      ClickIn(x, run, client, InOuterFixed(x, client, kAboutBorder, kBntAClose));
    } else {
      LeaveBy(x, run, client, how);
    }
  });
}

// The button and the close request run with the last flag both ways, the keys with one value each.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutWindowLeave,
    ::testing::Values(LeaveCase{"ok_no_file", Leave::kButton, false},
                      LeaveCase{"ok_with_file", Leave::kButton, true},
                      LeaveCase{"return_with_file", Leave::kReturnKey, true},
                      LeaveCase{"escape_no_file", Leave::kEscapeKey, false},
                      LeaveCase{"close_request_no_file", Leave::kCloseRequest, false},
                      LeaveCase{"close_request_with_file", Leave::kCloseRequest, true},
                      LeaveCase{"alt_f4_with_file", Leave::kAltF4, true}),
    LeaveCaseName);

}  // namespace
}  // namespace e2e
