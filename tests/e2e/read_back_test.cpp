// Hand-edited files where a key's first match is not its own entry: the
// plug-in reads every setting by its key rule (the first newline-preceded
// key, then the first "=", then the number), so the file that OK saves must
// give back, by that rule, every value that the window showed, and keep every
// other entry and comment as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cfg_driver.h"
#include "key_table.h"
#include "settings_text.h"
#include "window_checks.h"

namespace e2e {
namespace {

// "# my settings\nCfgFixes\nResX = 1024\n": "CfgFixes" has no "=" of its
// own, so by the key rule it takes ResX's 1024.  The settings tests save the
// same change from the same file.
constexpr char kFixture[] = "settings/key_without_equals_takes_width";

TEST(ReadBack, EverySavedValueReadsBackByTheKeyRule) {
  XSession x;
  Workspace workspace;
  workspace.PutSettings(testkit::Fixture(std::string(kFixture) + ".cfg"));
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  window.Retype("edtXSize", "800");
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);

  const std::optional<std::string> saved = workspace.Settings();
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, testkit::Fixture(std::string(kFixture) + ".saved.cfg"));
  for (const settings::SettingRow& row : settings::kSettings) {
    const std::string_view key = row.key;
    int32_t shown = row.default_value;
    if (key == "\nResX") shown = 800;
    if (key == "\nCfgFixes") shown = 1024;
    EXPECT_EQ(settings::ReadEntry(saved->c_str(), row.key), std::optional<int32_t>(shown))
        << row.name();
  }
}

// Files where a key first matches something that is not its own entry: a
// line without "=" above another entry or above a comment, a longer name.
// The user makes the edits of the golden file's ".changes" (a button is
// clicked when it shows the other state) and OK must write exactly the
// golden bytes, with the other entry or comment as it was.
class OwnEntries : public testing::TestWithParam<const char*> {};

TEST_P(OwnEntries, OkWritesNothingIntoAnotherEntryOrAComment) {
  const std::string name = std::string("settings/") + GetParam();
  XSession x;
  Workspace workspace;
  workspace.PutSettings(testkit::Fixture(name + ".cfg"));
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  std::istringstream changes(testkit::Fixture(name + ".changes"));
  std::string widget, state;
  while (changes >> widget >> state) {
    if (state == "on" || state == "off") {
      window.Click(widget);  // each of these files shows the other state
    } else {
      window.Retype(widget, state);
    }
  }
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  EXPECT_EQ(workspace.Settings(), testkit::Fixture(name + ".saved.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Files, OwnEntries,
                         testing::Values("fixes_above_another_entry", "check_above_a_comment",
                                         "blend_mode_only", "blend_without_equals_above_vram"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace e2e
