#include "cfg_layout.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "front_end.h"
#include "program_run.h"
#include "text_scale.h"

namespace e2e {
namespace {

// The program's style sheet puts a GTK 3 frame's content where GTK 2 puts it
// (GTK 3's own place is 1,14), both grown by the text scale, and the GTK 3
// window tests check that.
constexpr Point kGtk3FrameContentOffset{2, 13};
// A GTK 3 list's button fills the right end of the list.
constexpr int kGtk3ArrowInset = 12;

const windows::WidgetRow& RowOf(std::string_view name) {
  const std::string key(name);
  const windows::WidgetRow* row = windows::kCfgWindow.Find(key.c_str());
  if (row == nullptr) throw std::runtime_error("no widget " + key + " in the window table");
  return *row;
}

Rect ToRect(const windows::Box& box, double text_scale = 1) {
  const windows::Box scaled = windows::ScaleBox(box, text_scale);
  return {scaled.x, scaled.y, scaled.width, scaled.height};
}

// The frame whose fixed area holds `row`, or null for the window's own area.
const windows::WidgetRow* FrameOf(const windows::WidgetRow& row) {
  const windows::WidgetRow& area = RowOf(row.parent);
  const windows::WidgetRow& holder = RowOf(area.parent);
  return holder.role == windows::Role::kFrame ? &holder : nullptr;
}

// The list items of a pop-up: the one set of sibling windows, `count` of
// them, of one size and stacked from the top.
std::vector<Rect> FindItems(XSession& x, Window window, int count) {
  const std::vector<Window> children = x.Children(window);
  if (static_cast<int>(children.size()) == count) {
    std::vector<Rect> items;
    for (Window child : children) items.push_back(x.ScreenGeometry(child));
    std::sort(items.begin(), items.end(), [](const Rect& a, const Rect& b) { return a.y < b.y; });
    const bool alike = std::all_of(items.begin(), items.end(), [&](const Rect& item) {
      return item.width == items[0].width && item.height == items[0].height;
    });
    if (alike) return items;
  }
  for (Window child : children) {
    std::vector<Rect> items = FindItems(x, child, count);
    if (!items.empty()) return items;
  }
  return {};
}

Point Scaled(Point client, Point in_client, int scale) {
  return {client.x + in_client.x * scale, client.y + in_client.y * scale};
}

}  // namespace

const CfgLayout& CfgLayout::Get(XSession& x, double text_scale) {
  static std::map<double, std::unique_ptr<CfgLayout>> layouts;
  std::unique_ptr<CfgLayout>& layout = layouts[text_scale];
  if (!layout) layout.reset(new CfgLayout(x, text_scale));
  return *layout;
}

CfgLayout::CfgLayout(XSession& x, double text_scale) : text_scale_(text_scale) {
  if (kGtk3) {
    content_offset_ = {windows::ScaleLength(text_scale, kGtk3FrameContentOffset.x),
                       windows::ScaleLength(text_scale, kGtk3FrameContentOffset.y)};
    arrow_inset_ = windows::ScaleLength(text_scale, kGtk3ArrowInset);
    return;
  }
  Workspace workspace;
  RunOptions options;
  // On the display of the test's session, which may be one of its own.
  options.extra_environment = {"GDK_NATIVE_WINDOWS=1",
                               std::string("DISPLAY=") + DisplayString(x.display())};
  ProgramRun run(workspace, {"CFG"}, options);
  const Window client = WaitForWindow(x, run, kCfgTitle);
  const Rect client_rect = x.ScreenGeometry(client);
  const Rect fixed1 = InOwnArea(cfg::kWholeFixed1);
  const FixedLayout layout(x, client, fixed1);

  // Every frame puts its fixed area at the same offset.
  bool measured = false;
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.role != windows::Role::kFrame) continue;
    const Rect frame = ToRect(row.box, text_scale);
    const Rect fixed = x.ScreenGeometry(layout.FixedInFrame(frame));
    const Point offset{fixed.x - client_rect.x - fixed1.x - frame.x,
                       fixed.y - client_rect.y - fixed1.y - frame.y};
    if (measured && (offset.x != content_offset_.x || offset.y != content_offset_.y)) {
      throw std::runtime_error(std::string("the frame ") + row.name +
                               " puts its content elsewhere than the others");
    }
    content_offset_ = offset;
    measured = true;
  }

  // A list's arrow button is the right-most window inside the list.
  const Rect list = InClient("cmbFrameTex");
  int arrow_centre = -1;
  const Window fixed5 = layout.FixedInFrame(ToRect(RowOf("frmCompat").box, text_scale));
  const Rect fixed5_rect = x.ScreenGeometry(fixed5);
  for (Window child : x.Children(fixed5)) {
    Rect widget = x.Geometry(child);
    widget.x += fixed5_rect.x - client_rect.x;
    widget.y += fixed5_rect.y - client_rect.y;
    if (list.Contains(widget)) arrow_centre = std::max(arrow_centre, widget.Centre().x);
  }
  if (arrow_centre < 0) throw std::runtime_error("no arrow button inside the drop-down list");
  arrow_inset_ = list.x + list.width - arrow_centre;

  // The pop-up list's items: open one and look.
  ClickIn(x, run, client, Arrow({client_rect.x, client_rect.y}, "cmbFrameTex"));
  Settle(x, run, client);
  const Window popup = WaitForPopup(x, run);
  const Rect popup_rect = x.ScreenGeometry(popup);
  const int item_count = RowOf("cmbFrameTex").items.count;
  std::vector<Rect> items;
  PollUntil(run.child(), [&] {
    items = FindItems(x, popup, item_count);
    return !items.empty();
  });
  if (items.size() < 2) throw std::runtime_error("the pop-up list shows no items");
  first_item_ = {items[0].Centre().x - popup_rect.x, items[0].Centre().y - popup_rect.y};
  item_height_ = items[1].y - items[0].y;
  // Leaving the run ends the survey process.
}

Rect CfgLayout::InClient(std::string_view name) const {
  const windows::WidgetRow& row = RowOf(name);
  Rect rect = ToRect(row.box, text_scale_);
  if (const windows::WidgetRow* frame = FrameOf(row)) {
    const Rect frame_rect = ToRect(frame->box, text_scale_);
    rect.x += frame_rect.x + content_offset_.x;
    rect.y += frame_rect.y + content_offset_.y;
  }
  const int border = windows::ScaleLength(text_scale_, cfg::kBorder);
  rect.x += border;
  rect.y += border;
  return rect;
}

Rect CfgLayout::InOwnArea(const Rect& rect) const {
  const windows::Box scaled =
      windows::ScaleBox({rect.x, rect.y, rect.width, rect.height}, text_scale_);
  const int border = windows::ScaleLength(text_scale_, cfg::kBorder);
  return {border + scaled.x, border + scaled.y, scaled.width, scaled.height};
}

Point CfgLayout::Centre(Point client, std::string_view name, int scale) const {
  return Scaled(client, InClient(name).Centre(), scale);
}

Point CfgLayout::Arrow(Point client, std::string_view list, int scale) const {
  const Rect rect = InClient(list);
  return Scaled(client, {rect.x + rect.width - arrow_inset_, rect.Centre().y}, scale);
}

Point CfgLayout::PopupItem(Point popup, int index) const {
  if (kGtk3) throw std::logic_error("GTK 3 pop-ups have no item windows to survey");
  return {popup.x + first_item_.x, popup.y + first_item_.y + index * item_height_};
}

}  // namespace e2e
