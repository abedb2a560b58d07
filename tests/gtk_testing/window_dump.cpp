/*
 * Turns a shown window into indented text and compares such text with a stored file. DumpWindow
 * first inverts the window's registry into a map from widget to name. Describe then walks the
 * widget tree, calling itself for children through VisitChild, because GTK's container walk takes
 * a C callback. One Walk is shared by the whole recursion and collects the output and the names
 * already written, so that DumpWindow can end with those never reached. CompareWithFixture needs
 * only the finished text.
 */
#include "window_dump.h"

#include <gdk/gdkkeysyms.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace window_dump {
namespace {

// Derived types have to be asked before their bases: a radio button is also a check button, and
// both are buttons. A type not listed gives its GTK type name, so it shows up in the dump. in_list
// tells the text field of a list from an entry standing alone.
std::string Role(GtkWidget* widget, bool in_list) {
  if (GTK_IS_WINDOW(widget)) return "window";
  if (GTK_IS_FIXED(widget)) return "fixed-area";
  if (GTK_IS_FRAME(widget)) return "frame";
  if (GTK_IS_LABEL(widget)) return "label";
  if (GTK_IS_RADIO_BUTTON(widget)) return "radio";
  if (GTK_IS_CHECK_BUTTON(widget)) return "check";
  if (GTK_IS_BUTTON(widget)) return "button";
  if (GTK_IS_ENTRY(widget)) return in_list ? "list-entry" : "entry";
#if GTK_CHECK_VERSION(3, 0, 0)
  if (GTK_IS_COMBO_BOX(widget)) return "list";
#else
  if (GTK_IS_COMBO(widget)) return "list";
#endif
  return std::string("unknown:") + G_OBJECT_TYPE_NAME(widget);
}

// Null and empty text both give a pair of quotes.
std::string Quoted(const char* text) { return "\"" + std::string(text ? text : "") + "\""; }

// An empty result means a kind of widget that has no text here; a label with no text gives a pair
// of quotes instead.
std::string Text(GtkWidget* widget) {
  if (GTK_IS_WINDOW(widget)) return Quoted(gtk_window_get_title(GTK_WINDOW(widget)));
  if (GTK_IS_FRAME(widget)) return Quoted(gtk_frame_get_label(GTK_FRAME(widget)));
  if (GTK_IS_LABEL(widget)) return Quoted(gtk_label_get_text(GTK_LABEL(widget)));
  if (GTK_IS_BUTTON(widget)) {
    // The text as shown, without the mark of its access key.
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
    // gtk_button_get_label would still hold the underscore that marks the access key, so it serves
    // only for a button whose child is not a plain label.
    return Quoted(GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label))
                                      : gtk_button_get_label(GTK_BUTTON(widget)));
  }
  if (GTK_IS_ENTRY(widget)) return Quoted(gtk_entry_get_text(GTK_ENTRY(widget)));
  return {};
}

// The key that Alt presses for a label or a button, as GTK compares it; empty
// for none.
std::string AccessKey(GtkWidget* widget) {
  // A button's access key belongs to the label inside it. GTK_IS_LABEL is false for null, so a
  // button without a child gives an empty result.
  GtkWidget* label = GTK_IS_BUTTON(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : widget;
  if (!GTK_IS_LABEL(label)) return {};
  const guint key = gtk_label_get_mnemonic_keyval(GTK_LABEL(label));
  if (key == GDK_KEY_VoidSymbol) return {};
  return gdk_keyval_name(key);
}

std::vector<std::string> Items(GtkWidget* list) {
  std::vector<std::string> items;
#if GTK_CHECK_VERSION(3, 0, 0)
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(list));
  const int column = gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(list));
  GtkTreeIter iter;
  for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    gchar* text = nullptr;
    // Gives a newly allocated copy, freed below; an empty cell leaves null, which becomes an empty
    // item.
    gtk_tree_model_get(model, &iter, column, &text, -1);
    items.push_back(text ? text : "");
    g_free(text);
  }
#else
  // The GTK 2 combo keeps its rows as widgets, each with a label inside; a row holding something
  // else is shown as "?". Only the list nodes are ours to free, not the rows.
  GList* children = gtk_container_get_children(GTK_CONTAINER(GTK_COMBO(list)->list));
  for (GList* child = children; child != nullptr; child = child->next) {
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(child->data));
    items.push_back(GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "?");
  }
  g_list_free(children);
#endif
  return items;
}

// State of one dump. `names` maps each registered widget to its name, and `seen` goes by name: one
// that was never set reads as false.
struct Walk {
  GtkWidget* window;
  std::map<GtkWidget*, std::string> names;
  std::ostringstream out;
  std::map<std::string, bool> seen;
};

void Describe(Walk& walk, GtkWidget* widget, GtkWidget* area, bool in_list, int depth);

// The arguments of Describe packed behind the single pointer that a GTK callback gets. It may live
// on the caller's stack, since gtk_container_forall returns only after the last child.
struct ChildVisit {
  Walk* walk;
  GtkWidget* area;
  bool in_list;
  int depth;
};

void VisitChild(GtkWidget* child, gpointer data) {
  const ChildVisit& visit = *static_cast<ChildVisit*>(data);
  Describe(*visit.walk, child, visit.area, visit.in_list, visit.depth);
}

// Writes the widget if it is registered, then goes into its children. An unregistered container
// writes nothing and passes depth and area on unchanged, so its children appear directly under the
// nearest registered ancestor. At depth 2 a line is indented by 4 spaces, its tooltip and items by
// 6.
void Describe(Walk& walk, GtkWidget* widget, GtkWidget* area, bool in_list, int depth) {
  const auto named = walk.names.find(widget);
  const bool registered = named != walk.names.end();
  // GTK 3 lists reach their text field twice: as their child, and inside the
  // internal box that holds it next to the arrow.
  if (registered && walk.seen[named->second]) return;
  int child_depth = depth;
  GtkWidget* child_area = area;
  bool child_in_list = in_list;
  if (registered) {
    const std::string role = Role(widget, in_list);
    // Set before going into the children, so that a second route to the same widget finds it
    // already written.
    walk.seen[named->second] = true;
    walk.out << std::string(2 * depth, ' ') << named->second << ' ' << role;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    if (role == "window") {
      walk.out << ' ' << allocation.width << 'x' << allocation.height;
    } else if (role != "fixed-area" && role != "list-entry" && area != nullptr) {
      int x = 0, y = 0;
      // Measured from the enclosing fixed area and not from the parent, so unregistered containers
      // in between do not change the result.
      gtk_widget_translate_coordinates(widget, area, 0, 0, &x, &y);
      walk.out << ' ' << x << ',' << y << ' ' << allocation.width << 'x' << allocation.height;
    }
    const std::string text = Text(widget);
    if (!text.empty()) walk.out << ' ' << text;
    const std::string key = AccessKey(widget);
    if (!key.empty()) walk.out << " key=" << key;
    if (GTK_IS_LABEL(widget) && gtk_label_get_justify(GTK_LABEL(widget)) == GTK_JUSTIFY_RIGHT) {
      walk.out << " justify=right";
    }
    // A maximum of 0 means no limit and is left out.
    if (GTK_IS_ENTRY(widget) && gtk_entry_get_max_length(GTK_ENTRY(widget)) > 0) {
      walk.out << " max-length=" << gtk_entry_get_max_length(GTK_ENTRY(widget));
    }
    if (GTK_IS_ENTRY(widget) && !gtk_editable_get_editable(GTK_EDITABLE(widget))) {
      walk.out << " read-only";
    }
    walk.out << '\n';
    if (gchar* tooltip = gtk_widget_get_tooltip_text(widget)) {
      walk.out << std::string(2 * depth + 2, ' ') << "tooltip " << Quoted(tooltip) << '\n';
      g_free(tooltip);
    }
    if (role == "list") {
      for (const std::string& item : Items(widget)) {
        walk.out << std::string(2 * depth + 2, ' ') << "item " << Quoted(item.c_str()) << '\n';
      }
      child_in_list = true;
    }
    // From here on, positions count from this fixed area, also when it lies inside another.
    if (role == "fixed-area") child_area = widget;
    child_depth = depth + 1;
  }
  if (GTK_IS_CONTAINER(widget)) {
    ChildVisit visit{&walk, child_area, child_in_list, child_depth};
    // Unlike gtk_container_foreach, this visits internal children too, such as the parts a list is
    // built from.
    gtk_container_forall(GTK_CONTAINER(widget), VisitChild, &visit);
  }
}

}  // namespace

std::string DumpWindow(GtkWidget* window, const windows::WindowTable& table) {
  Walk walk;
  walk.window = window;
  std::vector<std::string> names;
  for (const windows::WidgetRow& row : table) {
    names.push_back(row.name);
    if (row.entry_name != nullptr) names.push_back(row.entry_name);
  }
  for (const std::string& name : names) {
    auto* widget = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), name.c_str()));
    // Names without a widget stay out of the map but remain in `names`, to be reported below. When
    // two names share one widget the later one wins, and the earlier is reported as missing.
    if (widget != nullptr) walk.names[widget] = name;
  }
  Describe(walk, window, nullptr, false, 0);
  for (const std::string& name : names) {
    if (!walk.seen[name]) walk.out << "missing from the window: " << name << '\n';
  }
  return walk.out.str();
}

std::string CompareWithFixture(const std::string& dump, const std::string& path) {
  // Being set is enough, even to an empty value. The result then counts as agreement.
  if (std::getenv("CFG_UPDATE_WINDOW_DUMPS") != nullptr) {
    std::ofstream(path, std::ios::binary) << dump;
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  std::ostringstream stored;
  stored << in.rdbuf();
  if (stored.str() == dump) return {};

  std::istringstream want(stored.str()), got(dump);
  std::string want_line, got_line;
  for (int line = 1;; ++line) {
    // Both sides are read in each round, even after one has ended, so the line number holds for
    // both.
    const bool more_want = static_cast<bool>(std::getline(want, want_line));
    const bool more_got = static_cast<bool>(std::getline(got, got_line));
    if (!more_want && !more_got) break;
    if (!more_want) want_line = "<end of file>";
    if (!more_got) got_line = "<end of window>";
    if (want_line != got_line) {
      return path + ":" + std::to_string(line) + ":\n  fixture: " + want_line +
             "\n  window:  " + got_line +
             "\n(when the change is intended: bash scripts/update_window_dumps.sh)";
    }
  }
  // Reached when the texts differ but their lines do not, as when only one of them ends in a
  // newline: "a\n" and "a" both read as the single line "a".
  return path + ": differs";
}

}  // namespace window_dump
