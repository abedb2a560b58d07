// The user's text size as one factor for the whole window.  The windows are
// laid out for text at 96 dots per inch; at a larger text size every place,
// size, border, font and indicator grows by the same factor, so the window
// keeps its proportions and every text its room.
#pragma once

#include "window_table.h"

namespace windows {

// What the toolkit reports of the screen.
struct ScreenText {
  double dpi = 0;        // the font resolution; 0 or less when none is set
  int window_scale = 1;  // device pixels per window pixel (GDK_SCALE)
  // Whether `dpi` counts device pixels rather than window pixels: an X
  // desktop that doubles the window scale reports 192 dots per inch for
  // text of the usual size.
  bool dpi_in_device_pixels = false;
  // The user's own factor on top of the desktop's (GDK_DPI_SCALE); 0 or less
  // when none is set.
  double dpi_scale = 0;
};

inline constexpr double kMinTextScale = 1;
inline constexpr double kMaxTextScale = 3;
// The factor goes in eighths.  Whole eighths keep the table's 8-pixel grid on
// whole pixels, and a resolution measured from the screen's size (96.09 or
// 100.04 for 96) still means the usual text size.
inline constexpr int kTextScaleSteps = 8;

// The factor for window pixels: the resolution over 96, at least 1, times the
// user's own factor, in eighths, within kMinTextScale to kMaxTextScale.  No
// resolution counts as 96.  The desktop's part is at least 1 before the
// user's factor applies, so that GDK_SCALE=2 on a desktop at 96 dots per inch
// and GDK_DPI_SCALE=1.5 give the factor 1.5 at the scale 2.
double TextScale(const ScreenText& screen);

// Where a window opens, in window pixels: the work area of its monitor (the
// screen less the desktop's panels) and the frame the window manager puts
// around it, both sides together.  A work area of no size is unknown.
struct ScreenRoom {
  int width = 0, height = 0;
  int frame_width = 0, frame_height = 0;
};

// The factor for the window of `table` on `room`: the largest eighth, at most
// `wanted`, at which the window with its frame fits the work area, so that
// every part of it, OK too, can be reached.  At least 1: where even that does
// not fit, the window keeps the usual size, as it would without this.  An
// unknown work area keeps `wanted`.
double FittingTextScale(const WindowTable& table, double wanted, const ScreenRoom& room);

// `length` pixels at the factor `scale`, to the nearest pixel.
int ScaleLength(double scale, int length);

// `box` at the factor `scale`: each edge goes to the nearest pixel, so boxes
// that touch at the factor 1 still touch, and the width and height are what
// lies between the edges.
Box ScaleBox(const Box& box, double scale);

// The size the window of `table` asks for at the factor `scale`: the boxes of
// its top fixed area, and the border on both sides.
void ScaledWindowSize(const WindowTable& table, double scale, int* width, int* height);

}  // namespace windows
