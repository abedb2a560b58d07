// A settings file that is there but that the window could not simply read:
// one under another process's lease is waited for, so the window shows its
// values; one the program may not read shows the defaults, and OK then
// refuses to write them over it, even once it can be read; so does one that
// stands where a FIFO stood when the window opened.  And under a
// German or French locale the message, reason and button included, is English.
//
// Permissions do not hold back root, so as root the program runs as the
// unprivileged user 65534 (nobody) where the file must be unreadable, on a
// display of its own with its own home and session bus.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "cfg_driver.h"
#include "holders.h"
#include "private_display.h"
#include "window_checks.h"

namespace e2e {
namespace {

using testkit::kNobody;

bool AsRoot() { return ::geteuid() == 0; }

// A variable of the test's environment, which the program inherits, set for
// one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The first sentence of a refused save's message: the file and its folder.
std::string CouldNotSave(const Workspace& workspace) {
  return "Could not save \"gpuVoxtrelKandri.cfg\" in the folder " +
         std::filesystem::canonical(workspace.run_dir()).string() + ". ";
}

// A file with values other than the defaults, as the program writes it.
std::string OwnValues() { return testkit::WithEntryValue(SavedDefaults(), "ResX", "800"); }

TEST(FileUnderALease, WindowWaitsAndShowsItsValues) {
  XSession x;
  Workspace workspace;
  const std::string text = OwnValues();
  workspace.PutSettings(text);
  testkit::LeaseHolder holder(workspace.settings_path(), 500);
  if (!holder.held()) GTEST_SKIP() << "cannot take a lease here: " << holder.why_not();
  ProgramRun run(workspace, {"CFG"});
  CfgDriver window(x, run);
  EXPECT_TRUE(holder.BrokenAndReleased()) << "the program never opened the file";
  window.ClickOk();
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  // What the window showed is what the file held: nothing changes.
  EXPECT_EQ(workspace.Settings(), text);
}

// Runs the program with `environment` on a settings file that OK cannot
// save, and returns the error dialog's text after closing it with Return.
// The window must stay; Cancel then ends the program.
std::string RefusedSaveMessage(Workspace& workspace, RunOptions options,
                               const std::function<void()>& before_ok) {
  const std::unique_ptr<testkit::OtherUser> nobody = testkit::NobodyIfRoot();
  std::unique_ptr<gtk_testing::PrivateDisplay> display;
  std::string module = CFG_DIALOG_TEXT_MODULE;
  if (nobody) {
    display = std::make_unique<gtk_testing::PrivateDisplay>("", true, nobody.get());
    if (display->name().empty()) return "<no display>";
    options.user = nobody.get();
    const std::vector<std::string> session = display->Environment();
    options.extra_environment.insert(options.extra_environment.end(), session.begin(),
                                     session.end());
    // That user may not reach the build tree; a copy beside the program's is
    // readable for it.
    module = workspace.run_dir() + "/../dialog_text.so";
    std::filesystem::copy_file(CFG_DIALOG_TEXT_MODULE, module);
    ::chmod(module.c_str(), 0755);
  }
  XSession x(display ? display->name() : "");
  const std::string dialog_log = DialogLog(workspace);
  testkit::PutFile(dialog_log, "");
  ::chmod(dialog_log.c_str(), 0666);  // for a run as another user
  const RunOptions dialog_text = DialogTextRun(workspace, module);
  options.extra_environment.insert(options.extra_environment.end(),
                                   dialog_text.extra_environment.begin(),
                                   dialog_text.extra_environment.end());
  ProgramRun run(workspace, {"CFG"}, options);
  CfgDriver window(x, run);
  before_ok();
  window.ClickOk();
  const Window dialog = WaitForNewWindow(x, run, {window.client()});
  EXPECT_EQ(x.TransientFor(dialog), std::optional<Window>(window.client()));
  PressKeysIn(x, run, dialog, {XK_Return});
  WaitForWindowGone(x, run, dialog);
  EXPECT_TRUE(run.child().Running()) << "the program ended with the message";
  EXPECT_TRUE(x.Viewable(window.client())) << "the configuration window has gone";
  window.ClickCancel();
  EXPECT_NO_FATAL_FAILURE(ExpectCleanExit(run));
  ExpectQuiet(run);
  return testkit::ReadFile(dialog_log).value_or("<no dialog>");
}

// The user's own file, unreadable when the window opens.
void MakeUnreadable(const Workspace& workspace) {
  if (AsRoot()) {
    ASSERT_EQ(::chown(workspace.settings_path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(workspace.settings_path().c_str(), 0200), 0);
}

// Another program's file, put where a FIFO stood when the window opened.
std::string OtherProgramsText() {
  return testkit::WithEntryValue(testkit::WithEntryValue(SavedDefaults(), "ResX", "1024"),
                                 "FullScreen", "1");
}

void NothingMore(const Workspace&) {}
void MakeReadableAgain(const Workspace& workspace) {
  ::chmod(workspace.settings_path().c_str(), 0600);
}
void MakeFifo(const Workspace& workspace) {
  ASSERT_EQ(::unlink(workspace.settings_path().c_str()), 0);
  ASSERT_EQ(::mkfifo(workspace.settings_path().c_str(), 0666), 0);
}
void ReplaceFifoByAFile(const Workspace& workspace) {
  ::unlink(workspace.settings_path().c_str());
  testkit::PutFile(workspace.settings_path(), OtherProgramsText());
  if (AsRoot()) ::chown(workspace.settings_path().c_str(), kNobody, kNobody);
}

struct UnreadCase {
  const char* label;
  void (*at_load)(const Workspace&);    // what stands in the file's place
  void (*before_ok)(const Workspace&);  // what changes while the window is open
  const char* reason;
  bool others_file;  // the file at the end is the other program's, not the user's
};

void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.label; }

class UnreadFile : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(UnreadFile, OkRefusesToWriteTheDefaultsOverIt) {
  const UnreadCase& c = GetParam();
  Workspace workspace;
  const std::string text = OwnValues();
  workspace.PutSettings(text);
  ASSERT_NO_FATAL_FAILURE(c.at_load(workspace));
  const std::string said = RefusedSaveMessage(workspace, {}, [&] { c.before_ok(workspace); });
  EXPECT_EQ(said, "The settings were not saved.\n" + CouldNotSave(workspace) +
                      "The file could not be read when the window opened, so the window shows "
                      "the defaults, not its settings (" +
                      c.reason +
                      "). Press Cancel, and open the window again once the file can be read.\n");
  ::chmod(workspace.settings_path().c_str(), 0600);
  EXPECT_EQ(workspace.Settings(), c.others_file ? OtherProgramsText() : text);
  EXPECT_EQ(workspace.Entries(), std::vector<std::string>{kSettingsFileName});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadFile,
    ::testing::Values(
        UnreadCase{"still_unreadable", MakeUnreadable, NothingMore, "Permission denied", false},
        UnreadCase{"readable_again", MakeUnreadable, MakeReadableAgain, "Permission denied", false},
        UnreadCase{"fifo_then_a_file", MakeFifo, ReplaceFifoByAFile, "it was not a regular file",
                   true}),
    [](const auto& info) { return std::string(info.param.label); });

struct LocaleCase {
  const char* locale;
  const char* language;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.locale; }

class TranslatedLocale : public ::testing::TestWithParam<LocaleCase> {};

// The toolkit has translations for both locales; the program has none, so
// the message, its reason and its button are English like the windows.
TEST_P(TranslatedLocale, TheMessageAndItsButtonAreEnglish) {
  const LocaleCase& c = GetParam();
  const std::optional<std::string> locales = testkit::LocaleDirectory(c.locale);
  if (!locales) GTEST_SKIP() << "cannot make the locale " << c.locale << ".UTF-8 here";
  Workspace workspace;
  workspace.PutSettings(OwnValues());
  if (AsRoot()) {
    ASSERT_EQ(::chown(workspace.settings_path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(workspace.settings_path().c_str(), 0444), 0);
  const std::string button_log = workspace.run_dir() + "/../buttons.log";
  testkit::PutFile(button_log, "");
  ::chmod(button_log.c_str(), 0666);  // for a run as another user
  // In the test's own environment, which the program inherits.
  const ScopedVariable path("LOCPATH", *locales);
  const ScopedVariable all("LC_ALL", std::string(c.locale) + ".UTF-8");
  const ScopedVariable language("LANGUAGE", c.language);
  const ScopedVariable buttons("CFG_TEST_DIALOG_BUTTON_LOG", button_log);
  const std::string said = RefusedSaveMessage(workspace, {}, [] {});
  EXPECT_EQ(said, "The settings were not saved.\n" + CouldNotSave(workspace) +
                      "The file is read-only for you (Permission denied). Make the file writable "
                      "for you (for example with \"chmod u+w\"), then press OK again.\n");
  EXPECT_EQ(testkit::ReadFile(button_log), "_OK\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, TranslatedLocale,
                         ::testing::Values(LocaleCase{"de_DE", "de"}, LocaleCase{"fr_FR", "fr"}),
                         [](const auto& info) { return std::string(info.param.locale); });

}  // namespace
}  // namespace e2e
