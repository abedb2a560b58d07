// The configuration window built in the test process, as main builds it, for
// the in-process tests of every front end.  Built once per toolkit.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files.h"

namespace gtk_testing {

// create_CfgWnd, kept in CfgWindow as main keeps it.  The destructor tears
// the window down without its destroy handler, which would end the test, and
// clears CfgWindow; a message logged in the window's lifetime fails the test.
class BuiltCfgWindow {
 public:
  BuiltCfgWindow();
  ~BuiltCfgWindow();
  BuiltCfgWindow(const BuiltCfgWindow&) = delete;
  BuiltCfgWindow& operator=(const BuiltCfgWindow&) = delete;

  // Null once destroyed.
  GtkWidget* window() const { return window_; }
  // Destroys the window now, without its handler.
  void DestroyQuietly();

 private:
  int log_messages_;
  GtkWidget* window_;
};

// A test of the configuration window: the window just built, and the current
// directory a fresh scratch one while the test runs, where a load or save
// finds the settings file.
class CfgWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  GtkWidget* widget(const char* name) const;
  // What the user sees in the widget named `name` (gtk_testing::StateOf).
  std::string state(const char* name) const;
  // The settings file in the scratch directory; empty when there is none.
  std::string SavedFile() const;
  void ShowAndWait();
  void DestroyQuietly();

  std::filesystem::path dir_;
  GtkWidget* window_ = nullptr;

 private:
  std::optional<testkit::ScratchDirectory> scratch_;
  std::filesystem::path old_dir_;
  std::optional<BuiltCfgWindow> built_;
};

}  // namespace gtk_testing
