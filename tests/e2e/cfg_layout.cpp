#include "cfg_layout.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "program_run.h"

namespace e2e {
namespace {

constexpr Rect kFrames[] = {cfg::kFrmWindow, cfg::kFrmTextures, cfg::kFrmFPS,
                            cfg::kFrmCompat, cfg::kFrmMisc,     cfg::kFrmFixes};
constexpr int kFrameTexItems = 4;

bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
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

}  // namespace

const CfgLayout& CfgLayout::Get(XSession& x) {
  static std::unique_ptr<CfgLayout> layout;
  if (!layout) layout.reset(new CfgLayout(x));
  return *layout;
}

CfgLayout::CfgLayout(XSession& x) {
  Workspace workspace;
  RunOptions options;
  options.extra_environment = {"GDK_NATIVE_WINDOWS=1"};
  ProgramRun run(workspace, {"CFG"}, options);
  const Window client = WaitForWindow(x, run, kCfgTitle);
  const Rect client_rect = x.ScreenGeometry(client);
  const FixedLayout layout(x, client, cfg::kFixed1);

  auto add = [&](const Rect& frame, Window fixed) {
    FixedWindow entry;
    entry.frame = frame;
    const Rect on_screen = x.ScreenGeometry(fixed);
    entry.origin = {on_screen.x - client_rect.x, on_screen.y - client_rect.y};
    for (Window child : x.Children(fixed)) entry.widgets.push_back(x.Geometry(child));
    fixed_.push_back(entry);
  };
  add(cfg::kWholeFixed1, layout.outer());
  for (const Rect& frame : kFrames) add(frame, layout.FixedInFrame(frame));

  // The pop-up list's items: open one and look.
  ClickIn(x, run, client, Arrow({client_rect.x, client_rect.y}, cfg::kCmbFrameTex));
  Settle(x, run, client);
  const Window popup = WaitForPopup(x, run);
  const Rect popup_rect = x.ScreenGeometry(popup);
  std::vector<Rect> items;
  PollUntil(run.child(), [&] {
    items = FindItems(x, popup, kFrameTexItems);
    return !items.empty();
  });
  if (items.size() < 2) throw std::runtime_error("the pop-up list shows no items");
  first_item_ = {items[0].Centre().x - popup_rect.x, items[0].Centre().y - popup_rect.y};
  item_height_ = items[1].y - items[0].y;
  // Leaving the run ends the survey process.
}

const CfgLayout::FixedWindow& CfgLayout::FixedOf(const Rect& frame) const {
  for (const FixedWindow& fixed : fixed_) {
    if (SameRect(fixed.frame, frame)) return fixed;
  }
  throw std::runtime_error("no fixed container surveyed for the frame at " + Describe(frame));
}

Point CfgLayout::Centre(Point client, const WidgetPlace& widget) const {
  const FixedWindow& fixed = FixedOf(widget.frame);
  const Point centre = widget.rect.Centre();
  return {client.x + fixed.origin.x + centre.x, client.y + fixed.origin.y + centre.y};
}

Point CfgLayout::Arrow(Point client, const WidgetPlace& combo) const {
  // The arrow button is the right-most window inside the drop-down list.
  const FixedWindow& fixed = FixedOf(combo.frame);
  const Rect* arrow = nullptr;
  for (const Rect& widget : fixed.widgets) {
    if (combo.rect.Contains(widget) && (arrow == nullptr || widget.x > arrow->x)) arrow = &widget;
  }
  if (arrow == nullptr) {
    throw std::runtime_error("no arrow button inside the drop-down list at " +
                             Describe(combo.rect));
  }
  const Point centre = arrow->Centre();
  return {client.x + fixed.origin.x + centre.x, client.y + fixed.origin.y + centre.y};
}

Point CfgLayout::PopupItem(Point popup, int index) const {
  return {popup.x + first_item_.x, popup.y + first_item_.y + index * item_height_};
}

}  // namespace e2e
