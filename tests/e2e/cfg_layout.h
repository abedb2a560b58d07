// Where the configuration window's widgets are on the screen: the window
// table's boxes, placed through the window's border and each frame's content
// offset, the one number the toolkit and its theme decide.
//
// GTK 2 draws child widgets in client-side windows, invisible to the X
// server, but with GDK_NATIVE_WINDOWS set every widget window becomes a real
// X window.  One such survey run measures each frame's content offset, a
// list's arrow button and its pop-up items; the layout is the same without
// the variable, so the runs under test then go through the ordinary path.
// GTK 3 draws every widget into the top-level's window, leaving nothing to
// survey; its frames' offset is a constant, grown by the text scale, which
// the clicks of the tests check.  At a text scale every box and the border
// grow by it as the program grows them, and the survey is made at that scale.
#pragma once

#include <string_view>
#include <vector>

#include "cfg_window_table.h"
#include "x_session.h"

namespace e2e {

// A widget's rectangle inside its fixed container, and the rectangle, inside
// fixed1, of the frame that holds that container (fixed1 itself for the
// buttons).
struct WidgetPlace {
  Rect frame;
  Rect rect;
};

namespace cfg {

// The table's box of `name`, inside its parent's fixed area.
constexpr Rect RectOf(std::string_view name) {
  for (const windows::WidgetRow& row : windows::kCfgRows) {
    if (name == row.name) return {row.box.x, row.box.y, row.box.width, row.box.height};
  }
  return {};
}

inline constexpr int kBorder = windows::kCfgWindow.border_width;
inline constexpr Rect kWholeFixed1{0, 0, 672, 512};
inline constexpr WidgetPlace kBtnSave{kWholeFixed1, RectOf("btnSave")};
inline constexpr WidgetPlace kBtnCancel{kWholeFixed1, RectOf("btnCancel")};

}  // namespace cfg

class CfgLayout {
 public:
  // Surveys the window at the text scale `text_scale` on the first call for
  // it in this process, where the toolkit allows it; `x` must show the
  // program at that scale.
  static const CfgLayout& Get(XSession& x, double text_scale = 1);

  // Where a frame's fixed area starts inside the frame.
  Point FrameContentOffset() const { return content_offset_; }

  // The widget's rectangle inside the client window, at GDK_SCALE 1.
  Rect InClient(std::string_view name) const;
  // The same for a rectangle of the window's top area, such as a button's.
  Rect InOwnArea(const Rect& rect) const;

  // Screen points, for a configuration window whose client window is at
  // `client` on the screen and drawn at `scale`.
  Point Centre(Point client, std::string_view name, int scale = 1) const;
  // The centre of a drop-down list's arrow button.
  Point Arrow(Point client, std::string_view list, int scale = 1) const;
  // The centre of item `index` in a drop-down list's pop-up at `popup`
  // (GTK 2 only: GTK 3 draws its menus without child windows).
  Point PopupItem(Point popup, int index) const;

 private:
  CfgLayout(XSession& x, double text_scale);
  double text_scale_;
  Point content_offset_;
  int arrow_inset_ = 0;  // from a list's right edge to its arrow's centre
  Point first_item_;     // centre of item 0, inside the pop-up
  int item_height_ = 0;
};

}  // namespace e2e
