// The configuration window's ways out, the same for every front end: Cancel,
// closing and a saving OK end the process with status 0; a failed save
// explains itself and keeps the window.  Built into each toolkit's window
// test program.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cfg_window.h"
#include "cfg_window_fixture.h"
#include "cfg_window_handle.h"
#include "files.h"
#include "gtk_testing.h"
#include "settings_text.h"
#include "settings_widgets.h"
#include "window_builder.h"

namespace gtk_testing {
namespace {

namespace fs = std::filesystem;

// The child process of a death test ends inside the handler, before the
// scratch directory could be removed.
std::string directory_to_remove;
void RemoveDirectoryAtExit(const std::string& directory) {
  directory_to_remove = directory;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(directory_to_remove, ignored);
  });
}

class CfgWindowHandlers : public CfgWindowFixture {
 protected:
  void ClickAndExpectExitZero(const char* button) {
    EXPECT_EXIT(
        {
          RemoveDirectoryAtExit(dir_);
          gtk_button_clicked(GTK_BUTTON(RegisteredWidget(window_, button)));
        },
        ::testing::ExitedWithCode(0), "");
  }
};

TEST_F(CfgWindowHandlers, CancelEndsTheProcessWithStatusZero) {
  ClickAndExpectExitZero("btnCancel");
}

TEST_F(CfgWindowHandlers, OkThatSavesEndsTheProcessWithStatusZero) {
  ClickAndExpectExitZero("btnSave");
}

TEST_F(CfgWindowHandlers, DestroyingTheWindowEndsTheProcessWithStatusZero) {
  EXPECT_EXIT(
      {
        RemoveDirectoryAtExit(dir_);
        gtk_widget_destroy(window_);
      },
      ::testing::ExitedWithCode(0), "");
}

// What the error dialog showed, recorded while it is up.
struct DialogSeen {
  int count = 0;
  GtkMessageType type = GTK_MESSAGE_INFO;
  GtkWindow* transient_for = nullptr;
  bool modal = false;
  std::string text;
  std::string secondary;
};

gboolean AnswerErrorDialog(gpointer data) {
  auto* seen = static_cast<DialogSeen*>(data);
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      continue;
    }
    GtkWidget* dialog = GTK_WIDGET(item->data);
    ++seen->count;
    gchar* text = nullptr;
    gchar* secondary = nullptr;
    g_object_get(dialog, "message-type", &seen->type, "text", &text, "secondary-text", &secondary,
                 nullptr);
    seen->text = text != nullptr ? text : "";
    seen->secondary = secondary != nullptr ? secondary : "";
    g_free(text);
    g_free(secondary);
    seen->transient_for = gtk_window_get_transient_for(GTK_WINDOW(dialog));
    seen->modal = gtk_window_get_modal(GTK_WINDOW(dialog));
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  }
  g_list_free(windows);
  return seen->count == 0;  // keep looking until the dialog is up
}

TEST_F(CfgWindowHandlers, FailedSaveExplainsAndKeepsTheWindowOpen) {
  // A zero byte would cut the text short, so the save refuses the file.
  const std::string refused("\nResX = 800\n\0\nResY = 600\n", 25);
  const std::string path = dir_ / settings::kSettingsFileName;
  testkit::PutFile(path, refused);
  LoadConfig();
  ASSERT_TRUE(gtk_testing::ShowAndWait(window_));

  DialogSeen seen;
  const guint answering = g_timeout_add(20, AnswerErrorDialog, &seen);
  // Had the save gone through, the handler would end this process.
  gtk_button_clicked(GTK_BUTTON(RegisteredWidget(window_, "btnSave")));
  if (seen.count == 0) g_source_remove(answering);

  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.type, GTK_MESSAGE_ERROR);
  EXPECT_EQ(seen.transient_for, GTK_WINDOW(window_));
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(seen.text, "The settings were not saved.");
  EXPECT_NE(seen.secondary.find(settings::kSettingsFileName), std::string::npos) << seen.secondary;
  EXPECT_NE(seen.secondary.find("zero byte"), std::string::npos) << seen.secondary;

  EXPECT_EQ(testkit::ReadFile(path), refused);
  EXPECT_TRUE(gtk_widget_get_visible(window_));
  EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(RegisteredWidget(window_, "edtXSize"))),
            std::string("800"));
  RunPendingEvents();
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    EXPECT_FALSE(GTK_IS_MESSAGE_DIALOG(item->data)) << "the dialog is gone after OK";
  }
  g_list_free(windows);
}

}  // namespace
}  // namespace gtk_testing
