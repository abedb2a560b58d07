// The two GTK 3 windows laid out under each theme, screen scale, text scale
// and user style sheet: every widget at its table position with its table
// size, both grown by the text scale, and every text within its widget.  Each
// case runs in a fresh process, since the theme, the scales and the user's
// configuration directory are read once at start-up.  A text scale comes from
// Xft.dpi on an X server of the case's own, as an X desktop sets it, or from
// GDK_DPI_SCALE.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "about_window.h"
#include "about_window_table.h"
#include "cfg_window.h"
#include "cfg_window_table.h"
#include "gtk3_test_support.h"
#include "gtk_testing.h"
#include "private_display.h"
#include "screen_fit.h"
#include "session.h"
#include "text_scale.h"
#include "toolkit.h"

namespace {

namespace fs = std::filesystem;

constexpr char kProbeArgument[] = "--layout-probe";
// Tells the probe the text scale that its windows must have.
constexpr char kTextScaleVariable[] = "CFG_EXPECTED_TEXT_SCALE";

// A user style sheet and settings that would make every widget taller and its
// text larger than the table allows.
constexpr char kHostileCss[] =
    "entry { min-height: 32px; }\n"
    "button { min-height: 30px; }\n"
    "checkbutton, radiobutton { min-height: 28px; }\n"
    "* { font-size: 13px; }\n"
    "label { font: 16px Serif; }\n";
constexpr char kHostileSettings[] =
    "[Settings]\n"
    "gtk-font-name = Serif 14\n";

struct LayoutCase {
  const char* theme;  // GTK_THEME: name, with ":dark" for the dark variant
  int scale;          // GDK_SCALE
  bool hostile_user_css;
  double text_scale = 1;  // what the windows must grow by
  // Xft.dpi on a private X server; 0 for the test command's display, which
  // has none
  int xft_dpi = 0;
  const char* dpi_scale = nullptr;  // GDK_DPI_SCALE
};

constexpr const char* kThemes[] = {
    "Adwaita", "Adwaita:dark", "HighContrast", "HighContrastInverse", "Greybird", "Breeze", "Arc"};

std::vector<LayoutCase> AllCases() {
  std::vector<LayoutCase> cases;
  for (const char* theme : kThemes) {
    for (int scale : {1, 2}) {
      for (bool hostile : {false, true}) cases.push_back({theme, scale, hostile});
    }
    for (double text_scale : {1.25, 1.5, 2.0}) {
      for (bool hostile : {false, true}) {
        const int dpi = static_cast<int>(96 * text_scale);
        cases.push_back({theme, 1, hostile, text_scale, dpi});
      }
    }
  }
  // GDK_DPI_SCALE multiplies the resolution.
  cases.push_back({"Adwaita", 1, false, 1.5, 0, "1.5"});
  cases.push_back({"Adwaita", 1, false, 2, 96, "2"});
  // On top of GDK_SCALE, where the desktop's part is the usual size.
  cases.push_back({"Adwaita", 2, false, 1.5, 0, "1.5"});
  // An X desktop at a window scale of 2 reports twice the resolution for text
  // of the usual size: that is text scale 1, not 2 on top of the scale.
  cases.push_back({"Adwaita", 2, false, 1, 192});
  cases.push_back({"Adwaita", 2, true, 1, 192});
  cases.push_back({"Adwaita", 2, false, 1.5, 288});
  cases.push_back({"Arc", 2, false, 1.25, 240});
  return cases;
}

std::string CaseName(const LayoutCase& test) {
  std::string name = test.theme;
  for (char& c : name) {
    if (c == ':') c = '_';
  }
  name += "_scale" + std::to_string(test.scale);
  if (test.xft_dpi) name += "_xft_dpi" + std::to_string(test.xft_dpi);
  if (test.dpi_scale) name += std::string("_dpi_scale") + test.dpi_scale;
  if (test.hostile_user_css) name += "_hostile_user_css";
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name;
}

void PrintTo(const LayoutCase& test, std::ostream* out) { *out << CaseName(test); }

// Themes other than those inside GTK come from packages (scripts/deps.sh).
bool ThemeInstalled(const std::string& theme) {
  const std::string name = theme.substr(0, theme.find(':'));
  if (name == "Adwaita" || name == "HighContrast" || name == "HighContrastInverse") return true;
  return fs::exists("/usr/share/themes/" + name + "/gtk-3.0/gtk.css");
}

void WriteFile(const fs::path& path, const char* text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/gtk3-layout-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    config_home_ = dir_template;
  }
  void TearDown() override { fs::remove_all(config_home_); }

  fs::path config_home_;
};

TEST_P(LayoutTest, EveryWidgetHasItsTableBoxAndItsTextFits) {
  const LayoutCase& test = GetParam();
  ASSERT_TRUE(ThemeInstalled(test.theme)) << "theme " << test.theme << " is not installed";
  // Always a configuration directory of the test's own, so that the settings
  // of whoever runs the tests stay out of them.
  if (test.hostile_user_css) {
    WriteFile(config_home_ / "gtk-3.0/gtk.css", kHostileCss);
    WriteFile(config_home_ / "gtk-3.0/settings.ini", kHostileSettings);
  }

  // The windows take a lower text scale where they would not fit the screen:
  // at twice the pixels, a screen twice the usual size in each direction.
  std::unique_ptr<gtk_testing::PrivateDisplay> display;
  if (test.xft_dpi || test.scale > 1) {
    const std::string resources =
        test.xft_dpi ? "Xft.dpi:\t" + std::to_string(test.xft_dpi) + "\n" : "";
    display = std::make_unique<gtk_testing::PrivateDisplay>(
        resources, false, nullptr, test.scale > 1 ? "4096x3072" : "2048x1536");
    ASSERT_FALSE(display->name().empty());
  }

  gchar** environment = g_get_environ();
  if (display) {
    environment = g_environ_setenv(environment, "DISPLAY", display->name().c_str(), TRUE);
    environment = g_environ_setenv(environment, "DBUS_SESSION_BUS_ADDRESS",
                                   display->bus_address().c_str(), TRUE);
  }
  environment = g_environ_setenv(environment, kTextScaleVariable,
                                 std::to_string(test.text_scale).c_str(), TRUE);
  environment = g_environ_setenv(environment, "GTK_THEME", test.theme, TRUE);
  environment =
      g_environ_setenv(environment, "GDK_SCALE", std::to_string(test.scale).c_str(), TRUE);
  environment = g_environ_setenv(environment, "XDG_CONFIG_HOME", config_home_.c_str(), TRUE);
  environment = g_environ_unsetenv(environment, "GDK_DPI_SCALE");
  if (test.dpi_scale)
    environment = g_environ_setenv(environment, "GDK_DPI_SCALE", test.dpi_scale, TRUE);
  const std::string self = fs::read_symlink("/proc/self/exe");
  const gchar* argv[] = {self.c_str(), kProbeArgument, nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = -1;
  GError* error = nullptr;
  const bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), environment, G_SPAWN_DEFAULT,
                                nullptr, nullptr, &out, &err, &status, &error);
  g_strfreev(environment);
  ASSERT_TRUE(ran) << error->message;
  const std::string faults = out, messages = err;
  g_free(out);
  g_free(err);

  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << "probe status " << status;
  EXPECT_EQ(faults, "") << "under " << CaseName(test);
  EXPECT_EQ(messages, "") << "on stderr under " << CaseName(test);
}

INSTANTIATE_TEST_SUITE_P(Themes, LayoutTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return CaseName(info.param); });

// The probe, run in the child: both windows built, shown and checked; one line
// per fault on stdout.
int CheckWindow(GtkWidget* window, const windows::WindowTable& table, GCallback on_destroy) {
  int faults = 0;
  if (!gtk_testing::ShowAndWait(window)) {
    std::printf("%s: never shown\n", table.window().name);
    return 1;
  }
  const int scale = std::atoi(g_getenv("GDK_SCALE"));
  if (gtk_widget_get_scale_factor(window) != scale) {
    std::printf("%s: scale factor %d\n", table.window().name, gtk_widget_get_scale_factor(window));
    ++faults;
  }
  const double text_scale = std::atof(g_getenv(kTextScaleVariable));
  if (LayoutScale() != text_scale) {
    std::printf("%s: text scale %g, not %g\n", table.window().name, LayoutScale(), text_scale);
    ++faults;
  }
  for (const std::string& fault : gtk3_testing::LayoutFaults(window, table, text_scale)) {
    std::printf("%s\n", fault.c_str());
    ++faults;
  }
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_destroy), nullptr);
  gtk_widget_destroy(window);
  gtk_testing::RunPendingEvents();
  return faults;
}

int RunProbe(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::printf("cannot open the display\n");
    return 1;
  }
  gtk_testing::KeepFocusElsewhere();
  int faults = CheckWindow(create_CfgWnd(), windows::kCfgWindow, G_CALLBACK(on_CfgWnd_destroy));
  faults += CheckWindow(create_AboutWnd(), windows::kAboutWindow, G_CALLBACK(on_AboutWnd_destroy));
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kProbeArgument) == 0) return RunProbe(argc, argv);
  testkit::UseScratchHome();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
