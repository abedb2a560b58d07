/*
 * Turns the reported text resolution into one factor and applies it to lengths, boxes and whole
 * windows. TextScale gives the wanted factor; FittingTextScale lowers it an eighth at a time,
 * measuring with ScaledWindowSize, until the window fits.
 */
#include "text_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace windows {

namespace {
constexpr double kUsualDpi = 96;
}

double TextScale(const ScreenText& screen) {
  double dpi = screen.dpi > 0 ? screen.dpi : kUsualDpi;
  // 192 dots per inch at window scale 2 become 96, so the doubling is not counted twice.
  if (screen.dpi_in_device_pixels && screen.window_scale > 1) dpi /= screen.window_scale;
  double scale = std::max(dpi / kUsualDpi, kMinTextScale);
  if (screen.dpi_scale > 0) scale *= screen.dpi_scale;
  // 100.04 / 96 * 8 is about 8.34 and rounds to 8, the factor 1; 120 dots per inch give 10 steps,
  // 1.25.
  const double steps = std::round(scale * kTextScaleSteps) / kTextScaleSteps;
  return std::clamp(steps, kMinTextScale, kMaxTextScale);
}

int ScaleLength(double scale, int length) { return static_cast<int>(std::lround(scale * length)); }

Box ScaleBox(const Box& box, double scale) {
  const int left = ScaleLength(scale, box.x);
  const int top = ScaleLength(scale, box.y);
  const int right = ScaleLength(scale, box.x + box.width);
  const int bottom = ScaleLength(scale, box.y + box.height);
  // At 1.125 a box at 4 of width 4 gets the edges 5 and 9, so width 4; scaling the width itself
  // would give 5 and overlap a neighbour starting at 8.
  return {left, top, right - left, bottom - top};
}

void ScaledWindowSize(const WindowTable& table, double scale, int* width, int* height) {
  // Relies on the row order: the window first, its top fixed area second.
  const char* top_area = table.rows[1].name;
  int right = 0, bottom = 0;
  for (const WidgetRow& row : table) {
    // placed() must come first, as the window's row has a null parent that strcmp cannot take.
    if (!row.placed() || std::strcmp(row.parent, top_area) != 0) continue;
    const Box box = ScaleBox(row.box, scale);
    right = std::max(right, box.x + box.width);
    bottom = std::max(bottom, box.y + box.height);
  }
  const int border = ScaleLength(scale, table.border_width);
  *width = right + 2 * border;
  *height = bottom + 2 * border;
}

double FittingTextScale(const WindowTable& table, double wanted, const ScreenRoom& room) {
  if (room.width <= 0 || room.height <= 0) return wanted;
  // Factor 1 is never measured: the loop ends above it and the fallback returns it.
  for (long steps = std::lround(wanted * kTextScaleSteps); steps > kTextScaleSteps; --steps) {
    const double scale = static_cast<double>(steps) / kTextScaleSteps;
    int width = 0, height = 0;
    ScaledWindowSize(table, scale, &width, &height);
    if (width + room.frame_width <= room.width && height + room.frame_height <= room.height) {
      return scale;
    }
  }
  return kMinTextScale;
}

}  // namespace windows
