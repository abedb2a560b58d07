// The configuration window under the GTK 2 themes that users pick and under
// user rc files that enlarge the font, at the text scales 1, 1.25, 1.5 and 2:
// every widget at its table box grown by the text scale, every text and every
// check indicator inside its widget, every widget inside its parent, and
// nothing printed on stderr.  GTK 2 reads its rc files and the resolution once
// per process, so each case builds the window in a child process of this
// test, started with the case's environment, on an X server of the case's own
// whose Xft.dpi gives the text scale, as an X desktop sets it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cfg_window.h"
#include "cfg_window_table.h"
#include "gtk_testing.h"
#include "private_display.h"
#include "screen_fit.h"
#include "session.h"
#include "text_scale.h"
#include "toolkit.h"
#include "window_builder.h"

namespace {

namespace fs = std::filesystem;

// Set in a child: the name of the case whose window it checks, and the text
// scale that the window must have.
constexpr char kCaseVariable[] = "CFG_THEME_LAYOUT_CASE";
constexpr char kTextScaleVariable[] = "CFG_EXPECTED_TEXT_SCALE";
constexpr char kThemeDir[] = "/usr/share/themes";

struct ThemeCase {
  const char* name;
  const char* theme;    // read through GTK2_RC_FILES; null for none
  const char* user_rc;  // the user's ~/.gtkrc-2.0; null for none
};

const ThemeCase kThemes[] = {
    {"Default", nullptr, nullptr},
    {"Raleigh", "Raleigh", nullptr},
    {"Adwaita", "Adwaita", nullptr},
    {"HighContrast", "HighContrast", nullptr},
    {"Greybird", "Greybird", nullptr},
    {"Breeze", "Breeze", nullptr},
    {"Arc", "Arc", nullptr},
    // A theme chosen by name reads its rc file at the theme's priority.
    {"BreezeByName", nullptr, "gtk-theme-name = \"Breeze\"\n"},
    {"UserFontSetting", nullptr, "gtk-font-name = \"Sans 16\"\n"},
    {"UserFontStyle", nullptr,
     "style \"big\" { font_name = \"Sans 16\" }\nwidget_class \"*\" style \"big\"\n"},
    {"UserFontStyleHighest", nullptr,
     "style \"big\" { font_name = \"Sans 16\" }\nwidget_class \"*\" style :highest \"big\"\n"},
};

struct LayoutCase {
  ThemeCase theme;
  double text_scale;
};

std::vector<LayoutCase> AllCases() {
  std::vector<LayoutCase> cases;
  for (const ThemeCase& theme : kThemes) {
    for (double text_scale : {1.0, 1.25, 1.5, 2.0}) cases.push_back({theme, text_scale});
  }
  return cases;
}

std::string CaseName(const LayoutCase& test) {
  std::string name = test.theme.name;
  if (test.text_scale != 1) {
    name += "_text_scale" + std::to_string(test.text_scale).substr(0, 4);
    for (char& c : name) {
      if (c == '.') c = '_';
    }
  }
  return name;
}

void PrintTo(const LayoutCase& test, std::ostream* out) { *out << CaseName(test); }

// ---------------------------------------------------------------------------
// The child: builds and shows the window, prints one line per fault found.

struct Rect {
  int x, y, width, height;
};

int faults = 0;

void Fault(GtkWidget* widget, const std::string& what) {
  std::printf("%s (%s): %s\n", gtk_widget_get_name(widget), G_OBJECT_TYPE_NAME(widget),
              what.c_str());
  ++faults;
}

std::string Describe(const Rect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

// The widget's rectangle in its parent's coordinates.
Rect InParent(GtkWidget* widget) {
  gint x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, widget->parent, 0, 0, &x, &y);
  return {x, y, widget->allocation.width, widget->allocation.height};
}

bool Inside(const Rect& inner, int width, int height) {
  return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= width &&
         inner.y + inner.height <= height;
}

PangoRectangle TextSize(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  return logical;
}

// The widget placed in the table's cell that holds `widget`.
GtkWidget* Cell(GtkWidget* widget) {
  while (widget->parent && !GTK_IS_FIXED(widget->parent)) widget = widget->parent;
  return widget;
}

// The text as drawn lies across the label's width and, since a button or
// check button may lend the label its padding, within the height of its cell.
void CheckLabel(GtkWidget* label) {
  gint x = 0, y = 0;
  gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
  const PangoRectangle text = TextSize(gtk_label_get_layout(GTK_LABEL(label)));
  const GtkAllocation& own = label->allocation;
  const GtkAllocation& cell = Cell(label)->allocation;
  const Rect drawn = {x + text.x, y + text.y, text.width, text.height};
  if (drawn.x < own.x || drawn.x + drawn.width > own.x + own.width || drawn.y < cell.y ||
      drawn.y + drawn.height > cell.y + cell.height) {
    Fault(label, "the text \"" + std::string(gtk_label_get_text(GTK_LABEL(label))) + "\" at " +
                     Describe(drawn) + " leaves its " + std::to_string(own.width) +
                     " pixels' width or its cell " +
                     Describe({cell.x, cell.y, cell.width, cell.height}));
  }
}

void CheckEntryText(GtkWidget* entry, const char* text) {
  gtk_entry_set_text(GTK_ENTRY(entry), text);
  gint width = 0, height = 0;
  gdk_drawable_get_size(GTK_ENTRY(entry)->text_area, &width, &height);
  const PangoRectangle size = TextSize(gtk_entry_get_layout(GTK_ENTRY(entry)));
  if (size.width > width || size.height > height) {
    Fault(entry, "the text \"" + std::string(text) + "\" needs " + std::to_string(size.width) +
                     "x" + std::to_string(size.height) + ", has " + std::to_string(width) + "x" +
                     std::to_string(height));
  }
}

// Where the theme paints an indicator of `size` pixels, relative to the
// rectangle it is given: engines that draw images at their own size paint
// past it.
Rect PaintedIndicator(GtkWidget* button, int size) {
  constexpr int kMargin = 32;
  const int side = size + 2 * kMargin;
  GdkPixmap* pixmap = gdk_pixmap_new(button->window, side, side, -1);
  GdkGC* gc = gdk_gc_new(pixmap);
  GdkColor sentinel = {0, 0xff00, 0x0100, 0xfe00};
  gdk_gc_set_rgb_fg_color(gc, &sentinel);
  int left = side, top = side, right = 0, bottom = 0;
  for (GtkShadowType shadow : {GTK_SHADOW_OUT, GTK_SHADOW_IN}) {
    gdk_draw_rectangle(pixmap, gc, TRUE, 0, 0, side, side);
    if (GTK_IS_RADIO_BUTTON(button)) {
      gtk_paint_option(button->style, pixmap, GTK_STATE_NORMAL, shadow, nullptr, button,
                       "radiobutton", kMargin, kMargin, size, size);
    } else {
      gtk_paint_check(button->style, pixmap, GTK_STATE_NORMAL, shadow, nullptr, button,
                      "checkbutton", kMargin, kMargin, size, size);
    }
    GdkPixbuf* pixels =
        gdk_pixbuf_get_from_drawable(nullptr, pixmap, nullptr, 0, 0, 0, 0, side, side);
    const guchar* data = gdk_pixbuf_get_pixels(pixels);
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const guchar* p = data + y * stride + x * channels;
        if (p[0] == 0xff && p[1] == 0x01 && p[2] == 0xfe) continue;
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
    g_object_unref(pixels);
  }
  g_object_unref(gc);
  g_object_unref(pixmap);
  if (right == 0) return {0, 0, size, size};
  return {left - kMargin, top - kMargin, right - left, bottom - top};
}

// GTK 2 centres the indicator in the button's height and puts it
// `indicator-spacing` pixels from the left; the label starts after it.
void CheckIndicator(GtkWidget* button) {
  gint size = 0, spacing = 0;
  gtk_widget_style_get(button, "indicator-size", &size, "indicator-spacing", &spacing, nullptr);
  const int height = button->allocation.height;
  const int border = gtk_container_get_border_width(GTK_CONTAINER(button));
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
  const int room = label ? InParent(label).x : button->allocation.width;

  const Rect drawn = PaintedIndicator(button, size);
  const Rect placed = {border + spacing + drawn.x, (height - size) / 2 + drawn.y, drawn.width,
                       drawn.height};
  if (size > height - 2 * border || !Inside(placed, room, height)) {
    Fault(button, "the indicator (size " + std::to_string(size) + ", spacing " +
                      std::to_string(spacing) + ", painted " + Describe(placed) + ") leaves its " +
                      std::to_string(room) + "x" + std::to_string(height) + " place");
  }
}

// Where the theme draws a focus line wider than GTK's own pixel, the line
// around a check button's text keeps a pixel away from the text's ink.
void CheckFocusLine(GtkWidget* button) {
  gint line = 1, padding = 0;
  gtk_widget_style_get(button, "focus-line-width", &line, "focus-padding", &padding, nullptr);
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
  if (line <= 1 || !GTK_IS_LABEL(label)) return;
  gint x = 0, y = 0;
  gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
  PangoRectangle ink;
  pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), &ink, nullptr);
  const GtkAllocation& own = label->allocation;
  // The line's inner edge.
  const Rect inside = {own.x - padding, own.y - padding, own.width + 2 * padding,
                       own.height + 2 * padding};
  const Rect drawn = {x + ink.x, y + ink.y, ink.width, ink.height};
  if (drawn.x <= inside.x || drawn.x + drawn.width >= inside.x + inside.width) {
    Fault(button, "the text's ink " + Describe(drawn) + " touches the " + std::to_string(line) +
                      "-pixel focus line around " + Describe(inside));
  }
}

void CheckWidget(GtkWidget* widget, gpointer /*data*/) {
  if (widget->parent) {
    const Rect rect = InParent(widget);
    if (!Inside(rect, widget->parent->allocation.width, widget->parent->allocation.height)) {
      Fault(widget, "leaves its parent: " + Describe(rect) + " in " +
                        std::to_string(widget->parent->allocation.width) + "x" +
                        std::to_string(widget->parent->allocation.height));
    }
  }
  if (GTK_IS_LABEL(widget)) CheckLabel(widget);
  if (GTK_IS_CHECK_BUTTON(widget)) CheckIndicator(widget);
  if (GTK_IS_CHECK_BUTTON(widget)) CheckFocusLine(widget);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), CheckWidget, nullptr);
}

// Every placed widget at its table box grown by the text scale, inside its
// fixed area (which has a window of its own), and the window of the size of
// its boxes and border.
void CheckBoxes(GtkWidget* window, double text_scale) {
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (!row.placed()) continue;
    GtkWidget* widget = RegisteredWidget(window, row.name);
    const windows::Box box = windows::ScaleBox(row.box, text_scale);
    const GtkAllocation& got = widget->allocation;
    if (got.x != box.x || got.y != box.y || got.width != box.width || got.height != box.height) {
      Fault(widget, "at " + Describe({got.x, got.y, got.width, got.height}) + ", not " +
                        Describe({box.x, box.y, box.width, box.height}));
    }
  }
  int width = 0, height = 0;
  windows::ScaledWindowSize(windows::kCfgWindow, text_scale, &width, &height);
  if (window->allocation.width != width || window->allocation.height != height) {
    Fault(window, "is " + std::to_string(window->allocation.width) + "x" +
                      std::to_string(window->allocation.height) + ", not " + std::to_string(width) +
                      "x" + std::to_string(height));
  }
}

// Every item of every list, shown in its text field.
void CheckListTexts(GtkWidget* window) {
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.role != windows::Role::kList) continue;
    GtkWidget* entry = GTK_COMBO(RegisteredWidget(window, row.name))->entry;
    for (const char* item : row.items) CheckEntryText(entry, item);
  }
}

int RunChild(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = create_CfgWnd();
  if (!gtk_testing::ShowAndWait(window)) {
    std::printf("the window was never mapped\n");
    ++faults;
  }
  const double text_scale = std::atof(std::getenv(kTextScaleVariable));
  if (LayoutScale() != text_scale) {
    std::printf("text scale %g, not %g\n", LayoutScale(), text_scale);
    ++faults;
  }
  CheckBoxes(window, text_scale);
  CheckWidget(window, nullptr);
  CheckListTexts(window);
  return faults == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------
// The parent: one child per case.

std::string self_path;

class ThemeLayoutTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/theme-layout-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
  }
  void TearDown() override { fs::remove_all(home_); }

  fs::path home_;
};

TEST_P(ThemeLayoutTest, EveryTextAndIndicatorFitsItsWidget) {
  const ThemeCase& row = GetParam().theme;
  const double text_scale = GetParam().text_scale;
  // Each case on an X server of its own: its Xft.dpi reaches no other test,
  // and no other test's clicks reach its window.
  const gtk_testing::PrivateDisplay display(gtk_testing::DpiResources(text_scale));
  ASSERT_FALSE(display.name().empty());
  gchar** env = g_get_environ();
  env = g_environ_setenv(env, "DISPLAY", display.name().c_str(), TRUE);
  env = g_environ_setenv(env, "DBUS_SESSION_BUS_ADDRESS", display.bus_address().c_str(), TRUE);
  env = g_environ_setenv(env, kCaseVariable, row.name, TRUE);
  env = g_environ_setenv(env, kTextScaleVariable, std::to_string(text_scale).c_str(), TRUE);
  env = g_environ_setenv(env, "HOME", home_.c_str(), TRUE);
  env = g_environ_unsetenv(env, "GTK2_RC_FILES");
  if (row.theme) {
    const fs::path rc = fs::path(kThemeDir) / row.theme / "gtk-2.0" / "gtkrc";
    ASSERT_TRUE(fs::exists(rc)) << row.name << ": " << rc
                                << " is missing (scripts/deps.sh installs the themes)";
    env = g_environ_setenv(env, "GTK2_RC_FILES", rc.c_str(), TRUE);
  }
  if (row.user_rc) std::ofstream(home_ / ".gtkrc-2.0") << row.user_rc;

  char* argv[] = {const_cast<char*>(self_path.c_str()), nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran = g_spawn_sync(nullptr, argv, env, G_SPAWN_DEFAULT, nullptr, nullptr, &out,
                                    &err, &status, &error);
  g_strfreev(env);
  ASSERT_TRUE(ran) << error->message;
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << "under " << row.name << ":\n" << out;
  EXPECT_STREQ(err, "") << "under " << row.name << ", on stderr";
  g_free(out);
  g_free(err);
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeLayoutTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kCaseVariable)) return RunChild(argc, argv);
  self_path = fs::read_symlink("/proc/self/exe");
  testkit::UseScratchHome();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
