// What the windows pin of the theme's and the user's styles so that their
// fixed pixel layout holds under any theme.
#include <gdk/gdkx.h>

#include <string>

#include "printed.h"
#include "screen_fit.h"
#include "text_scale.h"
#include "toolkit.h"

namespace {

// A length in CSS pixels; the locale's decimal comma would end the rule.
std::string CssPixels(double pixels) {
  gchar text[G_ASCII_DTOSTR_BUF_SIZE];
  g_ascii_formatd(text, sizeof text, "%g", pixels);
  return std::string(text) + "px";
}

// The table's pixel sizes fit a 10-pixel Sans, grown by the text scale.  The
// font in pixels keeps the screen's resolution out of the layout but for that
// factor, and as the toolkit's default font it costs no rule that every style
// node must match.
std::string LayoutFont(double scale) { return "Sans " + CssPixels(10 * scale); }

// Themes give entries, buttons and check buttons minimum heights and padding
// above the table's sizes, and a fixed area silently allocates the larger
// size.  Above the user's own style sheet, so that none of its sizes or fonts
// can push a widget out of its box; the font is repeated here only for the
// nodes that draw text.  The About window shows a larger text, like the GTK 2
// one in the toolkit's usual Sans 10, at the largest size its 16-pixel lines
// hold whole.  A frame's content starts 2 pixels in and 13 down, as in GTK 2,
// rather than 1 and 14: the frame's 1-pixel line, its padding, and its
// 14-pixel title less the border's margin.  Check marks drawn by GTK itself
// spare the start-up the loading of the theme's images and the image library.
// The lists' fields take no typing and show no caret.
// Every length grows by the text scale.  Above the factor 1 the title's
// height is fixed (the frame gives the title a pixel more than its minimum
// height), so that the content starts at the scaled 13 whatever the font's
// height, and the check marks grow from the 14 pixels most themes draw them
// at.
//
// The rules name the program's two windows, so that a message dialog keeps
// the theme's sizes and fonts; a rule of this sheet beats the theme's and the
// user's by its priority, whatever their selectors.  Only the font of text
// fields and of the lists' items (also in their pop-up menus, windows of
// their own) holds anywhere: a list sets its field's text before the list is
// in a window, and the field keeps the font it had then.  No message dialog
// has either.
std::string LayoutCss(double scale) {
  auto scaled = [scale](int length) { return windows::ScaleLength(scale, length); };
  const int title_height = scaled(14), inset = scaled(2) - 1;
  std::string css = Printed(
      "#CfgWnd label, #AboutWnd label, entry, cellview { font-family: Sans; font-size: %s; }\n"
      "#AboutWnd label { font-size: %s; }\n"
      "#CfgWnd entry { min-height: 0; padding-left: %dpx; padding-right: %dpx; }\n"
      "#CfgWnd button, #AboutWnd button { min-height: 0; padding: 0 %dpx; }\n"
      "#CfgWnd checkbutton, #CfgWnd radiobutton"
      " { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
      "#CfgWnd frame > border { margin-top: -%dpx; padding: 0 %dpx %dpx; }\n"
      "#CfgWnd check, #CfgWnd radio { -gtk-icon-source: builtin; }\n"
      "#CfgWnd combobox entry { caret-color: transparent; -gtk-secondary-caret-color: transparent; "
      "}\n",
      CssPixels(10 * scale).c_str(), CssPixels(12.5 * scale).c_str(), scaled(3), scaled(3),
      scaled(4), title_height - scaled(13), inset, inset);
  if (scale != 1) {
    css += Printed(
        "#CfgWnd frame > label { min-height: %dpx; }\n"
        "#CfgWnd check, #CfgWnd radio { min-width: %dpx; min-height: %dpx; }\n",
        title_height - 1, scaled(14), scaled(14));
  }
  return css;
}

// Whether the screen's resolution counts device pixels.  On X11, GTK takes
// Xft.dpi or the desktop's Xft/DPI as it is, which an X desktop at a window
// scale of 2 doubles for text of the usual size; only a desktop that also
// gives Gdk/UnscaledDPI, for window pixels, is taken at its word, and only
// where GDK_SCALE does not fix the scale.
bool DpiInDevicePixels(GdkScreen* screen) {
  if (!GDK_IS_X11_SCREEN(screen)) return false;
  if (g_getenv("GDK_SCALE")) return true;
  GValue unscaled = G_VALUE_INIT;
  g_value_init(&unscaled, G_TYPE_INT);
  const bool desktop_gives_it = gdk_screen_get_setting(screen, "gdk-unscaled-dpi", &unscaled);
  g_value_unset(&unscaled);
  return !desktop_gives_it;
}

}  // namespace

namespace toolkit {

double UserTextScale() {
  static const double scale = [] {
    GdkScreen* screen = gdk_screen_get_default();
    windows::ScreenText text;
    gint xft_dpi = 0;
    g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &xft_dpi, nullptr);
    text.dpi = xft_dpi / 1024.0;
    text.window_scale = gdk_window_get_scale_factor(gdk_screen_get_root_window(screen));
    text.dpi_in_device_pixels = DpiInDevicePixels(screen);
    // Read as GTK reads it for its own text.
    if (const char* dpi_scale = g_getenv("GDK_DPI_SCALE")) {
      text.dpi_scale = g_ascii_strtod(dpi_scale, nullptr);
    }
    return windows::TextScale(text);
  }();
  return scale;
}

// Both windows, once per process.
void BeginWindow(const windows::WindowTable& /*table*/) {
  static bool applied = false;
  if (applied) return;
  applied = true;
  const double scale = LayoutScale();
  g_object_set(gtk_settings_get_default(), "gtk-font-name", LayoutFont(scale).c_str(), nullptr);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, LayoutCss(scale).c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_USER + 1);
  g_object_unref(provider);
}

// The style sheet holds under every theme; nothing is left to fit.
void FinishWindow(GtkWidget* /*window*/, const windows::WindowTable& /*table*/) {}

}  // namespace toolkit
