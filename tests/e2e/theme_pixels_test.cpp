// The built-in cut of Adwaita draws every surface of the GTK 3 program as
// GTK's whole sheet does, pixel for pixel: each window, each list's pop-up,
// an entry's context menu, the refused-save message and the focus rings, at
// both screen scales.  GTK_THEME=Adwaita names the same theme and so takes
// GTK's own path; each run's debug line says which one it took.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cfg_driver.h"
#include "cfg_window_table.h"
#include "front_end.h"
#include "private_display.h"

// After gtest, whose names Xlib's macros (None) would break.
#include <X11/extensions/XTest.h>
#include "program_run.h"

namespace e2e {
namespace {

enum class Surface {
  kCfgWindow,
  kFocusRings,
  kAboutWindow,
  kListPopup,
  kEntryMenu,
  kRefusedSave,
  kTooltip
};

struct PixelCase {
  const char* label;
  Surface surface;
  int scale;                     // GDK_SCALE
  const char* widget = nullptr;  // the list or entry
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.label; }

// The window's pixels once they have stayed the same for longer than the
// theme's transitions (200 ms), which a loaded machine may draw late.
struct Shot {
  int width = 0;
  std::vector<unsigned long> pixels;
};

// Asks the program to draw all of `window` again, as the X server does when a
// window above it goes: what a partial redraw left behind (the focus ring's
// top line at scale 2 goes or stays by the timing alone) is then drawn anew.
void ExposeAll(XSession& x, Window window) {
  XClearArea(x.display(), window, 0, 0, 0, 0, True);
  for (Window child : x.Children(window)) ExposeAll(x, child);
}

Shot SteadyPixels(XSession& x, Window window) {
  ExposeAll(x, window);
  x.Sync();
  const Rect rect = x.ScreenGeometry(window);
  return {rect.width, x.SteadyPixels(window, {0, 0, rect.width, rect.height})};
}

constexpr char kBuiltIn[] = "theme: the built-in cut of Adwaita";

// Puts the user's GTK 3 settings.ini into the workspace's home.
void PutUserSettings(const Workspace& workspace, const std::string& text) {
  const std::filesystem::path dir = std::filesystem::path(workspace.home_dir()) / ".config/gtk-3.0";
  std::filesystem::create_directories(dir);
  testkit::PutFile((dir / "settings.ini").string(), text);
}

// Whether the run's debug line says that the cut was used.  GLib writes
// debug messages to the standard output.
bool UsedTheCut(const ProgramRun& run) { return run.Stdout().find(kBuiltIn) != std::string::npos; }

// The pixels of the windows that show the surface, in one run.
// Both runs of a case share the workspace: the refused save's message names
// its folder, whose length would change the message's size.
std::vector<Shot> Shoot(const PixelCase& c, bool built_in, const Workspace& workspace) {
  XSession x;
  if (c.surface == Surface::kRefusedSave) {
    // OK cannot replace a pipe.
    if (!std::filesystem::is_fifo(workspace.settings_path())) {
      EXPECT_EQ(::mkfifo(workspace.settings_path().c_str(), 0644), 0);
    }
  } else {
    workspace.PutSettings(SavedDefaults());
  }
  // A blinking cursor would differ from run to run; a setting other than the
  // theme leaves the cut in use.
  PutUserSettings(workspace, "[Settings]\ngtk-cursor-blink = false\n");
  RunOptions options;
  options.extra_environment = {"G_MESSAGES_DEBUG=all"};
  if (c.scale != 1) options.extra_environment.push_back("GDK_SCALE=" + std::to_string(c.scale));
  if (!built_in) options.extra_environment.push_back("GTK_THEME=Adwaita");
  const bool about = c.surface == Surface::kAboutWindow;
  ProgramRun run(workspace, {about ? "ABOUT" : "CFG"}, options);

  std::vector<Window> windows;
  if (about) {
    windows.push_back(WaitForWindow(x, run, kAboutTitle));
    Settle(x, run, windows[0]);
  } else {
    CfgDriver window(x, run, c.scale);
    windows.push_back(window.client());
    switch (c.surface) {
      case Surface::kFocusRings:
        // A ring shows once the keyboard moves the focus: from the first
        // field to a check button.
        window.Press({XK_Tab});
        break;
      case Surface::kListPopup:
        ClickIn(x, run, window.client(),
                CfgLayout::Get(x).Arrow(window.Origin(), c.widget, c.scale));
        window.Settle();
        windows.push_back(WaitForPopup(x, run));
        break;
      case Surface::kEntryMenu:
        window.Click(c.widget);
        window.Press({XK_Shift_L, XK_F10});
        windows.push_back(WaitForPopup(x, run));
        break;
      case Surface::kTooltip: {
        // The pointer rests on the control as a user's does.
        const Point where = window.Centre(c.widget);
        XTestFakeMotionEvent(x.display(), -1, where.x, where.y, 0);
        x.Sync();
        Window tooltip = None;
        PollUntil(
            run.child(),
            [&] {
              for (Window each : x.VisibleWindowsOf(run.pid()))
                if (x.OverrideRedirect(each)) tooltip = each;
              return tooltip != None;
            },
            std::chrono::seconds(3));
        // A control without a tooltip has nothing more to show.
        if (tooltip == None) return {};
        windows.push_back(tooltip);
        break;
      }
      case Surface::kRefusedSave:
        window.ClickOk();
        windows.push_back(WaitForNewWindow(x, run, {window.client()}));
        Settle(x, run, windows.back());
        break;
      default:
        break;
    }
  }
  if (c.surface != Surface::kTooltip) {
    // The pointer leaves the window, so that no control's tooltip, which the
    // clicks above may have called up after its delay, lies over what is
    // compared.
    x.MovePointerAway();
  }
  std::vector<Shot> shots;
  for (Window each : windows) shots.push_back(SteadyPixels(x, each));
  EXPECT_EQ(UsedTheCut(run), built_in)
      << (built_in ? "the cut was not used" : "GTK_THEME did not take GTK's own path") << "\n"
      << run.Stdout();
  return shots;
}

class ThemeCut : public ::testing::TestWithParam<PixelCase> {};

TEST_P(ThemeCut, DrawsAsTheWholeSheet) {
  const Workspace workspace;
  const std::vector<Shot> cut = Shoot(GetParam(), true, workspace);
  if (cut.empty()) GTEST_SKIP() << "the control shows no tooltip";
  const std::vector<Shot> whole = Shoot(GetParam(), false, workspace);
  ASSERT_EQ(cut.size(), whole.size());
  for (size_t window = 0; window < cut.size(); ++window) {
    const Shot& a = cut[window];
    const Shot& b = whole[window];
    ASSERT_EQ(a.width, b.width) << "window " << window;
    ASSERT_EQ(a.pixels.size(), b.pixels.size()) << "window " << window;
    // Where they differ, for the report.
    size_t differing = 0;
    int left = a.width, top = -1, right = -1, bottom = -1;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
      if (a.pixels[i] == b.pixels[i]) continue;
      ++differing;
      const int x = static_cast<int>(i) % a.width, y = static_cast<int>(i) / a.width;
      left = std::min(left, x);
      right = std::max(right, x);
      if (top < 0) top = y;
      bottom = y;
    }
    EXPECT_EQ(differing, 0u) << "pixels that differ in window " << window << ", between " << left
                             << "," << top << " and " << right << "," << bottom;
  }
}

std::vector<PixelCase> Cases() {
  std::vector<PixelCase> cases;
  for (int scale : {1, 2}) {
    const bool big = scale == 2;
    cases.push_back({big ? "cfg_window_scale2" : "cfg_window", Surface::kCfgWindow, scale});
    cases.push_back({big ? "focus_rings_scale2" : "focus_rings", Surface::kFocusRings, scale});
    cases.push_back({big ? "about_window_scale2" : "about_window", Surface::kAboutWindow, scale});
    cases.push_back({big ? "refused_save_scale2" : "refused_save", Surface::kRefusedSave, scale});
    cases.push_back(
        {big ? "entry_menu_scale2" : "entry_menu", Surface::kEntryMenu, scale, "edtXSize"});
    cases.push_back(
        {big ? "tooltip_scale2" : "tooltip", Surface::kTooltip, scale, "chkFullScreen"});
    for (const windows::WidgetRow& row : windows::kCfgRows)
      if (row.role == windows::Role::kList)
        cases.push_back({row.name, Surface::kListPopup, scale, row.name});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, ThemeCut, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                           std::string name = info.param.label;
                           if (info.param.surface == Surface::kListPopup)
                             name += info.param.scale == 2 ? "_scale2" : "";
                           return name;
                         });

// Wherever the user names a theme, even Adwaita itself, GTK loads it its own
// way: the cut is only for what GTK would load unasked.
struct ChoiceCase {
  const char* label;
  const char* user_settings;  // the user's settings.ini; null for none
  const char* environment;    // one more variable; null for none
  bool built_in;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.label; }

class ThemeChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ThemeChoice, UsesTheCutOnlyForAdwaitaNamedNowhere) {
  const ChoiceCase& c = GetParam();
  XSession x;
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  if (c.user_settings != nullptr) PutUserSettings(workspace, c.user_settings);
  RunOptions options;
  options.extra_environment = {"G_MESSAGES_DEBUG=all"};
  if (c.environment != nullptr) options.extra_environment.push_back(c.environment);
  ProgramRun run(workspace, {"CFG"}, options);
  WaitForWindow(x, run, kCfgTitle);
  EXPECT_EQ(UsedTheCut(run), c.built_in) << run.Stdout();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThemeChoice,
    ::testing::Values(
        ChoiceCase{"nothing_named", nullptr, nullptr, true},
        ChoiceCase{"other_settings", "[Settings]\ngtk-font-name = Sans 10\n", nullptr, true},
        ChoiceCase{"theme_in_another_group", "[Other]\ngtk-theme-name = Greybird\n", nullptr, true},
        ChoiceCase{"adwaita_in_settings", "[Settings]\ngtk-theme-name = Adwaita\n", nullptr, false},
        ChoiceCase{"other_theme_in_settings", "[Settings]\ngtk-theme-name = Greybird\n", nullptr,
                   false},
        ChoiceCase{"dark_preference", "[Settings]\ngtk-application-prefer-dark-theme = 0\n",
                   nullptr, false},
        ChoiceCase{"unreadable_settings", "[Settings\ngtk-font-name = Sans 10\n", nullptr, false},
        ChoiceCase{"dark_variant", nullptr, "GTK_THEME=Adwaita:dark", false},
        ChoiceCase{"other_theme", nullptr, "GTK_THEME=HighContrast", false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.label; });

// A desktop's settings manager names the theme over XSETTINGS; GTK then loads
// it its own way.  On a display of the test's own, since the manager's
// settings reach every program on its display.
struct DisplaySettingsCase {
  const char* label;
  const char* settings;  // xsettingsd's configuration
  bool built_in;
};

void PrintTo(const DisplaySettingsCase& c, std::ostream* os) { *os << c.label; }

class DisplaySettings : public ::testing::TestWithParam<DisplaySettingsCase> {};

TEST_P(DisplaySettings, NamingAThemeKeepsGtksOwnPath) {
  const DisplaySettingsCase& c = GetParam();
  gtk_testing::PrivateDisplay display("", true);
  ASSERT_FALSE(display.name().empty());
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  const std::string config = workspace.home_dir() + "/xsettingsd.conf";
  testkit::PutFile(config, c.settings);
  SpawnOptions spawn;
  spawn.arguments = {"-c", config};
  spawn.directory = workspace.home_dir();
  spawn.stdout_path = workspace.home_dir() + "/xsettingsd.out";
  spawn.stderr_path = workspace.home_dir() + "/xsettingsd.err";
  spawn.extra_environment = display.Environment();
  ChildProcess manager("/usr/bin/xsettingsd", spawn);

  XSession x(display.name());
  const Atom selection = x.AtomNamed("_XSETTINGS_S0");
  ASSERT_TRUE(PollUntil(manager, [&] {
    return XGetSelectionOwner(x.display(), selection) != None;
  })) << "the settings manager did not start";

  RunOptions options;
  options.extra_environment = display.Environment();
  options.extra_environment.push_back("G_MESSAGES_DEBUG=all");
  ProgramRun run(workspace, {"CFG"}, options);
  WaitForWindow(x, run, kCfgTitle);
  EXPECT_EQ(UsedTheCut(run), c.built_in) << run.Stdout();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySettings,
    ::testing::Values(DisplaySettingsCase{"theme_named", "Net/ThemeName \"Adwaita\"\n", false},
                      DisplaySettingsCase{"other_settings", "Net/CursorBlink 0\n", true}),
    [](const ::testing::TestParamInfo<DisplaySettingsCase>& info) { return info.param.label; });

}  // namespace
}  // namespace e2e
