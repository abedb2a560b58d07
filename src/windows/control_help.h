// What each control of the windows means, in a sentence a user can act on:
// its tooltip and what a screen reader reads as its description.  The range
// and the default are added from the key table, and for a control that counts
// only while another is on, which one; the README's and the manual page's
// tables of settings are made from the same rows (tools/settings_docs).
#pragma once

#include <string>

#include "window_table.h"

namespace windows {

struct ControlHelp {
  const char* widget;   // a control of the window
  const char* meaning;  // whole sentences
  // The check box or radio button that must be on for this control to count.
  const char* counts_while = nullptr;
  // What a screen reader calls the control instead of its label's text.
  const char* spoken_name = nullptr;
};

inline constexpr ControlHelp kCfgHelp[] = {
    {"edtXSize", "Width of the plug-in's window in pixels."},
    {"edtYSize", "Height of the plug-in's window in pixels."},
    {"chkFullScreen", "The plug-in shows the game full screen instead of in a window."},
    {"chkDither", "Dithering."},
    {"chkKeepRatio", "Keeps the PlayStation's aspect ratio."},
    {"cmbQuality", "The colour format of textures."},
    {"cmbFilter", "How textures are filtered."},
    {"cmbHiresTex", "High-resolution textures."},
    {"edtMaxTex", "Video memory in megabytes; 0 lets the plug-in choose."},
    {"chkShowFPS", "Shows the frame rate from the start."},
    {"chkFPSLimit", "Limits the frame rate."},
    {"chkFPSSkip", "Skips frames."},
    {"rdbLimAuto", "The plug-in detects the frame-rate limit itself."},
    {"rdbLimMan", "The frame-rate limit is the number in the field beside it."},
    {"edtFPSlim", "The frame-rate limit in frames per second.", "rdbLimMan",
     "FPS limit manual, frames per second"},
    {"cmbOffscreen", "How much the plug-in draws off the screen: more shows more, and is slower."},
    {"cmbFrameTex", "How framebuffer textures are made."},
    {"cmbFrameAcc", "How the framebuffer is read and written."},
    {"chkMaskBit", "Mask bit detection, which a few games need."},
    {"chkOpaque", "An extra alpha pass that corrects opaque texture areas."},
    {"chkABlend", "Accurate PlayStation colours."},
    {"chkScanlines", "Draws scan lines."},
    {"edtScanBlend", "How strongly scan lines are blended; -1 draws them as dots."},
    {"chkFastMdec", "Movie frames unfiltered: movies play a little faster."},
    {"chk15bitMdec", "15-bit framebuffer updates for movies: movies play faster."},
    {"chkLinemode", "Polygons are drawn as lines, not filled."},
    {"chkAntiA", "Polygon anti-aliasing; slow with most graphics cards."},
    {"chkExtensions", "Uses OpenGL extensions."},
    {"chkBlur", "Smooths the whole screen; can be slow or unsupported."},
    {"chkGameFixes", "Applies the special game fixes ticked below."},
    // The game fixes in bit order; each says what its label stands for.
    {"chkFix0", "Fixes the battle cursor in Final Fantasy VII.", "chkGameFixes"},
    {"chkFix1", "Shows the game's direct framebuffer updates on the screen at once.",
     "chkGameFixes"},
    {"chkFix2", "Fixes black screens from brightness effects in Lunar.", "chkGameFixes"},
    {"chkFix3",
     "Detects the game's swap of the front buffer another way, for games whose screen stops "
     "updating.",
     "chkGameFixes"},
    {"chkFix4", "Turns off the check of drawing coordinates, for games that draw wrongly with it.",
     "chkGameFixes"},
    {"chkFix5", "Fixes blue glitches in The Legend of Dragoon.", "chkGameFixes"},
    {"chkFix6",
     "Reads and writes the framebuffer in software: slower, for games whose effects are wrong "
     "otherwise.",
     "chkGameFixes"},
    {"chkFix7",
     "Calculates the frame rate from the PC's clock, for games whose frame rate is shown or "
     "limited wrongly.",
     "chkGameFixes"},
    {"chkFix8", "Skips frames the way older versions of the plug-in did.", "chkGameFixes"},
    {"chkFix9", "Fixes the yellow rectangles in Final Fantasy IX.", "chkGameFixes"},
    {"chkFix10", "Turns off subtractive blending, for games where it draws wrongly.",
     "chkGameFixes"},
    {"chkFix11", "Uploads the framebuffer only when needed, for Dragon Warrior VII.",
     "chkGameFixes"},
    {"chkFix12", "Works around the odd/even line flag, for games that freeze without it.",
     "chkGameFixes"},
    {"chkFix13", "Adjusts the picture's width, for games whose picture is too wide or has borders.",
     "chkGameFixes"},
    {"chkFix14", "Filters textures the way older versions of the plug-in did.", "chkGameFixes"},
    {"chkFix15", "Uploads the framebuffer more often, for games with parts of the screen missing.",
     "chkGameFixes"},
    {"chkFix16", "Not used by the plug-in; saved like the other fixes.", "chkGameFixes"},
    {"chkFix17",
     "Makes the game see the graphics chip busy now and then, for games that wait for it.",
     "chkGameFixes"},
    {"btnSave", "Saves the settings and closes the window."},
    {"btnCancel", "Closes the window without saving."},
};

inline constexpr ControlHelp kAboutHelp[] = {
    {"bntAClose", "Closes the window."},
};

// The help of `widget` in `table`'s window, or null.
const ControlHelp* HelpOf(const WindowTable& table, const char* widget);

// The tooltip and description of `widget` in `table`'s window: its meaning,
// then for a setting its range and default, then what it counts under.
// Empty for a widget without help.
std::string Explanation(const WindowTable& table, const char* widget);

}  // namespace windows
