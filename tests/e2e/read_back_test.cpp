// A hand-edited file where a key's first "=" belongs to the next line: the
// plug-in reads every setting by its key rule (the first newline-preceded
// key, then the first "=", then the number), so the file that OK saves must
// give back, by that rule, every value that the window showed.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace e2e
