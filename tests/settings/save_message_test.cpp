// What a refused save tells the user: the file and the folder's full path,
// why in plain words and what to do, as full sentences.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <memory>
#include <string>

#include "child.h"
#include "fake_widgets.h"
#include "files.h"
#include "save_message.h"
#include "settings_file.h"

namespace settings {
namespace {

struct ErrorCase {
  const char* name;
  int error;
  bool at_folder;
  bool reading;
  const char* says;  // the reason the message gives, with the error's text
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

const ErrorCase kErrorCases[] = {
    // Not "Permission denied" alone: it is the folder, not the file.
    {"FolderClosed", EACCES, true, false,
     "The folder does not let you add a file to it (Permission denied). Make the folder "
     "writable for you"},
    {"FileReadOnly", EACCES, false, false,
     "The file is read-only for you (Permission denied). Make the file writable for you"},
    {"FileUnreadable", EACCES, false, true,
     "The file cannot be read, so its other lines would be lost (Permission denied)."},
    {"ReadOnlyDisk", EROFS, false, false,
     "The disk that holds the folder is read-only (Read-only file system)."},
    {"DiskFull", ENOSPC, true, false,
     "The disk is full (No space left on device). Free some space on it, then press OK again."},
    {"QuotaFull", EDQUOT, false, false, "The disk is full (Disk quota exceeded)."},
    {"OtherError", EIO, false, false,
     "The system refused the save (Input/output error). Check the folder and the file"},
};

class SaveMessage : public testing::TestWithParam<ErrorCase> {};

TEST_P(SaveMessage, NamesTheFolderTheReasonAndTheRemedyInSentences) {
  const ErrorCase& c = GetParam();
  const testkit::ScratchDirectory scratch;
  const std::string path = scratch.File("gpuVoxtrelKandri.cfg");
  char full[PATH_MAX];
  ASSERT_NE(::realpath(scratch.path().c_str(), full), nullptr);
  const std::string message = SaveFailureMessage(path, c.error, c.at_folder, c.reading);
  EXPECT_EQ(message.rfind("Could not save \"" + path + "\" in the folder " + full + ". ", 0), 0u)
      << message;
  EXPECT_NE(message.find(c.says), std::string::npos) << message;
  EXPECT_EQ(message.back(), '.') << message;
}

INSTANTIATE_TEST_SUITE_P(Causes, SaveMessage, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The case the bare errno text got wrong: a folder closed to new files and
// no file in it yet.
TEST(SaveMessageOfASave, ClosedFolderWithoutAFileIsTheFoldersFault) {
  const testkit::ScratchDirectory scratch;
  const std::string path = scratch.File("gpuVoxtrelKandri.cfg");
  const std::unique_ptr<testkit::OtherUser> nobody = testkit::NobodyIfRoot();
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0555), 0);
  testkit::ChildOptions options;
  options.user = nobody.get();
  const testkit::ChildResult child = testkit::RunInChild(
      [&](std::string& report) {
        report = WriteSettingsFile(path, "\nResX = 1024\n").message;
        return 0;
      },
      options);
  ASSERT_EQ(child.code, 0) << child.report;
  EXPECT_NE(child.report.find("The folder does not let you add a file to it (Permission "
                              "denied)."),
            std::string::npos)
      << child.report;
}

}  // namespace
}  // namespace settings
