// The windows as a screen reader sees them, through AT-SPI on buses that the
// test starts itself: roles, names and label relations, the Tab order, what
// a number field shows once left, and the message of a refused save.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "accessibility.h"
#include "cfg_driver.h"
#include "cfg_window_table.h"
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
  XSession x;
  const CfgLayout& layout = CfgLayout::Get(x);
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  ProgramRun run(workspace, {"CFG"}, AccessibleRun());
  CfgDriver window(x, run);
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

// Within each frame top to bottom and left to right, the game fixes down
// one column and then the other; of the two radio buttons only the one that
// is on, as GTK does for a radio group.
TEST(Accessibility, TabFollowsReadingOrder) {
  const std::vector<std::string> expected = {
      "edtXSize",     "chkFullScreen", "edtYSize",    "chkDither",    "chkKeepRatio",
      "cmbQuality",   "cmbFilter",     "cmbHiresTex", "edtMaxTex",    "chkShowFPS",
      "chkFPSLimit",  "chkFPSSkip",    "rdbLimAuto",  "edtFPSlim",    "cmbOffscreen",
      "cmbFrameTex",  "cmbFrameAcc",   "chkMaskBit",  "chkOpaque",    "chkABlend",
      "chkScanlines", "edtScanBlend",  "chkFastMdec", "chk15bitMdec", "chkLinemode",
      "chkAntiA",     "chkExtensions", "chkBlur",     "chkGameFixes", "chkFix0",
      "chkFix1",      "chkFix2",       "chkFix3",     "chkFix4",      "chkFix5",
      "chkFix6",      "chkFix7",       "chkFix8",     "chkFix9",      "chkFix10",
      "chkFix11",     "chkFix12",      "chkFix13",    "chkFix14",     "chkFix15",
      "chkFix16",     "chkFix17",      "btnSave",     "btnCancel",
  };
  XSession x;
  const CfgLayout& layout = CfgLayout::Get(x);
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  ProgramRun run(workspace, {"CFG"}, AccessibleRun());
  CfgDriver window(x, run);

  std::vector<std::string> visited{FocusedWidget(window, run, layout)};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    window.Press({XK_Tab});
    visited.push_back(NextFocusedWidget(window, run, layout, visited.back()));
  }
  std::vector<std::string> round = expected;
  round.push_back(expected.front());  // and round again
  for (std::size_t i = 0; i < round.size(); ++i) {
    EXPECT_EQ(visited[i], round[i]) << "after " << i << " presses of Tab";
  }
  window.Press({XK_Shift_L, XK_Tab});
  EXPECT_EQ(NextFocusedWidget(window, run, layout, visited.back()), expected.back());

  PressKeysIn(x, run, window.client(), {XK_Escape});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
}

// Leaving a number field shows the number that OK then saves.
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
      {"edtFPSlim", "x", "0", "FrameRate"},
  };
  XSession x;
  const CfgLayout& layout = CfgLayout::Get(x);
  Workspace workspace;
  std::string expected = SavedDefaults();
  workspace.PutSettings(expected);
  ProgramRun run(workspace, {"CFG"}, AccessibleRun());
  CfgDriver window(x, run);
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
