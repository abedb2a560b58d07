#include "cfg_window.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "placement.h"
#include "settings_widgets.h"

namespace {

enum class Kind {
  kWindow,
  kFixed,  // added to its parent, which places and sizes it
  kButton,
  kFrame,
  kLabel,
  kEntry,
  kCombo,
  kComboEntry,  // the text field that comes with its drop-down list (the parent)
  kCheck,
  kRadio,  // joins the group of the radio buttons before it
};

// The few settings that only some widgets get.
enum class Extra { kNone, kJustifyRight, kMaxLength5 };

struct WidgetRow {
  const char* name;
  Kind kind;
  const char* parent;
  const char* text;
  int x, y, width, height;
  Extra extra = Extra::kNone;
};

constexpr const char* kTitle = "Voxtrel Kandri PSX GPU configuration...";

// Creation order is part of the window's contract (the registry and the focus
// chain follow it), so the rows stay in this order, not in screen order.
constexpr WidgetRow kWidgets[] = {
    {"CfgWnd", Kind::kWindow, nullptr, kTitle, 0, 0, 0, 0},
    {"fixed1", Kind::kFixed, "CfgWnd", nullptr, 0, 0, 0, 0},
    {"btnSave", Kind::kButton, "fixed1", "OK", 104, 488, 160, 24},
    {"frmTextures", Kind::kFrame, "fixed1", "Textures", 312, 0, 360, 136},
    {"fixed3", Kind::kFixed, "frmTextures", nullptr, 0, 0, 0, 0},
    {"edtMaxTex", Kind::kEntry, "fixed3", nullptr, 248, 80, 96, 24},
    {"label5", Kind::kLabel, "fixed3", "Quality:", 8, 0, 64, 24},
    {"cmbQuality", Kind::kCombo, "fixed3", nullptr, 80, 0, 264, 24},
    {"combo_entry2", Kind::kComboEntry, "cmbQuality", nullptr, 0, 0, 0, 0},
    {"label7", Kind::kLabel, "fixed3", "VRam size in MBytes (0..1024, 0=auto):", 8, 80, 240, 24},
    {"cmbFilter", Kind::kCombo, "fixed3", nullptr, 80, 24, 264, 24},
    {"combo_entry3", Kind::kComboEntry, "cmbFilter", nullptr, 0, 0, 0, 0},
    {"label6", Kind::kLabel, "fixed3", "Filtering:", 8, 24, 64, 24},
    {"label23", Kind::kLabel, "fixed3", "HiRes Tex:", 8, 48, 64, 24},
    {"cmbHiresTex", Kind::kCombo, "fixed3", nullptr, 80, 48, 264, 22},
    {"combo_entry7", Kind::kComboEntry, "cmbHiresTex", nullptr, 0, 0, 0, 0},
    {"frmWindow", Kind::kFrame, "fixed1", "Window options", 0, 0, 304, 136},
    {"fixed2", Kind::kFixed, "frmWindow", nullptr, 0, 0, 0, 0},
    {"edtXSize", Kind::kEntry, "fixed2", nullptr, 56, 0, 72, 24, Extra::kMaxLength5},
    {"edtYSize", Kind::kEntry, "fixed2", nullptr, 56, 32, 72, 24},
    {"label2", Kind::kLabel, "fixed2", "Width:", 8, 0, 48, 24, Extra::kJustifyRight},
    {"label3", Kind::kLabel, "fixed2", "Height:", 8, 32, 48, 24, Extra::kJustifyRight},
    {"chkKeepRatio", Kind::kCheck, "fixed2", "Keep psx aspect ratio", 8, 88, 280, 24},
    {"chkFullScreen", Kind::kCheck, "fixed2", "Fullscreen", 176, 0, 80, 24},
    {"chkDither", Kind::kCheck, "fixed2", "Dithering", 8, 64, 280, 24},
    {"btnCancel", Kind::kButton, "fixed1", "Cancel", 400, 488, 160, 24},
    {"frmFPS", Kind::kFrame, "fixed1", "Framerate", 0, 136, 304, 152},
    {"fixed4", Kind::kFixed, "frmFPS", nullptr, 0, 0, 0, 0},
    {"edtFPSlim", Kind::kEntry, "fixed4", nullptr, 160, 104, 72, 24},
    {"label8", Kind::kLabel, "fixed4", "FPS", 240, 104, 40, 24},
    {"rdbLimMan", Kind::kRadio, "fixed4", "FPS limit manual", 32, 104, 120, 24},
    {"chkShowFPS", Kind::kCheck, "fixed4", "Show FPS display on startup", 8, 0, 280, 24},
    {"chkFPSLimit", Kind::kCheck, "fixed4", "Use FPS limit", 8, 24, 280, 24},
    {"rdbLimAuto", Kind::kRadio, "fixed4", "FPS limit auto-detection", 32, 80, 160, 24},
    {"chkFPSSkip", Kind::kCheck, "fixed4", "Use Frame skipping", 8, 48, 280, 24},
    {"frmCompat", Kind::kFrame, "fixed1", "Compatibility", 312, 136, 360, 152},
    {"fixed5", Kind::kFixed, "frmCompat", nullptr, 0, 0, 0, 0},
    {"chkABlend", Kind::kCheck, "fixed5", "Advanced blending (Accurate psx color emulation)", 8,
     112, 336, 16},
    {"label10", Kind::kLabel, "fixed5", "Framebuffer textures:", 0, 24, 136, 24},
    {"label9", Kind::kLabel, "fixed5", "Offscreen Drawing:", 0, 0, 136, 24},
    {"label22", Kind::kLabel, "fixed5", "Framebuffer access:", 0, 48, 136, 24},
    {"chkOpaque", Kind::kCheck, "fixed5", "Alpha Multipass (correct opaque texture areas)", 8, 96,
     336, 16},
    {"chkMaskBit", Kind::kCheck, "fixed5", "Mask bit detection (needed by a few games, zbuffer)", 8,
     80, 336, 16},
    {"cmbOffscreen", Kind::kCombo, "fixed5", nullptr, 136, 0, 208, 24},
    {"combo_entry4", Kind::kComboEntry, "cmbOffscreen", nullptr, 0, 0, 0, 0},
    {"cmbFrameTex", Kind::kCombo, "fixed5", nullptr, 136, 24, 208, 24},
    {"combo_entry5", Kind::kComboEntry, "cmbFrameTex", nullptr, 0, 0, 0, 0},
    {"cmbFrameAcc", Kind::kCombo, "fixed5", nullptr, 136, 48, 208, 22},
    {"combo_entry6", Kind::kComboEntry, "cmbFrameAcc", nullptr, 0, 0, 0, 0},
    {"frmFixes", Kind::kFrame, "fixed1", "Special game fixes", 312, 288, 360, 192},
    {"fixed7", Kind::kFixed, "frmFixes", nullptr, 0, 0, 0, 0},
    {"chkFix3", Kind::kCheck, "fixed7", "08: Swap front detection", 8, 72, 176, 16},
    {"chkFix4", Kind::kCheck, "fixed7", "10: Disable coord check", 8, 88, 176, 16},
    {"chkFix5", Kind::kCheck, "fixed7", "20: No blue glitches (LoD)", 8, 104, 176, 16},
    {"chkGameFixes", Kind::kCheck, "fixed7", "Use game fixes", 8, 0, 336, 24},
    {"chkFix2", Kind::kCheck, "fixed7", "04: Black brightness (Lunar)", 8, 56, 176, 16},
    {"chkFix1", Kind::kCheck, "fixed7", "02: Direct FB updates", 8, 40, 176, 16},
    {"chkFix7", Kind::kCheck, "fixed7", "80: PC fps calculation", 8, 136, 168, 16},
    {"chkFix0", Kind::kCheck, "fixed7", "01: Battle cursor (FF7)", 8, 24, 176, 16},
    {"chkFix6", Kind::kCheck, "fixed7", "40: Soft FB access", 8, 120, 176, 16},
    {"chkFix8", Kind::kCheck, "fixed7", "100: Old frame skipping", 8, 152, 168, 16},
    {"chkFix9", Kind::kCheck, "fixed7", "200: Yellow rect (FF9)", 184, 24, 168, 16},
    {"chkFix10", Kind::kCheck, "fixed7", "400: No subtr. blending", 184, 40, 168, 16},
    {"chkFix11", Kind::kCheck, "fixed7", "800: Lazy upload (DW7)", 184, 56, 168, 16},
    {"chkFix12", Kind::kCheck, "fixed7", "1000: Odd/even hack", 184, 72, 168, 16},
    {"chkFix13", Kind::kCheck, "fixed7", "2000: Adjust screen width", 184, 88, 168, 16},
    {"chkFix14", Kind::kCheck, "fixed7", "4000: Old texture filtering", 184, 104, 168, 16},
    {"chkFix15", Kind::kCheck, "fixed7", "8000: Additional uploads", 184, 120, 168, 16},
    {"chkFix17", Kind::kCheck, "fixed7", "20000: fake 'gpu busy'", 184, 152, 168, 16},
    {"chkFix16", Kind::kCheck, "fixed7", "10000: unused", 184, 136, 168, 16},
    {"frmMisc", Kind::kFrame, "fixed1", "Misc", 0, 288, 304, 192},
    {"fixed6", Kind::kFixed, "frmMisc", nullptr, 0, 0, 0, 0},
    {"edtScanBlend", Kind::kEntry, "fixed6", nullptr, 232, 0, 54, 22},
    {"chkScanlines", Kind::kCheck, "fixed6", "Scanlines", 8, 0, 80, 24},
    {"label11", Kind::kLabel, "fixed6", "Blending (0..255,-1=dot):", 88, 0, 144, 24},
    {"chkBlur", Kind::kCheck, "fixed6", "Screen smoothing (can be slow or unsupported)", 8, 112,
     288, 16},
    {"chkExtensions", Kind::kCheck, "fixed6", "Use OpenGL extensions (recommended)", 8, 96, 272,
     16},
    {"chkAntiA", Kind::kCheck, "fixed6", "Polygon anti-aliasing (slow with most cards)", 8, 80, 272,
     16},
    {"chkLinemode", Kind::kCheck, "fixed6", "Line mode (polygons will not get filled)", 8, 64, 272,
     16},
    {"chkFastMdec", Kind::kCheck, "fixed6", "Unfiltered MDECs (small movie speedup)", 8, 32, 272,
     16},
    {"chk15bitMdec", Kind::kCheck, "fixed6", "Force 15 bit framebuffer updates (faster movies)", 8,
     48, 288, 16},
};
static_assert(std::size(kWidgets) == 81);

// Item i of every list begins with "i: ", which is how the save reads the
// chosen value back from the list's text field.
constexpr const char* kQualityItems[] = {
    "0: don't care - Use driver's default textures",
    "1: 4444 - Fast, but less colorful",
    "2: 5551 - Nice colors, bad transparency",
    "3: 8888 - Best colors, more ram needed",
    "4: BGR8888 - Faster on some cards",
};
constexpr const char* kFilterItems[] = {
    "0: None",
    "1: Standard - Glitches will happen",
    "2: Extended - No black borders",
    "3: Standard without sprites - unfiltered 2D",
    "4: Extended without sprites - unfiltered 2D",
    "5: Standard + smoothed sprites",
    "6: Extended + smoothed sprites",
};
constexpr const char* kHiresTexItems[] = {
    "0: None (standard)",
    "1: 2xSaI (much vram needed)",
    "2: Scaled (needs tex filtering)",
};
constexpr const char* kOffscreenItems[] = {
    "0: None - Fastest, most glitches", "1: Minimum - Missing screens",
    "2: Standard - OK for most games",  "3: Enhanced - Shows more stuff",
    "4: Extended - Causing garbage",
};
constexpr const char* kFrameTexItems[] = {
    "0: Emulated vram - Needs FVP",
    "1: Black - Fast, no effects",
    "2: Gfx card buffer - Can be slow",
    "3: Gfx card & soft - slow",
};
constexpr const char* kFrameAccItems[] = {
    "0: Emulated vram - ok most times", "1: Gfx card buffer reads", "2: Gfx card buffer moves",
    "3: Gfx buffer reads & moves",      "4: Full Software (FVP)",
};

struct ItemList {
  const char* combo;
  const char* const* items;
  std::size_t count;
};

constexpr ItemList kItemLists[] = {
    {"cmbQuality", kQualityItems, std::size(kQualityItems)},
    {"cmbFilter", kFilterItems, std::size(kFilterItems)},
    {"cmbHiresTex", kHiresTexItems, std::size(kHiresTexItems)},
    {"cmbOffscreen", kOffscreenItems, std::size(kOffscreenItems)},
    {"cmbFrameTex", kFrameTexItems, std::size(kFrameTexItems)},
    {"cmbFrameAcc", kFrameAccItems, std::size(kFrameAccItems)},
};

// These pixel sizes were laid out for GTK 1.2's 12-pixel Helvetica and its
// focus lines without padding.  GTK 2's default "Sans 10" is taller and wider,
// and its focus padding takes two more pixels from each side of a label, so
// the 16-pixel check buttons would cut their labels and the longer ones would
// run past their widgets.  A 10-pixel Sans keeps every text of the window
// inside its widget even with DejaVu Sans, the widest of the usual defaults;
// the size is in pixels, like the layout, so that the screen's resolution
// cannot break it.  The font is the program's default font rather than a
// font in the style: set by the program, it wins over the rc files' and the
// desktop's default, reaches every widget that no theme style gives a font of
// its own, and costs far less at start-up than a font in the style.  The
// style, parsed after the theme's and the user's rc files, wins over theirs
// for every widget of the program.
constexpr const char kLayoutFont[] = "Sans 10px";
constexpr const char* kLayoutStyle =
    "style \"cfg-layout\" {\n"
    "  GtkWidget::focus-padding = 0\n"
    "}\n"
    "widget_class \"*\" style \"cfg-layout\"\n";

const ItemList& items_of(const char* combo) {
  for (const ItemList& list : kItemLists) {
    if (std::strcmp(list.combo, combo) == 0) return list;
  }
  g_error("The drop-down list \"%s\" has no items", combo);
}

GtkWidget* registered(GtkWidget* window, const char* name) {
  return GTK_WIDGET(gtk_object_get_data(GTK_OBJECT(window), name));
}

void fill_combo(GtkWidget* combo, const ItemList& list) {
  gtk_combo_set_value_in_list(GTK_COMBO(combo), TRUE, FALSE);
  gtk_combo_set_use_arrows_always(GTK_COMBO(combo), TRUE);
  GList* strings = nullptr;
  for (std::size_t i = 0; i < list.count; ++i) {
    strings = g_list_append(strings, const_cast<char*>(list.items[i]));
  }
  gtk_combo_set_popdown_strings(GTK_COMBO(combo), strings);
  g_list_free(strings);
}

GtkWidget* new_placed_widget(const WidgetRow& row, GSList** radio_group) {
  switch (row.kind) {
    case Kind::kButton:
      return gtk_button_new_with_label(row.text);
    case Kind::kFrame:
      return gtk_frame_new(row.text);
    case Kind::kLabel:
      return gtk_label_new(row.text);
    case Kind::kEntry:
      return row.extra == Extra::kMaxLength5 ? gtk_entry_new_with_max_length(5) : gtk_entry_new();
    case Kind::kCombo:
      return gtk_combo_new();
    case Kind::kCheck:
      return gtk_check_button_new_with_label(row.text);
    case Kind::kRadio: {
      GtkWidget* radio = gtk_radio_button_new_with_label(*radio_group, row.text);
      *radio_group = gtk_radio_button_group(GTK_RADIO_BUTTON(radio));
      return radio;
    }
    case Kind::kWindow:
    case Kind::kFixed:
    case Kind::kComboEntry:
      break;
  }
  g_error("\"%s\" is not a placed widget", row.name);
}

void add_row(GtkWidget* window, const WidgetRow& row, GSList** radio_group) {
  GtkWidget* parent = row.parent != nullptr ? registered(window, row.parent) : nullptr;
  switch (row.kind) {
    case Kind::kWindow:
      break;
    case Kind::kFixed:
      add_fixed_container(window, row.name, parent);
      break;
    case Kind::kComboEntry: {
      GtkWidget* entry = GTK_COMBO(parent)->entry;
      register_widget(window, row.name, entry);
      gtk_widget_show(entry);
      gtk_entry_set_text(GTK_ENTRY(entry), items_of(row.parent).items[0]);
      break;
    }
    default: {
      GtkWidget* widget = new_placed_widget(row, radio_group);
      place_widget(window, row.name, widget, parent, row.x, row.y, row.width, row.height);
      if (row.extra == Extra::kJustifyRight) {
        gtk_label_set_justify(GTK_LABEL(widget), GTK_JUSTIFY_RIGHT);
      }
      if (row.kind == Kind::kCombo) fill_combo(widget, items_of(row.name));
      break;
    }
  }
}

void connect(GtkWidget* widget, const char* signal, GtkSignalFunc handler) {
  gtk_signal_connect(GTK_OBJECT(widget), signal, handler, nullptr);
}

void show_save_failure(GtkWidget* parent, const std::string& reason) {
  GtkWidget* dialog =
      gtk_message_dialog_new(GTK_WINDOW(parent), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                             GTK_BUTTONS_OK, "%s", "The settings were not saved.");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", reason.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), kTitle);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace

GtkWidget* create_CfgWnd() {
  // Styles are looked up when widgets are created, so this comes first.
  g_object_set(gtk_settings_get_default(), "gtk-font-name", kLayoutFont, nullptr);
  gtk_rc_parse_string(kLayoutStyle);

  const WidgetRow& top = kWidgets[0];
  GtkWidget* window = create_dialog_window(top.name, top.text, 8);
  GSList* radio_group = nullptr;
  for (const WidgetRow& row : kWidgets) add_row(window, row, &radio_group);

  connect(window, "destroy", GTK_SIGNAL_FUNC(on_CfgWnd_destroy));
  connect(registered(window, "btnSave"), "clicked", GTK_SIGNAL_FUNC(on_btnSave_clicked));
  connect(registered(window, "btnCancel"), "clicked", GTK_SIGNAL_FUNC(on_btnCancel_clicked));
  return window;
}

void on_btnSave_clicked(GtkButton* button, gpointer /*user_data*/) {
  const settings::SaveStatus status = SaveConfig();
  if (status.saved) std::exit(0);
  // The user keeps the window and the choices made in it, and may try again.
  show_save_failure(gtk_widget_get_toplevel(GTK_WIDGET(button)), status.message);
}

// Neither way out writes anything, and the process ends on the spot.
void on_btnCancel_clicked(GtkButton* /*button*/, gpointer /*user_data*/) { std::exit(0); }

void on_CfgWnd_destroy(GtkObject* /*object*/, gpointer /*user_data*/) { std::exit(0); }
