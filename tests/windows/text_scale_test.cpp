// The text scale from what the toolkit reports, and the boxes of both windows
// at a scale: touching boxes keep touching, nested boxes stay nested, and the
// factor 1 changes nothing.
#include "text_scale.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "about_window_table.h"
#include "cfg_window_table.h"

namespace windows {
namespace {

struct ScaleCase {
  const char* what;
  ScreenText screen;
  double scale;
};

const ScaleCase kScaleCases[] = {
    {"no resolution", {0, 1, false}, 1},
    {"unset resolution", {-1, 1, false}, 1},
    {"not a number", {NAN, 1, false}, 1},
    {"not a number of dpi scale", {144, 1, false, NAN}, 1.5},
    {"the usual 96", {96, 1, false}, 1},
    // Measured from the screen's size in millimetres (Xvfb's default, an X
    // server told 96).
    {"measured 100.04", {100.04, 1, false}, 1},
    {"measured 96.09", {96.09, 1, false}, 1},
    {"dpi 120", {120, 1, false}, 1.25},
    {"dpi 144", {144, 1, false}, 1.5},
    {"dpi 192", {192, 1, false}, 2},
    {"GNOME's 1.1", {105.6, 1, false}, 1.125},
    {"below 96", {72, 1, false}, 1},
    {"above three times", {400, 1, false}, 3},
    // GDK_SCALE=2 on an X desktop that reports text of the usual size for
    // twice its pixels, or that alone.
    {"dpi 192 in device pixels at 2", {192, 2, true}, 1},
    {"dpi 288 in device pixels at 2", {288, 2, true}, 1.5},
    {"dpi 96 in device pixels at 2", {96, 2, true}, 1},
    // A desktop's own window scale, where the toolkit takes the resolution
    // the desktop gives for window pixels.
    {"dpi 144 in window pixels at 2", {144, 2, false}, 1.5},
    {"device pixels at 1", {144, 1, true}, 1.5},
    // GDK_DPI_SCALE on top of the desktop's text size.
    {"dpi scale alone", {96, 1, false, 1.5}, 1.5},
    {"dpi scale on 144", {144, 1, false, 1.5}, 2.25},
    {"dpi scale without a resolution", {0, 1, false, 1.25}, 1.25},
    {"dpi scale at window scale 2", {96, 2, true, 1.5}, 1.5},
    {"dpi scale on 192 at window scale 2", {192, 2, true, 2}, 2},
    {"dpi scale below 1", {192, 2, true, 0.5}, 1},
    {"dpi scale beyond 3", {192, 1, false, 2}, 3},
    {"dpi scale 0 is none", {144, 1, false, 0}, 1.5},
};

void PrintTo(const ScaleCase& test, std::ostream* out) { *out << test.what; }

class TextScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TextScaleTest, FollowsTheResolutionInEighths) {
  const ScaleCase& test = GetParam();
  EXPECT_EQ(TextScale(test.screen), test.scale) << test.what;
}

INSTANTIATE_TEST_SUITE_P(Screens, TextScaleTest, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(ScaleBox, RoundsEachEdgeToTheNearestPixel) {
  const Box scaled = ScaleBox({232, 0, 54, 22}, 1.25);
  EXPECT_EQ(scaled.x, 290);
  EXPECT_EQ(scaled.y, 0);
  // 286 * 1.25 = 357.5 and 22 * 1.25 = 27.5, both away from zero.
  EXPECT_EQ(scaled.width, 358 - 290);
  EXPECT_EQ(scaled.height, 28);
  const Box odd = ScaleBox({5, 13, 13, 3}, 1.5);
  EXPECT_EQ(odd.x, 8);  // 7.5
  EXPECT_EQ(odd.width, 27 - 8);
  EXPECT_EQ(odd.y, 20);  // 19.5
  EXPECT_EQ(odd.height, 24 - 20);
}

const WindowTable* const kTables[] = {&kCfgWindow, &kAboutWindow};
const double kScales[] = {1, 1.125, 1.25, 1.5, 1.75, 2, 2.375, 3};

bool SameParent(const WidgetRow& a, const WidgetRow& b) {
  return a.placed() && b.placed() && std::strcmp(a.parent, b.parent) == 0;
}

TEST(ScaleBox, KeepsEveryTableBoxAtTheFactorOne) {
  for (const WindowTable* table : kTables) {
    for (const WidgetRow& row : *table) {
      const Box scaled = ScaleBox(row.box, 1);
      EXPECT_EQ(scaled.x, row.box.x) << row.name;
      EXPECT_EQ(scaled.y, row.box.y) << row.name;
      EXPECT_EQ(scaled.width, row.box.width) << row.name;
      EXPECT_EQ(scaled.height, row.box.height) << row.name;
    }
  }
}

// Edges that two neighbours share, or a gap between them, stay so at every
// factor: one box's right edge is the next one's left edge at any scale.
TEST(ScaleBox, NeighboursKeepTheirSharedEdgesAndGaps) {
  for (const WindowTable* table : kTables) {
    for (double scale : kScales) {
      for (const WidgetRow& a : *table) {
        for (const WidgetRow& b : *table) {
          if (&a == &b || !SameParent(a, b)) continue;
          const Box sa = ScaleBox(a.box, scale), sb = ScaleBox(b.box, scale);
          const std::string pair =
              std::string(a.name) + " and " + b.name + " at " + std::to_string(scale);
          const int right = a.box.x + a.box.width, bottom = a.box.y + a.box.height;
          const int scaled_right = sa.x + sa.width, scaled_bottom = sa.y + sa.height;
          if (right == b.box.x) {
            EXPECT_EQ(scaled_right, sb.x) << pair;
          } else if (right < b.box.x) {
            EXPECT_LT(scaled_right, sb.x) << pair;
          }
          if (bottom == b.box.y) {
            EXPECT_EQ(scaled_bottom, sb.y) << pair;
          } else if (bottom < b.box.y) {
            EXPECT_LT(scaled_bottom, sb.y) << pair;
          }
        }
      }
    }
  }
}

TEST(ScaledWindowSize, GrowsWithTheFactor) {
  struct Row {
    const WindowTable* table;
    double scale;
    int width, height;
  };
  const Row rows[] = {
      {&kCfgWindow, 1, 688, 528},    {&kCfgWindow, 1.25, 860, 660}, {&kCfgWindow, 1.5, 1032, 792},
      {&kCfgWindow, 2, 1376, 1056},  {&kAboutWindow, 1, 384, 232},  {&kAboutWindow, 1.5, 576, 348},
      {&kAboutWindow, 3, 1152, 696},
  };
  for (const Row& row : rows) {
    int width = 0, height = 0;
    ScaledWindowSize(*row.table, row.scale, &width, &height);
    EXPECT_EQ(width, row.width) << row.table->window().name << " at " << row.scale;
    EXPECT_EQ(height, row.height) << row.table->window().name << " at " << row.scale;
  }
}

struct FitCase {
  const char* what;
  const WindowTable* table;
  double wanted;
  ScreenRoom room;
  double scale;
};

void PrintTo(const FitCase& test, std::ostream* out) { *out << test.what; }

// The configuration window is 688 by 528 pixels at the factor 1, the About
// window 384 by 232.
const FitCase kFitCases[] = {
    {"room enough", &kCfgWindow, 1.5, {1920, 1080}, 1.5},
    {"1366x768 at 1.5", &kCfgWindow, 1.5, {1366, 768}, 1.375},
    {"1366x768 at 2", &kCfgWindow, 2, {1366, 768}, 1.375},
    {"1366x768 at 1.5 with a frame", &kCfgWindow, 1.5, {1366, 768, 2, 50}, 1.25},
    {"exactly the window's size", &kCfgWindow, 1.5, {1032, 792}, 1.5},
    {"a pixel too low", &kCfgWindow, 1.5, {1032, 791}, 1.375},
    {"the frame's width counts", &kCfgWindow, 1.5, {1040, 2000, 10, 0}, 1.375},
    {"too narrow", &kCfgWindow, 2, {1000, 2000}, 1.375},
    {"the usual size stays", &kCfgWindow, 1, {640, 480}, 1},
    {"not even the usual size fits", &kCfgWindow, 2, {600, 400}, 1},
    {"unknown work area", &kCfgWindow, 2, {0, 0}, 2},
    {"the smaller About window", &kAboutWindow, 3, {1366, 768}, 3},
    {"the About window on a small screen", &kAboutWindow, 3, {800, 600, 2, 30}, 2},
};

class FittingTextScaleTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittingTextScaleTest, TakesTheLargestEighthThatFits) {
  const FitCase& test = GetParam();
  EXPECT_EQ(FittingTextScale(*test.table, test.wanted, test.room), test.scale) << test.what;
}

INSTANTIATE_TEST_SUITE_P(Screens, FittingTextScaleTest, ::testing::ValuesIn(kFitCases));

}  // namespace
}  // namespace windows
