// What the configuration window pins of the theme's and the user's styles so
// that its fixed pixel layout holds under any theme.
#include <algorithm>
#include <string>

#include "cfg_window_table.h"
#include "printed.h"
#include "screen_fit.h"
#include "text_scale.h"
#include "toolkit.h"
#include "window_builder.h"

namespace {

// The table's pixel sizes fit a 10-pixel Sans with no focus padding, GTK's
// own indicator size and spacing, and GTK's own inner borders of buttons and
// entries (themes widen these; a drop-down list's button is a button), all
// grown by the text scale.  The font in pixels keeps the screen's resolution
// out of the layout but for that factor; as the program's default font it
// wins over the rc files' default at little cost.  The style, parsed after
// the theme's and the user's rc files and bound at the highest priority, wins
// over theirs.
struct LayoutStyle {
  std::string font;
  std::string style;
  // A font in a style gives every widget a font of its own, which costs about
  // a tenth of the start-up: only bound where some style sets a font.
  std::string font_style;
};

const LayoutStyle& Style() {
  static const LayoutStyle style = [] {
    const double scale = LayoutScale();
    auto scaled = [scale](int length) { return windows::ScaleLength(scale, length); };
    // The locale's decimal comma would make another font of "Sans 12,5px".
    gchar size[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(size, sizeof size, "%g", 10 * scale);
    LayoutStyle made;
    made.font = Printed("Sans %spx", size);
    made.style = Printed(
        "style \"cfg-layout\" {\n"
        "  GtkWidget::focus-padding = 0\n"
        "  GtkCheckButton::indicator-size = %d\n"
        "  GtkCheckButton::indicator-spacing = %d\n"
        "  GtkButton::inner-border = {%d, %d, %d, %d}\n"
        "  GtkEntry::inner-border = {%d, %d, %d, %d}\n"
        "}\n"
        "widget_class \"*\" style :highest \"cfg-layout\"\n",
        scaled(13), scaled(2), scaled(1), scaled(1), scaled(1), scaled(1), scaled(2), scaled(2),
        scaled(2), scaled(2));
    made.font_style = Printed(
        "style \"cfg-layout-font\" { font_name = \"%s\" }\n"
        "widget_class \"*\" style :highest \"cfg-layout-font\"\n",
        made.font.c_str());
    return made;
  }();
  return style;
}

// GTK's own drawing of the indicators, for themes whose indicator images are
// taller than a check row and would be cut.
constexpr char kIndicatorStyle[] =
    "style \"cfg-layout-indicator\" { engine \"\" {} }\n"
    "widget_class \"*<GtkCheckButton>\" style :highest \"cfg-layout-indicator\"\n";

// Room between a check button's text and its focus line, where the theme
// draws that line wider than GTK's own single pixel: without focus padding a
// line of two pixels or more lies right against the text and reads as
// cutting into it (HighContrast).  A glyph's ink may reach a pixel beyond the
// text's width; two pixels keep one free.
constexpr char kFocusPaddingStyle[] =
    "style \"cfg-layout-focus\" { GtkWidget::focus-padding = 2 }\n"
    "widget_class \"*<GtkCheckButton>\" style :highest \"cfg-layout-focus\"\n";

struct FontSearch {
  const PangoFontDescription* layout_font;
  bool other_font = false;
};

void FindOtherFont(GtkWidget* widget, gpointer data) {
  auto* search = static_cast<FontSearch*>(data);
  if (search->other_font) return;
  gtk_widget_ensure_style(widget);
  if (!pango_font_description_equal(widget->style->font_desc, search->layout_font)) {
    search->other_font = true;
    return;
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), FindOtherFont, data);
}

bool SomeStyleSetsAFont(GtkWidget* window) {
  PangoFontDescription* layout_font = pango_font_description_from_string(Style().font.c_str());
  FontSearch search{layout_font};
  FindOtherFont(window, &search);
  pango_font_description_free(layout_font);
  return search.other_font;
}

// The rows of painted pixels, when the style draws a checked indicator of
// `size` pixels: image themes draw at the image's own size.
int PaintedIndicatorHeight(GtkWidget* check, int size) {
  constexpr int kMargin = 16;
  const int side = size + 2 * kMargin;
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixmap* pixmap = gdk_pixmap_new(root, side, side, -1);
  GtkStyle* style = gtk_style_attach(check->style, root);
  // A colour that no theme paints an indicator in marks what was left alone;
  // the corner, far from the indicator, shows it as the screen stores it.
  GdkGC* background = gdk_gc_new(pixmap);
  const GdkColor kUnpainted = {0, 0xff00, 0x0100, 0xfe00};
  gdk_gc_set_rgb_fg_color(background, &kUnpainted);
  gdk_draw_rectangle(pixmap, background, TRUE, 0, 0, side, side);
  g_object_unref(background);
  gtk_paint_check(style, pixmap, GTK_STATE_NORMAL, GTK_SHADOW_IN, nullptr, check, "checkbutton",
                  kMargin, kMargin, size, size);
  GdkPixbuf* pixels =
      gdk_pixbuf_get_from_drawable(nullptr, pixmap, nullptr, 0, 0, 0, 0, side, side);
  gtk_style_detach(style);
  g_object_unref(pixmap);

  const guchar* data = gdk_pixbuf_get_pixels(pixels);
  const int stride = gdk_pixbuf_get_rowstride(pixels);
  const int channels = gdk_pixbuf_get_n_channels(pixels);
  const guchar* unpainted = data;
  int top = side, bottom = 0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const guchar* pixel = data + y * stride + x * channels;
      if (std::equal(pixel, pixel + 3, unpainted)) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
    }
  }
  g_object_unref(pixels);
  return std::max(bottom - top, 0);
}

// Plain GTK drawing always fits; only engines are measured.
bool IndicatorsTallerThanRows(GtkWidget* window, const windows::WindowTable& table) {
  const windows::WidgetRow* lowest = nullptr;
  for (const windows::WidgetRow& row : table) {
    if (row.role != windows::Role::kCheck) continue;
    if (!lowest || row.box.height < lowest->box.height) lowest = &row;
  }
  if (!lowest) return false;
  const int row_height = windows::ScaleBox(lowest->box, LayoutScale()).height;
  GtkWidget* check = RegisteredWidget(window, lowest->name);
  gtk_widget_ensure_style(check);
  if (G_OBJECT_TYPE(check->style) == GTK_TYPE_STYLE) return false;
  gint size = 0;
  gtk_widget_style_get(check, "indicator-size", &size, nullptr);
  return PaintedIndicatorHeight(check, size) > row_height;
}

// A frame puts its content below its title, as high as the title's font
// makes it: above the factor 1 that is not the scaled 13 pixels of the
// table's layout (15, 18 and 24 pixels at 1.25, 1.5 and 2, not 16, 20 and
// 26).  The title then takes the scaled height, as in GTK 3; at the factor 1
// the font gives 13 already.
void ScaleFrameTitles(GtkWidget* window, const windows::WindowTable& table) {
  const double scale = LayoutScale();
  if (scale == 1) return;
  for (const windows::WidgetRow& row : table) {
    if (row.role != windows::Role::kFrame) continue;
    GtkWidget* title = gtk_frame_get_label_widget(GTK_FRAME(RegisteredWidget(window, row.name)));
    if (title != nullptr) gtk_widget_set_size_request(title, -1, windows::ScaleLength(scale, 13));
  }
}

bool FocusLinesWide(GtkWidget* window, const windows::WindowTable& table) {
  for (const windows::WidgetRow& row : table) {
    if (row.role != windows::Role::kCheck) continue;
    GtkWidget* check = RegisteredWidget(window, row.name);
    gtk_widget_ensure_style(check);
    gint width = 1;
    gtk_widget_style_get(check, "focus-line-width", &width, nullptr);
    return width > 1;
  }
  return false;
}

// Only the configuration window is pinned; the About window keeps the
// toolkit's own look.
bool Pinned(const windows::WindowTable& table) { return &table == &windows::kCfgWindow; }

}  // namespace

namespace toolkit {

double UserTextScale() {
  static const double scale = [] {
    // The settings object gives the screen the resolution of its
    // gtk-xft-dpi: the X resource Xft.dpi, or else the screen's size.
    gtk_settings_get_default();
    return windows::TextScale({gdk_screen_get_resolution(gdk_screen_get_default())});
  }();
  return scale;
}

// Sets the layout's font and style.
void BeginWindow(const windows::WindowTable& table) {
  if (!Pinned(table)) return;
  g_object_set(gtk_settings_get_default(), "gtk-font-name", Style().font.c_str(), nullptr);
  gtk_rc_parse_string(Style().style.c_str());
}

// Where a theme or user style still sets a font of its own, paints check
// indicators taller than the smallest check row, or draws wide focus lines,
// overrides that too and looks the window's styles up again.
void FinishWindow(GtkWidget* window, const windows::WindowTable& table) {
  if (!Pinned(table)) return;
  ScaleFrameTitles(window, table);
  bool restyle = false;
  if (SomeStyleSetsAFont(window)) {
    gtk_rc_parse_string(Style().font_style.c_str());
    restyle = true;
  }
  if (IndicatorsTallerThanRows(window, table)) {
    gtk_rc_parse_string(kIndicatorStyle);
    restyle = true;
  }
  if (FocusLinesWide(window, table)) {
    gtk_rc_parse_string(kFocusPaddingStyle);
    restyle = true;
  }
  if (restyle) gtk_widget_reset_rc_styles(window);
}

}  // namespace toolkit
