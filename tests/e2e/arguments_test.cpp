// Wrong invocations end at once, before the toolkit starts.  They run with no
// display at all: had the program started the toolkit, it would have ended
// with a failure status for want of one, so status 0 shows it did not.
#include <gtest/gtest.h>

#include "program_run.h"

namespace e2e {
namespace {

struct ArgumentCase {
  const char* label;
  std::vector<std::string> arguments;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.label; }

RunOptions NoDisplay() {
  RunOptions options;
  options.keep_display = false;
  return options;
}

class WrongArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(WrongArguments, EndAtOnceWithoutWindowOrFile) {
  Workspace workspace;
  ProgramRun run(workspace, GetParam().arguments, NoDisplay());
  const std::optional<int> status = run.WaitForExit();
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_TRUE(ExitedCleanly(status)) << DescribeWaitStatus(*status);
  EXPECT_EQ(run.Stderr(), "");
  EXPECT_EQ(run.Stdout(), "");
  EXPECT_TRUE(workspace.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongArguments,
    ::testing::Values(ArgumentCase{"none", {}}, ArgumentCase{"two_modes", {"CFG", "CFG"}},
                      ArgumentCase{"lower_case", {"cfg"}}, ArgumentCase{"trailing_space", {"CFG "}},
                      ArgumentCase{"extra_letter", {"CFGX"}}, ArgumentCase{"empty", {""}},
                      ArgumentCase{"about_lower_case", {"about"}},
                      ArgumentCase{"display_option", {"--display=:0"}},
                      ArgumentCase{"mode_then_display_option", {"CFG", "--display=:0"}}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return info.param.label; });

// The check above proves something only if a valid mode without a display
// does end otherwise.
TEST(WrongArgumentsBaseline, ValidModeWithoutDisplayFails) {
  Workspace workspace;
  ProgramRun run(workspace, {"CFG"}, NoDisplay());
  const std::optional<int> status = run.WaitForExit();
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_FALSE(ExitedCleanly(status));
  EXPECT_NE(run.Stderr(), "");
}

}  // namespace
}  // namespace e2e
