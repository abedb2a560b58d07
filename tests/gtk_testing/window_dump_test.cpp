// Each window, built by the front end under test and shown, matches the
// description kept in the fixture files, every control's tooltip included;
// the same files hold for every front end.  After an intended change:
// bash scripts/update_window_dumps.sh
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "about_window.h"
#include "about_window_table.h"
#include "cfg_window.h"
#include "cfg_window_table.h"
#include "gtk_testing.h"
#include "window_dump.h"

namespace {

struct DumpCase {
  const char* fixture;
  GtkWidget* (*build)();
  const windows::WindowTable* table;
};

void PrintTo(const DumpCase& c, std::ostream* out) { *out << c.fixture; }

class WindowDump : public ::testing::TestWithParam<DumpCase> {};

TEST_P(WindowDump, BuiltWindowMatchesItsDescription) {
  const DumpCase& c = GetParam();
  GtkWidget* window = c.build();
  ASSERT_TRUE(gtk_testing::ShowAndWait(window));
  const std::string dump = window_dump::DumpWindow(window, *c.table);
  gtk_widget_hide(window);  // destroying it would end the process
  const std::string difference =
      window_dump::CompareWithFixture(dump, std::string(CFG_WINDOW_FIXTURE_DIR) + "/" + c.fixture);
  EXPECT_EQ(difference, "");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowDump,
    ::testing::Values(DumpCase{"CfgWnd.dump", create_CfgWnd, &windows::kCfgWindow},
                      DumpCase{"AboutWnd.dump", create_AboutWnd, &windows::kAboutWindow}),
    [](const auto& info) {
      const std::string name = info.param.fixture;
      return name.substr(0, name.find('.'));
    });

}  // namespace

int main(int argc, char** argv) { return gtk_testing::RunTestsOnDisplay(argc, argv); }
