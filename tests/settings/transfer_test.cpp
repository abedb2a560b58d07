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

// A window is built with every button off, so the load only switches on.
TEST(LoadTest, SwitchesOnOnlyTheButtonsThatAreOnByDefault) {
  FakeWidgets widgets;
  LoadSettings(nullptr, widgets);
  EXPECT_EQ(widgets.ButtonsOn(),
            (std::set<std::string>{"chkExtensions", "chkFastMdec", "chkOpaque", "rdbLimAuto"}));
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
  for (const char* on :
       {"chkKeepRatio", "chk15bitMdec", "chkFullScreen", "chkScanlines", "chkABlend", "chkDither",
        "chkLinemode", "chkShowFPS", "chkFPSLimit", "chkFPSSkip", "rdbLimMan", "chkAntiA",
        "chkMaskBit", "chkBlur", "chkGameFixes", "chkFix1", "chkFix16"}) {
    before.SetOn(on, true);
  }
  for (const char* off : {"chkOpaque", "chkFastMdec", "chkExtensions"}) before.SetOn(off, false);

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
