// Checks that the window tests share: how a run ended, what it printed, and
// how a window sits on the screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "program_run.h"
#include "x_session.h"

namespace e2e {

// The run ends by itself with status 0.
inline void ExpectCleanExit(ProgramRun& run) {
  const std::optional<int> status = run.WaitForExit();
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_TRUE(ExitedCleanly(status)) << DescribeWaitStatus(*status) << "\n" << run.Stderr();
}

// A normal run prints nothing: no toolkit warning, no sanitizer report.
inline void ExpectQuiet(const ProgramRun& run) {
  EXPECT_EQ(run.Stderr(), "");
  EXPECT_EQ(run.Stdout(), "");
}

// A top-level point in a client window, for widgets of the outermost fixed
// container, which sits right inside the window's border.
inline Point InOuterFixed(XSession& x, Window client, int border, const Rect& widget) {
  const Rect on_screen = x.ScreenGeometry(client);
  const Point centre = widget.Centre();
  return {on_screen.x + border + centre.x, on_screen.y + border + centre.y};
}

// Title, dialog type, modal state, fixed size and centred placement, as the
// window manager sees them.
inline void ExpectFixedCentredDialog(XSession& x, Window client, const std::string& title,
                                     int width, int height) {
  EXPECT_EQ(x.Title(client), title);

  const std::vector<std::string> types = x.AtomNames(client, "_NET_WM_WINDOW_TYPE");
  ASSERT_FALSE(types.empty()) << "no _NET_WM_WINDOW_TYPE";
  EXPECT_EQ(types[0], "_NET_WM_WINDOW_TYPE_DIALOG");

  const std::vector<std::string> states = x.AtomNames(client, "_NET_WM_STATE");
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL"), states.end())
      << "the window is not modal";

  const XSizeHints hints = x.NormalHints(client);
  ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize))
      << "the window does not fix its size";
  EXPECT_EQ(hints.min_width, width);
  EXPECT_EQ(hints.min_height, height);
  EXPECT_EQ(hints.max_width, width);
  EXPECT_EQ(hints.max_height, height);
  // The window manager, for its part, offers no way to resize it.
  const std::vector<std::string> actions = x.AtomNames(client, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_EQ(std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_RESIZE"), actions.end())
      << "the window manager lets the user resize the window";

  const Rect rect = x.ScreenGeometry(client);
  EXPECT_EQ(rect.width, width);
  EXPECT_EQ(rect.height, height);

  // The toolkit centres the window's own area; the window manager then puts
  // its frame's corner where that area's corner was asked to be, which moves
  // the area by the frame's left and top edges.
  const std::optional<FrameExtents> frame = x.FrameExtentsOf(client);
  ASSERT_TRUE(frame);
  const Point screen_centre = x.ScreenRect().Centre();
  const int dx = rect.x + rect.width / 2 - screen_centre.x;
  const int dy = rect.y + rect.height / 2 - screen_centre.y;
  const bool centred = std::abs(dx) <= 2 && std::abs(dy) <= 2;
  const bool centred_before_framing =
      std::abs(dx - frame->left) <= 2 && std::abs(dy - frame->top) <= 2;
  EXPECT_TRUE(centred || centred_before_framing)
      << "window at " << Describe(rect) << " is off the screen's centre by " << dx << "," << dy
      << " (frame left " << frame->left << ", top " << frame->top << ")";
}

}  // namespace e2e
