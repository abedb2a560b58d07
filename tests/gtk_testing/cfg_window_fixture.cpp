/*
 * Builds the configuration window for a test and takes it down again without ending the process.
 * SetUp enters a scratch directory before building; TearDown undoes this in reverse, so the
 * directory is left before it is removed. Both classes keep the window pointer, and the fixture's
 * DestroyQuietly clears both.
 */
#include "cfg_window_fixture.h"

#include "cfg_window.h"
#include "cfg_window_handle.h"
#include "gtk_testing.h"
#include "settings_text.h"
#include "window_builder.h"

namespace gtk_testing {

// log_messages_ is declared before window_, so the count is taken first and a message logged while
// create_CfgWnd runs counts too.
BuiltCfgWindow::BuiltCfgWindow() : log_messages_(LogMessageCount()), window_(create_CfgWnd()) {
  // A run of its own, as a process of the program has.
  CfgRun = CfgRunState{};
  CfgWindow = window_;
}

BuiltCfgWindow::~BuiltCfgWindow() {
  DestroyQuietly();
  EXPECT_EQ(LogMessageCount(), log_messages_) << "messages were logged";
}

void BuiltCfgWindow::DestroyQuietly() {
  CfgWindow = nullptr;
  // Already destroyed by the test: the destructor's call ends here.
  if (window_ == nullptr) return;
  g_signal_handlers_disconnect_by_func(window_, reinterpret_cast<gpointer>(on_CfgWnd_destroy),
                                       nullptr);
  gtk_widget_destroy(window_);
  window_ = nullptr;
  RunPendingEvents();
}

void CfgWindowFixture::SetUp() {
  scratch_.emplace("cfg-window-test");
  dir_ = scratch_->path();
  old_dir_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  built_.emplace();
  window_ = built_->window();
}

void CfgWindowFixture::TearDown() {
  built_.reset();
  window_ = nullptr;
  std::filesystem::current_path(old_dir_);
  scratch_.reset();
}

GtkWidget* CfgWindowFixture::widget(const char* name) const {
  return RegisteredWidget(window_, name);
}

std::string CfgWindowFixture::state(const char* name) const { return StateOf(window_, name); }

std::string CfgWindowFixture::SavedFile() const {
  return testkit::ReadFile(dir_ / settings::kSettingsFileName).value_or("");
}

void CfgWindowFixture::ShowAndWait() {
  ASSERT_TRUE(gtk_testing::ShowAndWait(window_)) << "the window was never mapped";
}

void CfgWindowFixture::DestroyQuietly() {
  built_->DestroyQuietly();
  window_ = nullptr;
}

}  // namespace gtk_testing
