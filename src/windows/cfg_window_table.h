// The configuration window: six framed groups of settings, OK and Cancel.
#pragma once

#include <iterator>

#include "window_table.h"

namespace windows {

// Describes the configuration window as constant data, one row per widget, with its name, its
// parent's name and, where it has them, its text, rectangle and access key. A parent's row stands
// before the rows that name it, so rows can be handled in a single pass from the top. The names
// are also the link to the key table, and cfg_window_settings.cpp checks both tables against each
// other during the build. A new control that edits a setting therefore needs a row here, one in
// the key table and one in kCfgHelp. The lists take their items from the settings namespace, the
// same ones that bound the stored values.
inline constexpr char kCfgTitle[] = "Voxtrel Kandri PSX GPU configuration...";

// Creation order, not screen order: it is the order in which the widgets
// enter the registry and their fixed areas.  Each list's text field is
// registered right after its list.
inline constexpr WidgetRow kCfgRows[] = {
    rows::Window("CfgWnd", kCfgTitle),
    rows::Area("fixed1", "CfgWnd"),
    rows::Button("btnSave", "fixed1", "OK", {104, 488, 160, 24}, 'O'),
    rows::Frame("frmTextures", "fixed1", "Textures", {312, 0, 360, 136}),
    rows::Area("fixed3", "frmTextures"),
    rows::Entry("edtMaxTex", "fixed3", {248, 80, 96, 24}),
    rows::FieldLabel("label5", "fixed3", "Quality:", {8, 0, 64, 24}, "cmbQuality", 'Q'),
    rows::List("cmbQuality", "fixed3", {80, 0, 264, 24}, "combo_entry2", settings::kQualityItems),
    rows::FieldLabel("label7", "fixed3", "VRam size in MBytes (0..1024, 0=auto):", {8, 80, 240, 24},
                     "edtMaxTex", '0'),
    rows::List("cmbFilter", "fixed3", {80, 24, 264, 24}, "combo_entry3", settings::kFilterItems),
    rows::FieldLabel("label6", "fixed3", "Filtering:", {8, 24, 64, 24}, "cmbFilter", 'i'),
    rows::FieldLabel("label23", "fixed3", "HiRes Tex:", {8, 48, 64, 24}, "cmbHiresTex", 'x'),
    rows::List("cmbHiresTex", "fixed3", {80, 48, 264, 22}, "combo_entry7",
               settings::kHiresTexItems),
    rows::Frame("frmWindow", "fixed1", "Window options", {0, 0, 304, 136}),
    rows::Area("fixed2", "frmWindow"),
    rows::Entry("edtXSize", "fixed2", {56, 0, 72, 24}, 5),
    rows::Entry("edtYSize", "fixed2", {56, 32, 72, 24}),
    rows::FieldLabel("label2", "fixed2", "Width:", {8, 0, 48, 24}, "edtXSize", 'W',
                     Justify::kRight),
    rows::FieldLabel("label3", "fixed2", "Height:", {8, 32, 48, 24}, "edtYSize", 'H',
                     Justify::kRight),
    rows::Check("chkKeepRatio", "fixed2", "Keep psx aspect ratio", {8, 88, 280, 24}, 'K'),
    rows::Check("chkFullScreen", "fixed2", "Fullscreen", {176, 0, 80, 24}, 'F'),
    rows::Check("chkDither", "fixed2", "Dithering", {8, 64, 280, 24}, 'D'),
    rows::Button("btnCancel", "fixed1", "Cancel", {400, 488, 160, 24}, 'C'),
    rows::Frame("frmFPS", "fixed1", "Framerate", {0, 136, 304, 152}),
    rows::Area("fixed4", "frmFPS"),
    rows::Entry("edtFPSlim", "fixed4", {160, 104, 72, 24}),
    rows::FieldLabel("label8", "fixed4", "FPS", {240, 104, 40, 24}, "edtFPSlim", 'P'),
    rows::Radio("rdbLimMan", "fixed4", "FPS limit manual", {32, 104, 120, 24}),
    rows::Check("chkShowFPS", "fixed4", "Show FPS display on startup", {8, 0, 280, 24}, 'n'),
    rows::Check("chkFPSLimit", "fixed4", "Use FPS limit", {8, 24, 280, 24}, 'l'),
    rows::Radio("rdbLimAuto", "fixed4", "FPS limit auto-detection", {32, 80, 160, 24}, 'a'),
    rows::Check("chkFPSSkip", "fixed4", "Use Frame skipping", {8, 48, 280, 24}),
    rows::Frame("frmCompat", "fixed1", "Compatibility", {312, 136, 360, 152}),
    rows::Area("fixed5", "frmCompat"),
    rows::Check("chkABlend", "fixed5", "Advanced blending (Accurate psx color emulation)",
                {8, 112, 336, 16}, 'v'),
    rows::FieldLabel("label10", "fixed5", "Framebuffer textures:", {0, 24, 136, 24}, "cmbFrameTex",
                     't'),
    rows::FieldLabel("label9", "fixed5", "Offscreen Drawing:", {0, 0, 136, 24}, "cmbOffscreen",
                     'r'),
    rows::FieldLabel("label22", "fixed5", "Framebuffer access:", {0, 48, 136, 24}, "cmbFrameAcc",
                     'b'),
    rows::Check("chkOpaque", "fixed5", "Alpha Multipass (correct opaque texture areas)",
                {8, 96, 336, 16}, 'M'),
    rows::Check("chkMaskBit", "fixed5", "Mask bit detection (needed by a few games, zbuffer)",
                {8, 80, 336, 16}, 'z'),
    rows::List("cmbOffscreen", "fixed5", {136, 0, 208, 24}, "combo_entry4",
               settings::kOffscreenItems),
    rows::List("cmbFrameTex", "fixed5", {136, 24, 208, 24}, "combo_entry5",
               settings::kFrameTexItems),
    rows::List("cmbFrameAcc", "fixed5", {136, 48, 208, 22}, "combo_entry6",
               settings::kFrameAccItems),
    rows::Frame("frmFixes", "fixed1", "Special game fixes", {312, 288, 360, 192}),
    // After "Use game fixes", down the left column, then down the right one.
    rows::Area("fixed7", "frmFixes", ReadingOrder::kColumns),
    rows::Check("chkFix3", "fixed7", "08: Swap front detection", {8, 72, 176, 16}),
    rows::Check("chkFix4", "fixed7", "10: Disable coord check", {8, 88, 176, 16}),
    rows::Check("chkFix5", "fixed7", "20: No blue glitches (LoD)", {8, 104, 176, 16}),
    rows::Check("chkGameFixes", "fixed7", "Use game fixes", {8, 0, 336, 24}, 'g'),
    rows::Check("chkFix2", "fixed7", "04: Black brightness (Lunar)", {8, 56, 176, 16}),
    rows::Check("chkFix1", "fixed7", "02: Direct FB updates", {8, 40, 176, 16}),
    rows::Check("chkFix7", "fixed7", "80: PC fps calculation", {8, 136, 168, 16}),
    rows::Check("chkFix0", "fixed7", "01: Battle cursor (FF7)", {8, 24, 176, 16}),
    rows::Check("chkFix6", "fixed7", "40: Soft FB access", {8, 120, 176, 16}),
    rows::Check("chkFix8", "fixed7", "100: Old frame skipping", {8, 152, 168, 16}),
    rows::Check("chkFix9", "fixed7", "200: Yellow rect (FF9)", {184, 24, 168, 16}),
    rows::Check("chkFix10", "fixed7", "400: No subtr. blending", {184, 40, 168, 16}),
    rows::Check("chkFix11", "fixed7", "800: Lazy upload (DW7)", {184, 56, 168, 16}),
    rows::Check("chkFix12", "fixed7", "1000: Odd/even hack", {184, 72, 168, 16}),
    rows::Check("chkFix13", "fixed7", "2000: Adjust screen width", {184, 88, 168, 16}),
    rows::Check("chkFix14", "fixed7", "4000: Old texture filtering", {184, 104, 168, 16}),
    rows::Check("chkFix15", "fixed7", "8000: Additional uploads", {184, 120, 168, 16}),
    rows::Check("chkFix17", "fixed7", "20000: fake 'gpu busy'", {184, 152, 168, 16}),
    rows::Check("chkFix16", "fixed7", "10000: unused", {184, 136, 168, 16}),
    rows::Frame("frmMisc", "fixed1", "Misc", {0, 288, 304, 192}),
    rows::Area("fixed6", "frmMisc"),
    rows::Entry("edtScanBlend", "fixed6", {232, 0, 54, 22}),
    rows::Check("chkScanlines", "fixed6", "Scanlines", {8, 0, 80, 24}, 'S'),
    rows::FieldLabel("label11", "fixed6", "Blending (0..255,-1=dot):", {88, 0, 144, 24},
                     "edtScanBlend", '2'),
    rows::Check("chkBlur", "fixed6", "Screen smoothing (can be slow or unsupported)",
                {8, 112, 288, 16}),
    rows::Check("chkExtensions", "fixed6", "Use OpenGL extensions (recommended)", {8, 96, 272, 16},
                'e'),
    rows::Check("chkAntiA", "fixed6", "Polygon anti-aliasing (slow with most cards)",
                {8, 80, 272, 16}, 'y'),
    rows::Check("chkLinemode", "fixed6", "Line mode (polygons will not get filled)",
                {8, 64, 272, 16}),
    rows::Check("chkFastMdec", "fixed6", "Unfiltered MDECs (small movie speedup)", {8, 32, 272, 16},
                'U'),
    rows::Check("chk15bitMdec", "fixed6", "Force 15 bit framebuffer updates (faster movies)",
                {8, 48, 288, 16}, '1'),
};

// A label is tied to its field only by the name string in its row, and that field may stand
// earlier or later in the table: label5 names cmbQuality, which follows it, while label7 names
// edtMaxTex, which is already there. The rectangles have to agree too. Label7 starts at 8 and is
// 240 wide, so it ends at 248, where edtMaxTex begins, both at height 80. Label8 stands on the
// other side: edtFPSlim ends at 160 + 72 = 232 and the label begins at 240. Whoever moves or
// renames a field must look at its label's row as well.
static_assert(LabelsNameFieldsBesideThem(kCfgRows, std::size(kCfgRows)));
// The keys are nearly used up: among the letters only J is free, and among the digits 3 to 9,
// which is why some labels use a digit of their text, such as the 0 of "0..1024". Four controls
// outside the game fixes have no key, among them rdbLimMan, because other controls hold each
// letter of their texts; the "m" of "manual" is covered by the M of chkOpaque. EveryControlHasAKey
// in cfg_window_settings.cpp relies on this, so taking a key away from one control can make the
// build fail over another that shares the letter.
static_assert(AccessKeysAreUnique(kCfgRows, std::size(kCfgRows)),
              "two controls share an access key, or a key is no letter or digit of its text");

// The count comes from the array itself, so a row added above is included without an edit here.
// The last two arguments name the buttons that Return and Escape stand for, as in the About table,
// where both are the same button; here they differ, so that one key saves and the other cancels.
// They are plain strings that must match the names in the rows, and the checks in
// cfg_window_settings.cpp look at the rows and the help, not at these two, so renaming either
// button means changing it here as well.
inline constexpr WindowTable kCfgWindow{kCfgRows, std::size(kCfgRows), 8, "btnSave", "btnCancel"};

}  // namespace windows
