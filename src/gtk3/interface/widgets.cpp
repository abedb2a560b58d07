// GTK 3's calls of the window builder.
#include <algorithm>

#include "toolkit.h"

namespace {

// The arrow's image at `size` pixels and `scale`, from the icon's file in the
// system's data directories; null where it is not installed.  Looked up once
// for all lists: the icon keeps its last recolouring.
GtkIconInfo* ArrowIcon(int size, int scale) {
  static int cached_pixels = 0;
  static GtkIconInfo* cached = nullptr;
  const int pixels = size * scale;
  if (pixels == cached_pixels) return cached;
  g_clear_object(&cached);
  cached_pixels = pixels;
  gchar* directory = g_strdup_printf("%dx%d", pixels, pixels);
  for (const gchar* const* data = g_get_system_data_dirs(); *data != nullptr; ++data) {
    gchar* path = g_build_filename(*data, "icons", "Adwaita", directory, "ui",
                                   "pan-down-symbolic.symbolic.png", nullptr);
    if (g_file_test(path, G_FILE_TEST_IS_REGULAR)) {
      GFile* file = g_file_new_for_path(path);
      GIcon* icon = g_file_icon_new(file);
      cached = gtk_icon_theme_lookup_by_gicon_for_scale(gtk_icon_theme_get_default(), icon, size,
                                                        scale, GtkIconLookupFlags{});
      g_object_unref(icon);
      g_object_unref(file);
    }
    g_free(path);
    if (cached != nullptr) break;
  }
  g_free(directory);
  return cached;
}

// Draws a list's arrow as the theme's style sheet would, recoloured like any
// symbolic icon, but from the icon's own file: the style sheet names it by
// its icon name, and finding that name loads the whole icon theme with the
// hicolor theme behind it, a tenth of the start-up, for this one image.
// Where the file is missing, the theme draws the arrow.
gboolean DrawArrow(GtkWidget* arrow, cairo_t* cr, gpointer /*data*/) {
  const int width = gtk_widget_get_allocated_width(arrow);
  const int height = gtk_widget_get_allocated_height(arrow);
  const int size = std::min(width, height);
  const int scale = gtk_widget_get_scale_factor(arrow);
  if (size <= 0) return TRUE;
  GtkIconInfo* icon = ArrowIcon(size, scale);
  GtkStyleContext* style = gtk_widget_get_style_context(arrow);
  GdkPixbuf* pixbuf = icon != nullptr
                          ? gtk_icon_info_load_symbolic_for_context(icon, style, nullptr, nullptr)
                          : nullptr;
  if (pixbuf == nullptr) return FALSE;
  // Centred, with the style's icon shadow and transformation.
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf, scale, nullptr);
  gtk_render_icon_surface(style, cr, surface,
                          width / 2.0 - gdk_pixbuf_get_width(pixbuf) / (2.0 * scale),
                          height / 2.0 - gdk_pixbuf_get_height(pixbuf) / (2.0 * scale));
  cairo_surface_destroy(surface);
  g_object_unref(pixbuf);
  return TRUE;
}

// The list's arrow opens the list on a click but is no stop of its own when
// the user moves the focus with the keyboard.  It sits in a box inside the
// list, among the list's internal children; its image is the one widget
// inside.
void SetUpArrow(GtkWidget* widget, gpointer /*data*/) {
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    gtk_widget_set_focus_on_click(widget, FALSE);
    gtk_widget_set_can_focus(widget, FALSE);
    gtk_container_forall(GTK_CONTAINER(widget), SetUpArrow, nullptr);
  } else if (GTK_IS_CONTAINER(widget) && !GTK_IS_ENTRY(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), SetUpArrow, nullptr);
  } else if (!GTK_IS_ENTRY(widget)) {
    g_signal_connect(widget, "draw", G_CALLBACK(DrawArrow), nullptr);
  }
}

constexpr char kDrawingOrder[] = "cfg-drawing-order";

void FreeList(gpointer list) { g_list_free(static_cast<GList*>(list)); }

gboolean DrawInOrder(GtkWidget* area, cairo_t* cr, gpointer /*data*/) {
  const auto* children = static_cast<GList*>(g_object_get_data(G_OBJECT(area), kDrawingOrder));
  for (const GList* child = children; child != nullptr; child = child->next) {
    gtk_container_propagate_draw(GTK_CONTAINER(area), GTK_WIDGET(child->data), cr);
  }
  return TRUE;
}

}  // namespace

namespace toolkit {

// The themes' check boxes draw a line beyond their boxes, onto their
// neighbours: the one drawn last shows.
void DrawChildrenInOrder(GtkWidget* area, GList* children) {
  g_object_set_data_full(G_OBJECT(area), kDrawingOrder, children, FreeList);
  g_signal_connect(area, "draw", G_CALLBACK(DrawInOrder), nullptr);
}

// The character GTK would choose itself for hidden text, given at once:
// otherwise each entry finds it by laying out candidates in its font.
constexpr gunichar kInvisibleChar = 0x25CF;

GtkWidget* NewEntry(int max_length) {
  GtkWidget* entry =
      GTK_WIDGET(g_object_new(GTK_TYPE_ENTRY, "invisible-char", kInvisibleChar, nullptr));
  if (max_length > 0) gtk_entry_set_max_length(GTK_ENTRY(entry), max_length);
  // Otherwise the entry asks for the width of 20 characters, beyond its box.
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
  return entry;
}

GtkWidget* NewList() {
  GtkWidget* list = gtk_combo_box_text_new_with_entry();
  gtk_entry_set_invisible_char(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(list))), kInvisibleChar);
  return list;
}

GtkWidget* FillList(GtkWidget* list, const settings::ItemList& items) {
  for (const char* item : items) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list), item);
  gtk_container_forall(GTK_CONTAINER(list), SetUpArrow, nullptr);

  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(list));
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
  gtk_combo_box_set_active(GTK_COMBO_BOX(list), 0);
  return entry;
}

void PutWidget(GtkWidget* parent, GtkWidget* widget, const windows::Box& box) {
  gtk_widget_set_size_request(widget, box.width, box.height);
  gtk_widget_show_all(widget);
  gtk_fixed_put(GTK_FIXED(parent), widget, box.x, box.y);
}

// GTK 3 always has its own.
bool HasAccessibleObjects() { return true; }

// The themes draw a default button as any other unless it has the focus.
void MakeDefaultButton(GtkWidget* button) {
  gtk_widget_set_can_default(button, TRUE);
  gtk_widget_grab_default(button);
}

// GTK 3 tells of the focus of the list's text field once, as the field's.
void AnnounceFocusAsList(AtkObject* /*field*/, GtkWidget* /*list*/) {}

}  // namespace toolkit
