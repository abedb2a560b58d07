// Every style node that the program can show (its two windows, each list's
// pop-up, an entry's context menu, the refused-save message) is one that the
// built-in cut of the Adwaita sheet was made for: a node name, class or name
// missing from the node list would let the cut drop a rule that draws it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "about_window.h"
#include "cfg_window.h"
#include "css_subset.h"
#include "gtk_testing.h"

namespace {

css_subset::Vocabulary ShownNodes() {
  std::ifstream in(CFG_SHOWN_NODES_FILE);
  std::ostringstream text;
  text << in.rdbuf();
  return css_subset::ParseVocabulary(text.str());
}

// The nodes of every top-level now, one "name#id.class" each, as GTK prints
// them (states after a ':', a node not drawn in brackets).
std::set<std::string> NodesOfTopLevels() {
  std::set<std::string> nodes;
  GList* windows = gtk_window_list_toplevels();
  for (GList* each = windows; each != nullptr; each = each->next) {
    if (!gtk_widget_get_visible(GTK_WIDGET(each->data))) continue;
    char* dump = gtk_style_context_to_string(gtk_widget_get_style_context(GTK_WIDGET(each->data)),
                                             GTK_STYLE_CONTEXT_PRINT_RECURSE);
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
      const size_t start = line.find_first_not_of(" [");
      if (start == std::string::npos) continue;
      nodes.insert(line.substr(start, line.find_first_of(":]", start) - start));
    }
    g_free(dump);
  }
  g_list_free(windows);
  return nodes;
}

void ForEachWidget(GtkWidget* widget, const std::function<void(GtkWidget*)>& visit) {
  visit(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* each = children; each != nullptr; each = each->next)
    ForEachWidget(GTK_WIDGET(each->data), visit);
  g_list_free(children);
}

void RunFor(int milliseconds) {
  bool done = false;
  g_timeout_add(
      milliseconds,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &done);
  while (!done) gtk_main_iteration();
}

// What the nodes shown now have that the node list lacks, with the moment.
void Collect(const css_subset::Vocabulary& shown, const char* moment,
             std::set<std::string>& uncovered) {
  for (const std::string& node : NodesOfTopLevels())
    if (!css_subset::SelectorCanMatch(node, shown)) uncovered.insert(node + "   (" + moment + ")");
}

// The windows are built as main builds them and only hidden at the end: their
// destroy handlers end the process.  Opening pop-ups without a click makes
// the toolkit warn, which is why the window fixture, which fails on any
// message, is not used.
TEST(ThemeNodesTest, EverySurfaceHasOnlyListedNodes) {
  const css_subset::Vocabulary shown = ShownNodes();
  std::set<std::string> uncovered;
  GtkWidget* window = create_CfgWnd();
  ASSERT_TRUE(gtk_testing::ShowAndWait(window));
  RunFor(50);
  Collect(shown, "configuration window", uncovered);

  std::vector<GtkWidget*> lists, entries;
  ForEachWidget(window, [&](GtkWidget* widget) {
    if (GTK_IS_COMBO_BOX(widget)) lists.push_back(widget);
    if (GTK_IS_ENTRY(widget)) entries.push_back(widget);
  });
  ASSERT_FALSE(lists.empty());
  for (GtkWidget* list : lists) {
    gtk_combo_box_popup(GTK_COMBO_BOX(list));
    RunFor(50);
    Collect(shown, gtk_widget_get_name(list), uncovered);
    gtk_combo_box_popdown(GTK_COMBO_BOX(list));
    RunFor(20);
  }
  ASSERT_FALSE(entries.empty());
  for (GtkWidget* entry : entries) {
    gboolean handled = FALSE;
    g_signal_emit_by_name(entry, "popup-menu", &handled);
    RunFor(50);
    Collect(shown, "entry's context menu", uncovered);
    GList* windows = gtk_window_list_toplevels();
    for (GList* each = windows; each != nullptr; each = each->next) {
      GtkWidget* child = gtk_bin_get_child(GTK_BIN(each->data));
      if (GTK_IS_MENU(child)) gtk_menu_popdown(GTK_MENU(child));
    }
    g_list_free(windows);
    RunFor(20);
  }

  // As the window shows a save that was refused.
  GtkWidget* message =
      gtk_message_dialog_new(GTK_WINDOW(window), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                             GTK_BUTTONS_OK, "%s", "The settings were not saved.");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", "Reason.");
  ASSERT_TRUE(gtk_testing::ShowAndWait(message));
  Collect(shown, "refused-save message", uncovered);
  gtk_widget_destroy(message);

  GtkWidget* about = create_AboutWnd();
  ASSERT_TRUE(gtk_testing::ShowAndWait(about));
  Collect(shown, "About window", uncovered);
  gtk_widget_hide(about);
  gtk_widget_hide(window);

  std::string report;
  for (const std::string& node : uncovered) report += node + "\n";
  EXPECT_TRUE(uncovered.empty()) << "nodes missing from the node list:\n" << report;
}

}  // namespace

int main(int argc, char** argv) { return gtk_testing::RunTestsOnDisplay(argc, argv); }
