// The items of the configuration window's drop-down lists.  Item i of every
// list begins with "i: ", so that an item's position, the number it starts
// with and the setting's value are one number: the load selects the position,
// the save reads the number back from the list's text field.  The number of
// items bounds the value a load accepts.
#pragma once

#include <array>

namespace settings {

inline constexpr std::array kQualityItems = {
    "0: don't care - Use driver's default textures",
    "1: 4444 - Fast, but less colorful",
    "2: 5551 - Nice colors, bad transparency",
    "3: 8888 - Best colors, more ram needed",
    "4: BGR8888 - Faster on some cards",
};
inline constexpr std::array kFilterItems = {
    "0: None",
    "1: Standard - Glitches will happen",
    "2: Extended - No black borders",
    "3: Standard without sprites - unfiltered 2D",
    "4: Extended without sprites - unfiltered 2D",
    "5: Standard + smoothed sprites",
    "6: Extended + smoothed sprites",
};
inline constexpr std::array kHiresTexItems = {
    "0: None (standard)",
    "1: 2xSaI (much vram needed)",
    "2: Scaled (needs tex filtering)",
};
inline constexpr std::array kOffscreenItems = {
    "0: None - Fastest, most glitches", "1: Minimum - Missing screens",
    "2: Standard - OK for most games",  "3: Enhanced - Shows more stuff",
    "4: Extended - Causing garbage",
};
inline constexpr std::array kFrameTexItems = {
    "0: Emulated vram - Needs FVP",
    "1: Black - Fast, no effects",
    "2: Gfx card buffer - Can be slow",
    "3: Gfx card & soft - slow",
};
inline constexpr std::array kFrameAccItems = {
    "0: Emulated vram - ok most times", "1: Gfx card buffer reads", "2: Gfx card buffer moves",
    "3: Gfx buffer reads & moves",      "4: Full Software (FVP)",
};

// A list's items as the tables hold them.
struct ItemList {
  const char* const* items = nullptr;
  int count = 0;

  template <std::size_t N>
  constexpr ItemList(const std::array<const char*, N>& list)  // NOLINT: implicit on purpose
      : items(list.data()), count(static_cast<int>(N)) {}
  constexpr ItemList() = default;

  const char* const* begin() const { return items; }
  const char* const* end() const { return items + count; }
};

}  // namespace settings
