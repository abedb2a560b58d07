// The thirty settings the configuration window edits, in the one order in which
// they are loaded and saved.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "list_items.h"

namespace settings {

// How a setting is shown in the window.
enum class WidgetKind {
  kEntry,      // a text field holding the number in decimal
  kCheck,      // a check button: on for 1, off for 0
  kList,       // a drop-down list whose item i begins with "i: "
  kRadio,      // a pair of radio buttons: `widget` on for 1, `other_widget` on for 0
  kFixChecks,  // eighteen check buttons "chkFix0".."chkFix17", one per bit
};

inline constexpr int32_t kNoLowerBound = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kNoUpperBound = std::numeric_limits<int32_t>::max();

struct Range {
  int32_t low = kNoLowerBound;
  int32_t high = kNoUpperBound;

  constexpr int32_t Clamp(int32_t value) const {
    return value < low ? low : value > high ? high : value;
  }
};

inline constexpr Range kUnbounded{};

struct SettingRow {
  const char* key;  // the name preceded by a newline, as it is searched for
  const char* widget;
  WidgetKind kind;
  int32_t default_value;  // taken when the entry is absent from the file
  Range load;             // entries and lists; check and radio rows test >= 1
  Range save;
  const char* other_widget = nullptr;  // the second radio button
  ItemList items{};                    // a list's items; their number bounds the value loaded

  constexpr const char* name() const { return key + 1; }
};

inline constexpr int kFixButtonCount = 18;
inline constexpr int32_t kFixMask = (1 << kFixButtonCount) - 1;

namespace table_rows {
constexpr SettingRow Entry(const char* key, const char* widget, int32_t fallback, Range bounds) {
  return {key, widget, WidgetKind::kEntry, fallback, bounds, bounds};
}
constexpr SettingRow Check(const char* key, const char* widget, bool on_when_absent = false) {
  return {key, widget, WidgetKind::kCheck, on_when_absent ? 1 : 0, kUnbounded, kUnbounded};
}
constexpr SettingRow List(const char* key, const char* widget, ItemList items, int32_t fallback) {
  return {key,     widget, WidgetKind::kList, fallback, Range{0, items.count - 1}, kUnbounded,
          nullptr, items};
}
}  // namespace table_rows

inline constexpr std::array kSettings = {
    table_rows::Entry("\nResX", "edtXSize", 640, {10, kNoUpperBound}),
    table_rows::Entry("\nResY", "edtYSize", 480, {10, kNoUpperBound}),
    table_rows::Check("\nKeepRatio", "chkKeepRatio"),
    table_rows::Entry("\nVRamSize", "edtMaxTex", 0, {0, 1024}),
    table_rows::Check("\n15bitMdec", "chk15bitMdec"),
    table_rows::List("\nHiResTextures", "cmbHiresTex", kHiresTexItems, 0),
    table_rows::Check("\nFullScreen", "chkFullScreen"),
    table_rows::Check("\nScanLines", "chkScanlines"),
    table_rows::Entry("\nScanLinesBlend", "edtScanBlend", 0, {-1, 255}),
    table_rows::List("\nFrameTextures", "cmbFrameTex", kFrameTexItems, 1),
    table_rows::List("\nFrameAccess", "cmbFrameAcc", kFrameAccItems, 0),
    table_rows::List("\nTexFilter", "cmbFilter", kFilterItems, 0),
    table_rows::Check("\nAdvancedBlend", "chkABlend"),
    table_rows::Check("\nDithering", "chkDither"),
    table_rows::Check("\nLineMode", "chkLinemode"),
    table_rows::Check("\nShowFPS", "chkShowFPS"),
    table_rows::Check("\nUseFrameLimit", "chkFPSLimit"),
    table_rows::Check("\nUseFrameSkip", "chkFPSSkip"),
    SettingRow{"\nFPSDetection", "rdbLimAuto", WidgetKind::kRadio, 1, kUnbounded, kUnbounded,
               "rdbLimMan"},
    table_rows::Entry("\nFrameRate", "edtFPSlim", 200, {0, 1000}),
    table_rows::List("\nOffscreenDrawing", "cmbOffscreen", kOffscreenItems, 2),
    table_rows::Check("\nOpaquePass", "chkOpaque", true),
    table_rows::Check("\nAntiAlias", "chkAntiA"),
    table_rows::List("\nTexQuality", "cmbQuality", kQualityItems, 0),
    table_rows::Check("\nMaskDetect", "chkMaskBit"),
    table_rows::Check("\nFastMdec", "chkFastMdec", true),
    table_rows::Check("\nOGLExtensions", "chkExtensions", true),
    table_rows::Check("\nScreenSmoothing", "chkBlur"),
    table_rows::Check("\nUseFixes", "chkGameFixes"),
    SettingRow{"\nCfgFixes", "chkFix%d", WidgetKind::kFixChecks, 0, kUnbounded, kUnbounded},
};
static_assert(kSettings.size() == 30);

}  // namespace settings
