// The About window: credit, home page, version, release date and OK.
#pragma once

#include <iterator>

#include "window_table.h"

namespace windows {

inline constexpr char kAboutTitle[] = "About Voxtrel Kandri PSX GPU...";

// Creation order: the release date comes before the version line although it
// sits below it.
inline constexpr WidgetRow kAboutRows[] = {
    rows::Window("AboutWnd", kAboutTitle),
    rows::Area("fixed8", "AboutWnd"),
    rows::Button("bntAClose", "fixed8", "OK", {136, 184, 88, 24}, 'O'),
    rows::Label("label13", "fixed8", "Coded by: Tovrenk", {0, 8, 360, 16}),
    rows::Label("label15", "fixed8", "Homepage: http://tesslar.example/", {0, 40, 360, 16}),
    rows::Label("label21", "fixed8", "Release date: 01.04.2009", {0, 136, 360, 16}),
    rows::Label("label19", "fixed8", "Version: 1.78", {0, 104, 360, 16}),
};

static_assert(AccessKeysAreUnique(kAboutRows, std::size(kAboutRows)),
              "two controls share an access key, or a key is no letter or digit of its text");
static_assert(EveryControlHasAKey(kAboutRows, std::size(kAboutRows),
                                  [](const WidgetRow&) { return false; }));

// Return and Escape both close it, as OK does.
inline constexpr WindowTable kAboutWindow{kAboutRows, std::size(kAboutRows), 12, "bntAClose",
                                          "bntAClose"};

}  // namespace windows
