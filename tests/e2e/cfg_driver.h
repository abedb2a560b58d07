// The configuration window of one run, driven by widget name as a user
// drives it: every action waits until the program has handled it.
#pragma once

#include <X11/keysym.h>

#include <string>
#include <string_view>

#include "cfg_layout.h"
#include "front_end.h"
#include "program_run.h"

namespace e2e {

class CfgDriver {
 public:
  // Waits for the window; `scale` is the GDK_SCALE that the run was given,
  // `text_scale` the text scale of its display.
  CfgDriver(XSession& x, ProgramRun& run, int scale = 1, double text_scale = 1)
      : x_(x),
        run_(run),
        scale_(scale),
        text_scale_(text_scale),
        client_(WaitForWindow(x, run, kCfgTitle)) {}

  Window client() const { return client_; }
  Point Origin() const {
    const Rect rect = x_.ScreenGeometry(client_);
    return {rect.x, rect.y};
  }
  // The widget's centre on the screen.
  Point Centre(std::string_view name) const { return Layout().Centre(Origin(), name, scale_); }

  void Click(std::string_view name) {
    ClickIn(x_, run_, client_, Centre(name));
    Settle();
  }
  // Focuses an entry and replaces its text by typing.
  void Retype(std::string_view entry, const std::string& text) {
    Click(entry);
    PressKeysIn(x_, run_, client_, {XK_Control_L, XK_a});
    TypeIn(x_, run_, client_, text);
    Settle();
  }
  void Press(std::initializer_list<KeySym> keys) {
    PressKeysIn(x_, run_, client_, keys);
    Settle();
  }
  // Steps a drop-down list `steps` items down from the one it shows, with
  // the arrow key in its text field, which a click on the list focuses.
  void StepList(std::string_view list, int steps) {
    Click(list);
    for (int i = 0; i < steps; ++i) Press({XK_Down});
  }
  // Opens a drop-down list's pop-up and picks item `index` there.
  void PickFromPopup(std::string_view list, int index);

  // OK and Cancel sit in the window's own area, which needs no survey.
  void ClickOk() { ClickIn(x_, run_, client_, InOwnArea(cfg::kBtnSave.rect)); }
  void ClickCancel() { ClickIn(x_, run_, client_, InOwnArea(cfg::kBtnCancel.rect)); }

  void Settle() { e2e::Settle(x_, run_, client_); }

 private:
  const CfgLayout& Layout() const { return CfgLayout::Get(x_, text_scale_); }
  Point InOwnArea(const Rect& rect) const {
    const Point origin = Origin();
    const Point centre = Layout().InOwnArea(rect).Centre();
    return {origin.x + centre.x * scale_, origin.y + centre.y * scale_};
  }

  XSession& x_;
  ProgramRun& run_;
  int scale_;
  double text_scale_;
  Window client_;
};

inline void CfgDriver::PickFromPopup(std::string_view list, int index) {
  ClickIn(x_, run_, client_, Layout().Arrow(Origin(), list, scale_));
  Settle();
  const Window popup = WaitForPopup(x_, run_);
  if (kGtk3) {
    // The menu opens with the shown item under the pointer; the keyboard
    // then walks the items from the top.
    // A menu takes the keyboard by a grab, not by the focus.
    x_.PressKeys({XK_Home});
    for (int i = 0; i < index; ++i) x_.PressKeys({XK_Down});
    x_.PressKeys({XK_Return});
  } else {
    const Rect popup_rect = x_.ScreenGeometry(popup);
    ClickIn(x_, run_, popup, Layout().PopupItem({popup_rect.x, popup_rect.y}, index));
  }
  WaitForWindowGone(x_, run_, popup);
  Settle();
}

}  // namespace e2e
