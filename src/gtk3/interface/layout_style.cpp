// What the windows pin of the theme's and the user's styles so that their
// fixed pixel layout holds under any theme.
#include "toolkit.h"

namespace {

// The table's pixel sizes fit a 10-pixel Sans.  The font in pixels keeps the
// screen's resolution out of the layout, and as the toolkit's default font it
// costs no rule that every style node must match.
constexpr char kLayoutFont[] = "Sans 10px";

// Themes give entries, buttons and check buttons minimum heights and padding
// above the table's sizes, and a fixed area silently allocates the larger
// size.  Above the user's own style sheet, so that none of its sizes or fonts
// can push a widget out of its box; the font is repeated here only for the
// nodes that draw text.  The About window shows a larger text, like the GTK 2
// one in the toolkit's usual Sans 10, at the largest size its 16-pixel lines
// hold whole.  A frame's content starts 2 pixels in and 13 down, as in GTK 2,
// rather than 1 and 14.  Check marks drawn by GTK itself spare the start-up
// the loading of the theme's images and the image library.
constexpr char kLayoutCss[] =
    "label, entry, cellview { font-family: Sans; font-size: 10px; }\n"
    "#AboutWnd label { font-size: 12.5px; }\n"
    "entry { min-height: 0; padding-left: 3px; padding-right: 3px; }\n"
    "button { min-height: 0; padding: 0 4px; }\n"
    "checkbutton, radiobutton { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
    "frame > border { margin-top: -1px; padding: 0 1px 1px; }\n"
    "check, radio { -gtk-icon-source: builtin; }\n";

}  // namespace

namespace toolkit {

// Both windows, once per process.
void BeginWindow(const windows::WindowTable& /*table*/) {
  static bool applied = false;
  if (applied) return;
  applied = true;
  g_object_set(gtk_settings_get_default(), "gtk-font-name", kLayoutFont, nullptr);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kLayoutCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_USER + 1);
  g_object_unref(provider);
}

// The style sheet holds under every theme; nothing is left to fit.
void FinishWindow(GtkWidget* /*window*/, const windows::WindowTable& /*table*/) {}

}  // namespace toolkit
