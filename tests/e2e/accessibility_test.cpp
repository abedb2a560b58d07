// The windows as a screen reader sees them, through AT-SPI on buses that the
// test starts itself: roles, names and label relations, descriptions, the
// default button, the accessible order and the Tab order, access keys, what
// a number field shows once left, and the message of a refused save.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "about_window_table.h"
#include "accessibility.h"
#include "cfg_driver.h"
#include "cfg_window_table.h"
#include "control_help.h"
#include "entry_text.h"
#include "files.h"
#include "key_table.h"
#include "program_run.h"
#include "window_checks.h"

namespace e2e {
namespace {

RunOptions AccessibleRun(std::vector<std::string> extra = {}) {
  RunOptions options;
  options.extra_environment = AccessibilityBus::Get().ProgramEnvironment();
  options.extra_environment.insert(options.extra_environment.end(), extra.begin(), extra.end());
  return options;
}

const Workspace& WithSettings(Workspace& workspace, const std::string& settings) {
  workspace.PutSettings(settings);
  return workspace;
}

// The configuration window at the default settings, on the test's own X
// session, seen through the accessibility buses.
struct AccessibleCfgWindow {
  XSession x;
  const CfgLayout& layout = CfgLayout::Get(x);
  Workspace workspace;
  ProgramRun run{WithSettings(workspace, SavedDefaults()), {"CFG"}, AccessibleRun()};
  CfgDriver window{x, run};
};

AccessibleTree TreeOf(ProgramRun& run, const std::string& title) {
  std::optional<AccessibleTree> tree = AccessibleTree::Of(run.pid(), title);
  if (!tree) throw std::runtime_error("the program's window is not on the accessibility bus");
  return std::move(*tree);
}

// The configuration window's widget whose box holds `extents` most closely:
// the one of the same box, else the smallest that contains it (a list for
// its text field).
std::string WidgetAt(const CfgLayout& layout, Point client, const Rect& extents) {
  const Rect in_client{extents.x - client.x, extents.y - client.y, extents.width, extents.height};
  std::string best;
  long best_area = -1;
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (!row.placed()) continue;
    const Rect box = layout.InClient(row.name);
    const bool same = box.x == in_client.x && box.y == in_client.y &&
                      box.width == in_client.width && box.height == in_client.height;
    if (same) return row.name;
    const long area = static_cast<long>(box.width) * box.height;
    if (box.Contains(in_client) && (best_area < 0 || area < best_area)) {
      best = row.name;
      best_area = area;
    }
  }
  return best;
}

// The node of `role` that sits in the box of `widget`.
std::optional<std::size_t> NodeOf(const AccessibleTree& tree, const CfgLayout& layout, Point client,
                                  const std::string& widget, const std::string& role) {
  for (std::size_t i = 0; i < tree.nodes().size(); ++i) {
    if (tree[i].role == role && tree[i].showing &&
        WidgetAt(layout, client, tree[i].extents) == widget) {
      return i;
    }
  }
  return std::nullopt;
}

bool Holds(const std::vector<std::size_t>& nodes, std::size_t node) {
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

void ExpectEveryFocusableControlNamed(const AccessibleTree& tree, std::size_t window) {
  for (std::size_t node : tree.Subtree(window)) {
    if (tree[node].focusable && tree[node].showing) {
      EXPECT_FALSE(tree[node].name.empty())
          << "unnamed " << tree[node].role << " [" << node << "]\n"
          << tree.Dump();
    }
  }
}

struct LabelledField {
  const char* label;
  const char* field;
  const char* role;
  const char* name = nullptr;  // of the field, where it is not the label's text
};

// The eleven fields and lists, each with the label beside it.
constexpr LabelledField kLabelledFields[] = {
    {"Width:", "edtXSize", "text"},
    {"Height:", "edtYSize", "text"},
    {"Quality:", "cmbQuality", "combo box"},
    {"Filtering:", "cmbFilter", "combo box"},
    {"HiRes Tex:", "cmbHiresTex", "combo box"},
    {"VRam size in MBytes (0..1024, 0=auto):", "edtMaxTex", "text"},
    {"FPS", "edtFPSlim", "text", "FPS limit manual, frames per second"},
    {"Offscreen Drawing:", "cmbOffscreen", "combo box"},
    {"Framebuffer textures:", "cmbFrameTex", "combo box"},
    {"Framebuffer access:", "cmbFrameAcc", "combo box"},
    {"Blending (0..255,-1=dot):", "edtScanBlend", "text"},
};

TEST(Accessibility, CfgWindowIsADialogWhoseControlsAreNamedByTheirLabels) {
  AccessibleCfgWindow cfg;
  auto& [x, layout, workspace, run, window] = cfg;
  const AccessibleTree tree = TreeOf(run, kCfgTitle);
  const std::size_t top = *tree.TopLevel(kCfgTitle);
  EXPECT_EQ(tree[top].role, "dialog");
  ExpectEveryFocusableControlNamed(tree, top);

  for (const LabelledField& pair : kLabelledFields) {
    SCOPED_TRACE(pair.field);
    const std::optional<std::size_t> field =
        NodeOf(tree, layout, window.Origin(), pair.field, pair.role);
    ASSERT_TRUE(field) << "no " << pair.role << " in the box of " << pair.field << "\n"
                       << tree.Dump();
    EXPECT_EQ(tree[*field].name, pair.name != nullptr ? pair.name : pair.label);
    ASSERT_EQ(tree[*field].labelled_by.size(), 1u) << tree.Dump();
    const std::size_t label = tree[*field].labelled_by[0];
    EXPECT_EQ(tree[label].role, "label");
    EXPECT_EQ(tree[label].name, pair.label);
    EXPECT_TRUE(Holds(tree[label].label_for, *field)) << tree.Dump();
  }
  window.ClickCancel();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
}

TEST(Accessibility, AboutWindowIsADialog) {
  XSession x;
  Workspace workspace;
  ProgramRun run(workspace, {"ABOUT"}, AccessibleRun());
  const Window client = WaitForWindow(x, run, kAboutTitle);
  const AccessibleTree tree = TreeOf(run, kAboutTitle);
  const std::size_t top = *tree.TopLevel(kAboutTitle);
  EXPECT_EQ(tree[top].role, "dialog");
  ExpectEveryFocusableControlNamed(tree, top);
  PressKeysIn(x, run, client, {XK_Escape});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
}

// The widget with the keyboard focus, once the program has handled the keys.
std::string FocusedWidget(CfgDriver& window, ProgramRun& run, const CfgLayout& layout) {
  window.Settle();
  const std::optional<Rect> focused = FocusedExtents(run.pid());
  if (!focused) return "(nothing)";
  return WidgetAt(layout, window.Origin(), *focused);
}

// The widget that has the focus once it has left `before`: GTK 2's bridge
// tells of a focus change from an idle handler, after the key itself.
std::string NextFocusedWidget(CfgDriver& window, ProgramRun& run, const CfgLayout& layout,
                              const std::string& before) {
  std::string now = FocusedWidget(window, run, layout);
  for (int attempt = 0; attempt < 40 && (now == before || now == "(nothing)"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    now = FocusedWidget(window, run, layout);
  }
  return now;
}

// The radio button that is on at the default settings: a radio group takes
// the focus only in the button that is on.
bool OnByDefault(const windows::WidgetRow& row) {
  for (const settings::SettingRow& setting : settings::kSettings) {
    if (setting.kind != settings::WidgetKind::kRadio) continue;
    if (row.name == std::string(setting.widget)) return setting.default_value >= 1;
    if (setting.other_widget != nullptr && row.name == std::string(setting.other_widget)) {
      return setting.default_value < 1;
    }
  }
  return true;
}

// The widgets under the fixed area `area` in reading order, a frame's own
// area right after the frame; with `labels`, the labels too, else only what
// Tab stops at.
void AppendReadingOrder(const windows::WindowTable& table, const char* area, bool labels,
                        std::vector<std::string>* order) {
  const std::vector<const windows::WidgetRow*> rows =
      labels ? windows::ReadingOrderOf(table, area) : windows::FocusOrder(table, area);
  for (const windows::WidgetRow* row : rows) {
    if (row->role == windows::Role::kFrame) {
      if (labels) order->push_back(row->name);
      for (const windows::WidgetRow& inner : table) {
        if (inner.role == windows::Role::kFixedArea && inner.parent == std::string(row->name)) {
          AppendReadingOrder(table, inner.name, labels, order);
        }
      }
      continue;
    }
    if (row->role == windows::Role::kRadio && !labels && !OnByDefault(*row)) continue;
    order->push_back(row->name);
  }
}

// The window's widgets in reading order, from its top fixed area.
std::vector<std::string> ReadingOrder(const windows::WindowTable& table, bool labels) {
  std::vector<std::string> order;
  for (const windows::WidgetRow& row : table) {
    if (row.role == windows::Role::kFixedArea && row.parent == std::string(table.window().name)) {
      AppendReadingOrder(table, row.name, labels, &order);
    }
  }
  return order;
}

// Within each frame top to bottom and left to right, the game fixes down
// one column and then the other; of the two radio buttons only the one that
// is on, as GTK does for a radio group.
TEST(Accessibility, TabFollowsReadingOrder) {
  const std::vector<std::string> expected = ReadingOrder(windows::kCfgWindow, false);
  AccessibleCfgWindow cfg;
  auto& [x, layout, workspace, run, window] = cfg;

  std::vector<std::string> visited{FocusedWidget(window, run, layout)};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    window.Press({XK_Tab});
    visited.push_back(NextFocusedWidget(window, run, layout, visited.back()));
  }
  std::vector<std::string> round = expected;
  round.push_back(expected.front());  // and round again
  EXPECT_EQ(visited, round) << "the widgets with the focus after 0, 1, 2, ... presses of Tab";
  window.Press({XK_Shift_L, XK_Tab});
  EXPECT_EQ(NextFocusedWidget(window, run, layout, visited.back()), expected.back());

  PressKeysIn(x, run, window.client(), {XK_Escape});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
}

// What AT-SPI calls the widget of a row.
const char* AccessibleRole(windows::Role role) {
  switch (role) {
    case windows::Role::kEntry:
      return "text";
    case windows::Role::kList:
      return "combo box";
    case windows::Role::kCheck:
      return "check box";
    case windows::Role::kRadio:
      return "radio button";
    case windows::Role::kButton:
      return "push button";
    default:
      return "";
  }
}

bool IsControl(windows::Role role) { return *AccessibleRole(role) != '\0'; }

// The nodes under `index`, each before its children.
void InTreeOrder(const AccessibleTree& tree, std::size_t index, std::vector<std::size_t>* out) {
  out->push_back(index);
  for (std::size_t child : tree[index].children) InTreeOrder(tree, child, out);
}

// Each control's description is the table's explanation of it, with its
// meaning, range, default and what it counts under; OK is the default button.
TEST(Accessibility, EveryControlExplainsItselfAndOkIsTheDefault) {
  AccessibleCfgWindow cfg;
  auto& [x, layout, workspace, run, window] = cfg;
  const AccessibleTree tree = TreeOf(run, kCfgTitle);
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (!IsControl(row.role)) continue;
    SCOPED_TRACE(row.name);
    const std::optional<std::size_t> node =
        NodeOf(tree, layout, window.Origin(), row.name, AccessibleRole(row.role));
    ASSERT_TRUE(node) << tree.Dump();
    const std::string explanation = windows::Explanation(windows::kCfgWindow, row.name);
    EXPECT_FALSE(explanation.empty());
    EXPECT_EQ(tree[*node].description, explanation);
    EXPECT_EQ(tree[*node].is_default, row.name == std::string(windows::kCfgWindow.accept_button));
  }
  window.ClickCancel();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);

  ProgramRun about(workspace, {"ABOUT"}, AccessibleRun());
  const Window client = WaitForWindow(x, about, kAboutTitle);
  const AccessibleTree about_tree = TreeOf(about, kAboutTitle);
  std::optional<std::size_t> ok;
  for (std::size_t node : about_tree.Subtree(*about_tree.TopLevel(kAboutTitle))) {
    if (about_tree[node].role == "push button") ok = node;
  }
  ASSERT_TRUE(ok) << about_tree.Dump();
  EXPECT_EQ(about_tree[*ok].description, windows::Explanation(windows::kAboutWindow, "bntAClose"));
  EXPECT_TRUE(about_tree[*ok].is_default) << about_tree.Dump();
  PressKeysIn(x, about, client, {XK_Escape});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(about));
}

// A screen reader's review of the window meets frames, labels and controls in
// reading order, whatever order the window was built in.
TEST(Accessibility, AccessibleOrderFollowsReadingOrder) {
  AccessibleCfgWindow cfg;
  auto& [x, layout, workspace, run, window] = cfg;
  const AccessibleTree tree = TreeOf(run, kCfgTitle);
  std::vector<std::size_t> nodes;
  InTreeOrder(tree, *tree.TopLevel(kCfgTitle), &nodes);
  // A list's parts, a frame's title and area sit in the box of their
  // widget, which counts where it is first met.
  std::vector<std::string> met;
  for (std::size_t node : nodes) {
    if (!tree[node].showing) continue;
    const std::string widget = WidgetAt(layout, window.Origin(), tree[node].extents);
    if (!widget.empty() && std::find(met.begin(), met.end(), widget) == met.end()) {
      met.push_back(widget);
    }
  }
  EXPECT_EQ(met, ReadingOrder(windows::kCfgWindow, true)) << tree.Dump();
  window.ClickCancel();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));

  ProgramRun about(workspace, {"ABOUT"}, AccessibleRun());
  const Window client = WaitForWindow(x, about, kAboutTitle);
  const AccessibleTree about_tree = TreeOf(about, kAboutTitle);
  std::vector<std::size_t> about_nodes;
  InTreeOrder(about_tree, *about_tree.TopLevel(kAboutTitle), &about_nodes);
  std::vector<std::string> read;
  for (std::size_t node : about_nodes) {
    const std::string& role = about_tree[node].role;
    if (role == "label" || role == "push button") read.push_back(about_tree[node].name);
  }
  std::vector<std::string> expected;
  for (const windows::WidgetRow* row : windows::ReadingOrderOf(windows::kAboutWindow, "fixed8")) {
    expected.push_back(row->text);
  }
  EXPECT_EQ(read, expected) << about_tree.Dump();
  PressKeysIn(x, about, client, {XK_Escape});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(about));
}

KeySym KeyOf(char key) {
  const char name[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(key))), '\0'};
  return XStringToKeysym(name);
}

// The mnemonic part of an AT-SPI key binding ("<Alt>w", or "<Alt>w;;" with
// the other bindings after it), in lower case.
std::string Mnemonic(const std::string& binding) {
  std::string mnemonic = binding.substr(0, binding.find(';'));
  for (char& c : mnemonic) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return mnemonic;
}

// Alt with a label's key moves the focus to its field; with a check box's
// key it ticks or clears the box, and OK's key saves what the keys made.
// No two controls tell a screen reader the same key.
TEST(Accessibility, AccessKeysMoveTheFocusOrPressTheControl) {
  AccessibleCfgWindow cfg;
  auto& [x, layout, workspace, run, window] = cfg;
  std::string expected = SavedDefaults();

  const AccessibleTree before = TreeOf(run, kCfgTitle);
  std::map<std::string, std::string> bound;  // mnemonic -> node
  for (std::size_t node : before.Subtree(*before.TopLevel(kCfgTitle))) {
    if (before[node].key_binding.empty() || !before[node].showing) continue;
    const std::string mnemonic = Mnemonic(before[node].key_binding);
    if (mnemonic.empty()) continue;
    const std::string widget = WidgetAt(layout, window.Origin(), before[node].extents);
    const auto [place, fresh] = bound.emplace(mnemonic, widget);
    EXPECT_TRUE(fresh || place->second == widget)
        << mnemonic << " names both " << place->second << " and " << widget << "\n"
        << before.Dump();
  }

  // And each control tells its own key: a field its label's.
  std::map<std::string, std::string> key_of;  // widget -> mnemonic
  for (const auto& [mnemonic, widget] : bound) key_of.emplace(widget, mnemonic);
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.access_key == 0) continue;
    const std::string target = row.label_for != nullptr ? row.label_for : row.name;
    const std::string key(1, static_cast<char>(std::tolower(row.access_key)));
    EXPECT_EQ(key_of[target], "<alt>" + key) << target << "\n" << before.Dump();
  }

  std::string focus = FocusedWidget(window, run, layout);
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.access_key == 0 || row.role == windows::Role::kButton) continue;
    SCOPED_TRACE(std::string(row.name) + " Alt+" + row.access_key);
    window.Press({XK_Alt_L, KeyOf(row.access_key)});
    const std::string target = row.label_for != nullptr ? row.label_for : row.name;
    focus = NextFocusedWidget(window, run, layout, focus == target ? "" : focus);
    EXPECT_EQ(focus, target);
    if (row.role != windows::Role::kCheck) continue;
    const settings::SettingRow* setting = settings::SettingOfWidget(row.name);
    ASSERT_NE(setting, nullptr);
    expected =
        testkit::WithEntryValue(expected, setting->name(), setting->default_value >= 1 ? "0" : "1");
  }
  const AccessibleTree after = TreeOf(run, kCfgTitle);
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.access_key == 0 || row.role != windows::Role::kCheck) continue;
    const std::optional<std::size_t> node =
        NodeOf(after, layout, window.Origin(), row.name, "check box");
    ASSERT_TRUE(node) << row.name << "\n" << after.Dump();
    EXPECT_EQ(after[*node].checked, settings::SettingOfWidget(row.name)->default_value < 1)
        << row.name;
  }
  // The program ends at once, with nothing left to settle.
  PressKeysIn(x, run, window.client(),
              {XK_Alt_L, KeyOf(windows::kCfgWindow.Find("btnSave")->access_key)});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Settings(), expected);
}

// Cancel's key and the About window's OK key close the window; Cancel's
// writes nothing.
TEST(Accessibility, AccessKeysOfTheClosingButtons) {
  struct Case {
    const char* mode;
    const char* title;
    const windows::WindowTable& table;
    const char* button;
  };
  const Case cases[] = {
      {"CFG", kCfgTitle, windows::kCfgWindow, "btnCancel"},
      {"ABOUT", kAboutTitle, windows::kAboutWindow, "bntAClose"},
  };
  XSession x;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Workspace workspace;
    workspace.PutSettings("hand-written\n");
    ProgramRun run(workspace, {c.mode}, AccessibleRun());
    const Window client = WaitForWindow(x, run, c.title);
    Settle(x, run, client);
    PressKeysIn(x, run, client, {XK_Alt_L, KeyOf(c.table.Find(c.button)->access_key)});
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
    ExpectQuiet(run);
    EXPECT_EQ(workspace.Settings(), "hand-written\n");
  }
}

// Leaving a number field shows the number that OK then saves; a letter never
// reaches it.
TEST(Accessibility, NumberFieldsShowTheNumberTheyWillSave) {
  struct Edit {
    const char* field;
    const char* typed;
    const char* shown;
    const char* entry;  // in the file
  };
  const Edit edits[] = {
      {"edtXSize", "12abc", "12", "ResX"},       {"edtYSize", "", "10", "ResY"},
      {"edtMaxTex", "5000", "1024", "VRamSize"}, {"edtScanBlend", "-7", "-1", "ScanLinesBlend"},
      {"edtFPSlim", "x", "200", "FrameRate"},
  };
  AccessibleCfgWindow cfg;
  auto& [x, layout, workspace, run, window] = cfg;
  std::string expected = SavedDefaults();
  for (const Edit& edit : edits) {
    window.Retype(edit.field, edit.typed);
    if (*edit.typed == '\0') window.Press({XK_BackSpace});
    // Tab leaves the field.
    window.Press({XK_Tab});
    expected = testkit::WithEntryValue(expected, edit.entry, edit.shown);
  }
  const AccessibleTree tree = TreeOf(run, kCfgTitle);
  for (const Edit& edit : edits) {
    const std::optional<std::size_t> node =
        NodeOf(tree, layout, window.Origin(), edit.field, "text");
    ASSERT_TRUE(node) << edit.field << "\n" << tree.Dump();
    EXPECT_EQ(tree[*node].text, edit.shown) << edit.field << " after " << edit.typed;
  }
  PressKeysIn(x, run, window.client(), {XK_Return});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Settings(), expected);
}

// The message of a refused save keeps the toolkit's own look: the window's
// layout style does not reach it.
TEST(Accessibility, MessageOfARefusedSaveHasAFullSizeButton) {
  XSession x;
  Workspace workspace;
  ASSERT_EQ(::mkfifo(workspace.settings_path().c_str(), 0644), 0);
  ProgramRun run(workspace, {"CFG"}, AccessibleRun());
  CfgDriver window(x, run);
  PressKeysIn(x, run, window.client(), {XK_Return});
  const Window dialog = WaitForNewWindow(x, run, {window.client()});
  Settle(x, run, dialog);

  const AccessibleTree tree = TreeOf(run, kCfgTitle);
  std::optional<std::size_t> button;
  for (std::size_t top : tree[0].children) {
    if (tree[top].role != "alert") continue;
    for (std::size_t node : tree.Subtree(top)) {
      if (tree[node].role == "push button" && tree[node].name == "OK") button = node;
    }
  }
  ASSERT_TRUE(button) << "no OK button in a message\n" << tree.Dump();
  // A plain message dialog's button is about 34 pixels high under GTK 3's
  // Adwaita, and 30 under GTK 2.
  EXPECT_GE(tree[*button].extents.height, kGtk3 ? 30 : 24) << tree.Dump();

  PressKeysIn(x, run, dialog, {XK_Escape});
  WaitForWindowGone(x, run, dialog);
  PressKeysIn(x, run, window.client(), {XK_Escape});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
}

}  // namespace
}  // namespace e2e
