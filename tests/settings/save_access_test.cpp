// Who may read and write the settings file after a save: the owner, group,
// mode, access control list and extended attributes stay what they were,
// whoever saves and whatever the directory gives new files; where a new file
// cannot be given them, the file is rewritten in place.  A first file is
// created as any program creates one.  The savers are numeric ids with no
// account (the kernel needs none), so nothing is added to the machine; the
// cases that need other ids run only as root.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child.h"
#include "files.h"
#include "holders.h"
#include "settings_file.h"

namespace settings {
namespace {

using testkit::ReadFile;
using testkit::ScratchDirectory;

// Ids that stand for the people of the cases.
constexpr uid_t kRoot = 0;
constexpr uid_t kAlice = 65531;
constexpr uid_t kEve = 65532;
constexpr gid_t kProject = 65520;

constexpr char kOldText[] = "\nResX = 800\n# kept\n";
constexpr char kNewText[] = "\nResX = 1024\n# kept\n";

// Who saves: the user id, the group of the same number, and other groups.
struct Saver {
  uid_t uid;
  std::vector<gid_t> groups;
};

// Takes on the saver's ids in a forked child; false when that fails.
bool BecomeSaver(const Saver& saver) {
  const gid_t gid = static_cast<gid_t>(saver.uid);
  if (::setgroups(saver.groups.size(), saver.groups.data()) != 0) return false;
  if (::setresgid(gid, gid, gid) != 0) return false;
  return ::setresuid(saver.uid, saver.uid, saver.uid) == 0;
}

// Everything about who may read and write `path`: owner, group and mode, the
// access control list as getfacl prints it, and the names and values of its
// extended attributes.
std::string AccessOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return "<no file>";
  char line[80];
  std::snprintf(line, sizeof line, "%u:%u %04o\n", status.st_uid, status.st_gid,
                status.st_mode & 07777);
  const std::string quoted = "'" + path + "'";
  return line +
         testkit::CommandOutput("getfacl --omit-header --numeric --absolute-names " + quoted)
             .value_or("<getfacl failed>") +
         testkit::CommandOutput("getfattr --absolute-names --dump --match=- " + quoted +
                                " | grep -v '^# file:'")
             .value_or("<getfattr failed>");
}

ino_t InodeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Runs the shell commands `setup` as root with $d the directory and $f the
// file; false when this file system or machine cannot make the case.
bool SetUpCase(const std::string& setup, const std::string& directory, const std::string& file) {
  return testkit::RunCommand("d='" + directory + "'; f='" + file + "'; " + setup + " 2>/dev/null");
}

// Whether the save reads the file first, as OK does, and then takes the old
// file's access through the descriptor it read it with.
enum class Read { kNot, kFirst };

// Saves `text` as `saver` under umask 022; the message, or "" when saved.
std::string SaveAs(const Saver& saver, const std::string& path, const std::string& text,
                   TemporaryFile how, Read read) {
  const testkit::ChildResult child = testkit::RunInChild([&](std::string& report) {
    if (!BecomeSaver(saver)) {
      report = "cannot take the saver's ids";
      return testkit::kCannotSetUp;
    }
    ::umask(022);
    SaveStatus status;
    if (read == Read::kFirst) {
      TextForSave old = ReadSettingsTextForSave(path);
      status = old.text ? WriteSettingsFile(path, text, std::move(old.file), how) : old.status;
    } else {
      status = WriteSettingsFile(path, text, how);
    }
    report = status.saved ? "" : "refused: " + status.message;
    return 0;
  });
  if (child.code != 0) return "child ended with " + std::to_string(child.code) + child.report;
  return child.report;
}

enum class Kept { kReplaced, kRewrittenInPlace };

struct SavedCase {
  const char* name;
  Saver saver;
  const char* setup;  // makes $d and the file $f, as root
  Kept kept;
};

void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.name; }

// Each case writes a file of kOldText before its setup.
#define FILE_OF(owner, mode) "chown " owner " \"$f\" && chmod " mode " \"$f\""

const SavedCase kSavedCases[] = {
    // The directory's default list would give the new file a named user.
    {"RootInADirectoryWithADefaultList",
     {kRoot, {}},
     "setfacl -d -m u::rw,g::rw,o::-,u:65534:rw \"$d\" && " FILE_OF("0:0", "0660"),
     Kept::kReplaced},
    // The new file would take the directory's group.
    {"RootInASetgidDirectory",
     {kRoot, {}},
     "chgrp 65520 \"$d\" && chmod 2775 \"$d\" && " FILE_OF("0:0", "0660"),
     Kept::kReplaced},
    {"RootOnAUsersFile", {kRoot, {}}, FILE_OF("65531:65531", "0644"), Kept::kReplaced},
    {"RootOnAFileWithAListAndAttribute",
     {kRoot, {}},
     FILE_OF("65531:65520", "0640") " && setfacl -m u:65532:rw,m::rw \"$f\" && "
                                    "setfattr -n user.origin -v 'by hand' \"$f\"",
     Kept::kReplaced},
    // The owner may give the new file a group he is in.
    {"OwnerInTheFilesGroup",
     {kAlice, {kProject}},
     "chown 65531 \"$d\" && " FILE_OF("65531:65520", "0640"),
     Kept::kReplaced},
    // ... but not one he is not in: the old file is kept and rewritten.
    {"OwnerNotInTheFilesGroup",
     {kAlice, {}},
     "chown 65531 \"$d\" && " FILE_OF("65531:65520", "0640"),
     Kept::kRewrittenInPlace},
    {"OwnerInASetgidDirectory",
     {kAlice, {kProject}},
     "chown 65531:65520 \"$d\" && chmod 2775 \"$d\" && " FILE_OF("65531:65531", "0600"),
     Kept::kReplaced},
    {"OwnerOfAListedFileInADirectoryWithADefaultList",
     {kAlice, {}},
     "chown 65531 \"$d\" && setfacl -d -m u:65534:rwx \"$d\" && " FILE_OF(
         "65531:65531", "0640") " && setfacl -m u:65532:r,m::r \"$f\"",
     Kept::kReplaced},
    // A new file would be the writer's: eve could no longer read her file.
    {"WriterThroughTheListOnly",
     {kAlice, {}},
     "chmod 0777 \"$d\" && " FILE_OF("65532:65532", "0600") " && setfacl -m u:65531:rw \"$f\"",
     Kept::kRewrittenInPlace},
};

class SavedFile : public testing::TestWithParam<SavedCase> {};

TEST_P(SavedFile, KeepsWhoMayReadAndWriteIt) {
  const SavedCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
  for (const TemporaryFile how : {TemporaryFile::kUnnamedWherePossible, TemporaryFile::kNamed})
    for (const Read read : {Read::kNot, Read::kFirst}) {
      SCOPED_TRACE(how == TemporaryFile::kNamed ? "named new file" : "unnamed new file");
      SCOPED_TRACE(read == Read::kFirst ? "read first" : "not read first");
      ScratchDirectory scratch;
      const std::string directory = scratch.File("d");
      const std::string path = directory + "/gpuVoxtrelKandri.cfg";
      ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
      testkit::PutFile(path, kOldText);
      if (!SetUpCase(c.setup, directory, path))
        GTEST_SKIP() << "this file system cannot make the case";
      const std::string before = AccessOf(path);
      const ino_t inode = InodeOf(path);

      EXPECT_EQ(SaveAs(c.saver, path, kNewText, how, read), "");
      EXPECT_EQ(ReadFile(path), kNewText);
      EXPECT_EQ(AccessOf(path), before);
      if (c.kept == Kept::kReplaced) {
        EXPECT_NE(InodeOf(path), inode) << "rewritten in place where a new file could do";
      } else {
        EXPECT_EQ(InodeOf(path), inode) << "replaced by a file of other access";
      }
      EXPECT_EQ(scratch.Names("d"), std::vector<std::string>{"gpuVoxtrelKandri.cfg"});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedFile, testing::ValuesIn(kSavedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A first file ----------------------------------------------------------

struct FirstFileCase {
  const char* name;
  Saver saver;
  const char* setup;  // makes $d, as root
};

void PrintTo(const FirstFileCase& c, std::ostream* os) { *os << c.name; }

const FirstFileCase kFirstFileCases[] = {
    {"PlainDirectory", {kRoot, {}}, "true"},
    {"DirectoryWithADefaultList", {kRoot, {}}, "setfacl -d -m u::rw,g::rw,o::-,u:65534:rw \"$d\""},
    {"SetgidDirectoryOfAGroupTheSaverIsNotIn",
     {kAlice, {}},
     "chown 65531:65520 \"$d\" && chmod 2777 \"$d\""},
    {"UsersDirectoryWithADefaultList",
     {kEve, {}},
     "chown 65532 \"$d\" && setfacl -d -m u::rw,g::r,o::-,u:65531:rw \"$d\""},
};

class FirstFile : public testing::TestWithParam<FirstFileCase> {};

// What the directory gives a file that open(O_CREAT, 0666) creates there, as
// `touch` or an editor would, and nothing else: no mode set afterwards.
TEST_P(FirstFile, IsCreatedAsAnyProgramCreatesOne) {
  const FirstFileCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up the directory";
  for (const TemporaryFile how : {TemporaryFile::kUnnamedWherePossible, TemporaryFile::kNamed}) {
    SCOPED_TRACE(how == TemporaryFile::kNamed ? "named new file" : "unnamed new file");
    ScratchDirectory scratch;
    const std::string directory = scratch.File("d");
    const std::string path = directory + "/gpuVoxtrelKandri.cfg";
    const std::string reference = scratch.File("d/made-by-open");
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
    if (!SetUpCase(c.setup, directory, path))
      GTEST_SKIP() << "this file system cannot make the case";

    EXPECT_EQ(SaveAs(c.saver, path, kNewText, how, Read::kNot), "");
    const testkit::ChildResult made = testkit::RunInChild([&](std::string& report) {
      if (!BecomeSaver(c.saver)) return testkit::kCannotSetUp;
      ::umask(022);
      const int fd = ::open(reference.c_str(), O_CREAT | O_WRONLY, 0666);
      report = fd >= 0 ? "" : "open failed";
      return fd >= 0 ? 0 : 1;
    });
    ASSERT_EQ(made.code, 0) << made.report;
    EXPECT_EQ(ReadFile(path), kNewText);
    EXPECT_EQ(AccessOf(path), AccessOf(reference));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstFile, testing::ValuesIn(kFirstFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace settings
