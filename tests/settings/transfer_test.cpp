// Moving the thirty settings between the file and the window, through the
// stand-in for the window's widgets: the shared load and save cases of
// tests/testkit/window_cases.cpp, and what only the stand-in can tell.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "fake_widgets.h"
#include "key_table.h"
#include "settings_text.h"
#include "transfer.h"
#include "window_cases.h"

namespace settings {
namespace {

using testkit::FakeWidgets;

class FakeWindow : public testkit::WindowUnderTest {
 public:
  void Load() override { LoadSettingsFile(kSettingsFileName, widgets_); }
  SaveStatus Save() override { return SaveSettingsFile(kSettingsFileName, widgets_); }
  const WidgetAccess& Widgets() const override { return widgets_; }
  void Edit(const std::string& widget, const std::string& state) override {
    if (state == "on" || state == "off") {
      widgets_.SetOn(widget, state == "on");
    } else {
      widgets_.Type(widget, state);
    }
  }

 private:
  FakeWidgets widgets_;
};

// The buttons a load without a file switches on: those whose setting is on by
// default, and the fix buttons of the default mask.
std::set<std::string> ButtonsOnByDefault() {
  std::set<std::string> on;
  for (const SettingRow& row : kSettings) {
    switch (row.kind) {
      case WidgetKind::kCheck:
        if (row.default_value >= 1) on.insert(row.widget);
        break;
      case WidgetKind::kRadio:
        on.insert(row.default_value >= 1 ? row.widget : row.other_widget);
        break;
      case WidgetKind::kFixChecks:
        for (int bit = 0; bit < kFixButtonCount; ++bit) {
          if (row.default_value & (1 << bit)) on.insert(FixButtonName(bit));
        }
        break;
      case WidgetKind::kEntry:
      case WidgetKind::kList:
        break;
    }
  }
  return on;
}

// A window is built with every button off, so the load only switches on.
TEST(LoadTest, SwitchesOnOnlyTheButtonsThatAreOnByDefault) {
  FakeWidgets widgets;
  LoadSettings(nullptr, widgets);
  EXPECT_EQ(widgets.ButtonsOn(), ButtonsOnByDefault());
  EXPECT_EQ(ButtonsOnByDefault().count("chkOpaque"), 1u);
  EXPECT_EQ(ButtonsOnByDefault().count("chkKeepRatio"), 0u);
}

TEST(RoundTripTest, LoadingWhatWasSavedGivesTheWindowBack) {
  FakeWidgets before;
  LoadSettings(nullptr, before);
  before.Type("edtXSize", "1280");
  before.Type("edtYSize", "1024");
  before.Type("edtMaxTex", "256");
  before.Type("edtScanBlend", "-1");
  before.Type("edtFPSlim", "75");
  before.SelectListItem("cmbHiresTex", 2);
  before.SelectListItem("cmbFrameTex", 3);
  before.SelectListItem("cmbFrameAcc", 4);
  before.SelectListItem("cmbFilter", 6);
  before.SelectListItem("cmbOffscreen", 0);
  before.SelectListItem("cmbQuality", 4);
  // Every button the other way from its default.
  const std::set<std::string> on_by_default = ButtonsOnByDefault();
  for (const SettingRow& row : kSettings) {
    if (row.kind == WidgetKind::kCheck)
      before.SetOn(row.widget, on_by_default.count(row.widget) == 0);
    if (row.kind == WidgetKind::kRadio)
      before.SetOn(on_by_default.count(row.widget) ? row.other_widget : row.widget, true);
  }
  before.SetOn("chkFix1", true);
  before.SetOn("chkFix16", true);

  SettingsText text;
  ASSERT_TRUE(ApplyWidgetValues(text, before));
  FakeWidgets after;
  LoadSettings(text.c_str(), after);
  EXPECT_TRUE(after == before) << text.str();
}

}  // namespace
}  // namespace settings

std::unique_ptr<testkit::WindowUnderTest> testkit::OpenWindowUnderTest() {
  return std::make_unique<settings::FakeWindow>();
}
