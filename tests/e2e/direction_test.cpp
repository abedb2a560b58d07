// The program has no translations: under a right-to-left locale its windows
// look exactly as under a left-to-right one, where GTK would otherwise mirror
// each check box and list inside its fixed box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "front_end.h"
#include "program_run.h"
#include "window_checks.h"

namespace e2e {
namespace {

struct DirectionCase {
  const char* mode;
  const char* title;
};

void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.mode; }

// The client window's pixels once the window is up and settled.  With the
// pointer away from the window: the tooltip of a control under it would lie
// over the pixels of one run and not of the other.
std::vector<unsigned long> WindowPixels(XSession& x, const Workspace& workspace,
                                        const DirectionCase& c, const char* language) {
  x.MovePointerAway();
  RunOptions options;
  options.extra_environment = {"LANG=C.UTF-8", std::string("LANGUAGE=") + language};
  ProgramRun run(workspace, {c.mode}, options);
  const Window client = WaitForWindow(x, run, c.title);
  Settle(x, run, client);
  const Rect rect = x.ScreenGeometry(client);
  const std::vector<unsigned long> pixels = x.SteadyPixels(client, {0, 0, rect.width, rect.height});
  EXPECT_EQ(run.Stderr(), "") << language;
  return pixels;
}

class RightToLeftLocale : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(RightToLeftLocale, KeepsTheWindowLeftToRight) {
  // The toolkit's Hebrew messages are what turn its widgets right to left.
  const std::string messages =
      std::string("/usr/share/locale/he/LC_MESSAGES/") + (kGtk3 ? "gtk30.mo" : "gtk20.mo");
  ASSERT_EQ(::access(messages.c_str(), R_OK), 0) << messages << " is missing";

  XSession x;
  Workspace workspace;
  workspace.PutSettings(ReadFixture("hand_edited.cfg"));
  const std::vector<unsigned long> left_to_right = WindowPixels(x, workspace, GetParam(), "en");
  const std::vector<unsigned long> right_to_left = WindowPixels(x, workspace, GetParam(), "he");
  ASSERT_EQ(left_to_right.size(), right_to_left.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < left_to_right.size(); ++i) {
    if (left_to_right[i] != right_to_left[i]) ++differing;
  }
  EXPECT_EQ(differing, 0u) << "pixels differ under LANGUAGE=he";
}

INSTANTIATE_TEST_SUITE_P(Windows, RightToLeftLocale,
                         ::testing::Values(DirectionCase{"CFG", kCfgTitle},
                                           DirectionCase{"ABOUT", kAboutTitle}),
                         [](const ::testing::TestParamInfo<DirectionCase>& info) {
                           return std::string(info.param.mode);
                         });

}  // namespace
}  // namespace e2e
