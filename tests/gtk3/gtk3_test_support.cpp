/*
 * Compares the window as GTK has laid it out with the table it was built from and returns each
 * difference as a line of text; an empty result means that none was found. LayoutFaults walks the
 * table, passes each row to the checks for placed widgets and for fixed areas, and then compares
 * the window's size. The checks share one vector of faults and go on after a failure, so a single
 * run reports them together. They read allocations and text layouts, so the window must be shown
 * and its layout settled before the call.
 */
#include "gtk3_test_support.h"

#include "gtk_testing.h"
#include "text_scale.h"
#include "window_builder.h"

#include <algorithm>
#include <cstring>

namespace gtk3_testing {

namespace {

std::string Describe(const char* name, const std::string& fault) {
  return std::string(name) + ": " + fault;
}

// Formats position and size, for example "10,20 300x40", so that both halves of a message read
// alike.
std::string BoxText(int x, int y, int width, int height) {
  return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
         std::to_string(height);
}

// Text that needs more room than its label or entry was given.
void CheckLabelsWithin(GtkWidget* widget, const char* name, std::vector<std::string>& faults);

void CheckLabelsOfChild(GtkWidget* child, gpointer data) {
  // gtk_container_forall passes on a single pointer, so the row's name and the vector travel as a
  // pair. The vector is held by pointer, which lets faults found deeper down reach the caller's
  // vector.
  auto* context = static_cast<std::pair<const char*, std::vector<std::string>*>*>(data);
  CheckLabelsWithin(child, context->first, *context->second);
}

void CheckLabelsWithin(GtkWidget* widget, const char* name, std::vector<std::string>& faults) {
  // A hidden widget gets no room, so it is skipped together with everything inside it.
  if (!gtk_widget_get_visible(widget)) return;
  if (GTK_IS_LABEL(widget)) {
    PangoRectangle text;
    // Asks for the logical rectangle, not the ink, so the full line height counts even for text
    // without tall letters.
    pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(widget)), nullptr, &text);
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (text.width > width || text.height > height) {
      faults.push_back(Describe(
          name, "text \"" + std::string(gtk_label_get_text(GTK_LABEL(widget))) + "\" needs " +
                    std::to_string(text.width) + "x" + std::to_string(text.height) + ", has " +
                    std::to_string(width) + "x" + std::to_string(height)));
    }
  }
  // Descends to labels that have no table row, such as the one inside a button. Faults are
  // reported under the name of the row where the search began.
  if (GTK_IS_CONTAINER(widget)) {
    std::pair<const char*, std::vector<std::string>*> context{name, &faults};
    gtk_container_forall(GTK_CONTAINER(widget), CheckLabelsOfChild, &context);
  }
}

void CheckEntryText(GtkWidget* entry, const char* name, std::vector<std::string>& faults) {
  PangoRectangle text;
  pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(entry)), nullptr, &text);
  // The text area is smaller than the entry's allocation, since borders and padding are taken off.
  // Text 70 pixels wide in an area of 68 is a fault; an exact fit is not.
  GdkRectangle area;
  gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
  if (text.width > area.width || text.height > area.height) {
    faults.push_back(Describe(
        name, "text \"" + std::string(gtk_entry_get_text(GTK_ENTRY(entry))) + "\" needs " +
                  std::to_string(text.width) + "x" + std::to_string(text.height) + ", has " +
                  std::to_string(area.width) + "x" + std::to_string(area.height)));
  }
}

// Each item of a list, shown in turn in the list's entry, must fit it.
void CheckListItems(GtkWidget* combo, const windows::WidgetRow& row,
                    std::vector<std::string>& faults) {
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo));
  // Remembered because the loop changes the selection, and restored at the end so that the check
  // leaves the list as it was. It is -1 if no item is active, which gtk_combo_box_set_active
  // accepts as well.
  const int shown = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
  for (int item = 0; item < row.items.count; ++item) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), item);
    CheckEntryText(entry, row.entry_name, faults);
  }
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), shown);
}

void CheckPlacedWidget(GtkWidget* window, const windows::WidgetRow& row, double text_scale,
                       std::vector<std::string>& faults) {
  GtkWidget* widget = RegisteredWidget(window, row.name);
  GtkWidget* area = RegisteredWidget(window, row.parent);
  // Ends the check of this row, as the measurements below need both widgets.
  if (widget == nullptr || area == nullptr) {
    faults.push_back(Describe(row.name, "not registered, or its fixed area is not"));
    return;
  }
  int x = -1, y = -1;
  // Gives the widget's top left corner relative to its fixed area, which is how the table states
  // positions. The starting values of -1 show up in the message if the translation fails.
  gtk_widget_translate_coordinates(widget, area, 0, 0, &x, &y);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  // The comparison below is exact, with no tolerance for rounding.
  const windows::Box box = windows::ScaleBox(row.box, text_scale);
  if (x != box.x || y != box.y || width != box.width || height != box.height) {
    faults.push_back(Describe(row.name, "at " + BoxText(x, y, width, height) + ", table says " +
                                            BoxText(box.x, box.y, box.width, box.height)));
  }
  // A frame's title is checked here; its content is a fixed area of its own.
  if (GTK_IS_FRAME(widget)) {
    CheckLabelsWithin(gtk_frame_get_label_widget(GTK_FRAME(widget)), row.name, faults);
  } else {
    CheckLabelsWithin(widget, row.name, faults);
  }
  // A list is not itself an entry, so its text is checked by the next line instead, once for each
  // item.
  if (GTK_IS_ENTRY(widget)) CheckEntryText(widget, row.name, faults);
  if (row.role == windows::Role::kList) CheckListItems(widget, row, faults);
}

// A frame's fixed area sits where GTK 2 puts it at the text scale 1: inside
// the frame's line and below its title, 2 pixels from the left, right and
// bottom and 13 from the top; at another text scale those grown by it.
constexpr int kFrameAreaInset = 2, kFrameAreaTop = 13;

// At text scale 1 a frame of 200x100 must hold an area of 196x85 at 2,13: the width loses 2 on
// both sides, the height 13 at the top and 2 at the bottom.
void CheckFrameArea(GtkWidget* window, const windows::WidgetRow& row, double text_scale,
                    std::vector<std::string>& faults) {
  const int inset = windows::ScaleLength(text_scale, kFrameAreaInset);
  const int top = windows::ScaleLength(text_scale, kFrameAreaTop);
  GtkWidget* area = RegisteredWidget(window, row.name);
  GtkWidget* frame = RegisteredWidget(window, row.parent);
  // An area outside a frame has no inset to check. An unregistered area is passed over here too,
  // but CheckPlacedWidget reports it for each widget placed in it.
  if (area == nullptr || !GTK_IS_FRAME(frame)) return;
  int x = -1, y = -1;
  gtk_widget_translate_coordinates(area, frame, 0, 0, &x, &y);
  const int width = gtk_widget_get_allocated_width(area);
  const int height = gtk_widget_get_allocated_height(area);
  // Derived from the frame's actual size, not the table's, so a frame of the wrong size is
  // reported once and not again for its area.
  const int want_width = gtk_widget_get_allocated_width(frame) - 2 * inset;
  const int want_height = gtk_widget_get_allocated_height(frame) - top - inset;
  if (x != inset || y != top || width != want_width || height != want_height) {
    faults.push_back(Describe(row.name, "at " + BoxText(x, y, width, height) +
                                            " in its frame, not " +
                                            BoxText(inset, top, want_width, want_height)));
  }
}

}  // namespace

std::vector<std::string> LayoutFaults(GtkWidget* window, const windows::WindowTable& table,
                                      double text_scale) {
  std::vector<std::string> faults;
  for (const windows::WidgetRow& row : table) {
    // The two conditions are independent: a row is tested against both, and one that meets neither
    // adds nothing.
    if (row.placed()) CheckPlacedWidget(window, row, text_scale, faults);
    if (row.role == windows::Role::kFixedArea) CheckFrameArea(window, row, text_scale, faults);
  }
  int width = 0, height = 0;
  windows::ScaledWindowSize(table, text_scale, &width, &height);
  // Without the title bar and shadow a window draws itself on Wayland.
  int shown_width = 0, shown_height = 0;
  gtk_window_get_size(GTK_WINDOW(window), &shown_width, &shown_height);
  if (shown_width != width || shown_height != height) {
    faults.push_back(Describe(table.window().name, "is " + std::to_string(shown_width) + "x" +
                                                       std::to_string(shown_height) + ", not " +
                                                       std::to_string(width) + "x" +
                                                       std::to_string(height)));
  }
  return faults;
}

}  // namespace gtk3_testing
