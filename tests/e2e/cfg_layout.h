// Where the configuration window's widgets are on the screen.
//
// Positions inside each frame depend on the theme's frame insets and on the
// height of the frame's title, so they are measured, not assumed: GDK draws
// child widgets in client-side windows, invisible to the X server, but with
// GDK_NATIVE_WINDOWS set every widget window becomes a real X window.  One
// such survey run shows where the toolkit puts each frame's fixed container;
// the layout is the same without the variable, so the runs under test then
// go through the ordinary client-side path.
#pragma once

#include <vector>

#include "x_session.h"

namespace e2e {

// A widget of the widget table: its rectangle inside its fixed container,
// and the rectangle, inside fixed1, of the frame that holds that container
// (fixed1 itself for the buttons).
struct WidgetPlace {
  Rect frame;
  Rect rect;
};

namespace cfg {

inline constexpr int kBorder = 8;
inline constexpr Rect kFixed1{kBorder, kBorder, 672, 512};
inline constexpr Rect kWholeFixed1{0, 0, 672, 512};

inline constexpr Rect kFrmWindow{0, 0, 304, 136};
inline constexpr Rect kFrmTextures{312, 0, 360, 136};
inline constexpr Rect kFrmFPS{0, 136, 304, 152};
inline constexpr Rect kFrmCompat{312, 136, 360, 152};
inline constexpr Rect kFrmMisc{0, 288, 304, 192};
inline constexpr Rect kFrmFixes{312, 288, 360, 192};

inline constexpr WidgetPlace kBtnSave{kWholeFixed1, {104, 488, 160, 24}};
inline constexpr WidgetPlace kBtnCancel{kWholeFixed1, {400, 488, 160, 24}};
inline constexpr WidgetPlace kEdtXSize{kFrmWindow, {56, 0, 72, 24}};
inline constexpr WidgetPlace kChkFullScreen{kFrmWindow, {176, 0, 80, 24}};
inline constexpr WidgetPlace kCmbFilter{kFrmTextures, {80, 24, 264, 24}};
inline constexpr WidgetPlace kEdtFPSlim{kFrmFPS, {160, 104, 72, 24}};
inline constexpr WidgetPlace kRdbLimMan{kFrmFPS, {32, 104, 120, 24}};
inline constexpr WidgetPlace kCmbFrameTex{kFrmCompat, {136, 24, 208, 24}};
inline constexpr WidgetPlace kChkFix2{kFrmFixes, {8, 56, 176, 16}};

}  // namespace cfg

class CfgLayout {
 public:
  // Surveys the window on the first call in this process.
  static const CfgLayout& Get(XSession& x);

  // Screen points, for a configuration window whose client window is at
  // `client` on the screen.
  Point Centre(Point client, const WidgetPlace& widget) const;
  // The centre of a drop-down list's arrow button.
  Point Arrow(Point client, const WidgetPlace& combo) const;
  // The centre of item `index` in a drop-down list's pop-up at `popup`.
  Point PopupItem(Point popup, int index) const;

 private:
  struct FixedWindow {
    Rect frame;
    Point origin;               // in the client window
    std::vector<Rect> widgets;  // the windows of its widgets, inside it
  };

  explicit CfgLayout(XSession& x);
  const FixedWindow& FixedOf(const Rect& frame) const;

  std::vector<FixedWindow> fixed_;
  Point first_item_;  // centre of item 0, inside the pop-up
  int item_height_ = 0;
};

}  // namespace e2e
