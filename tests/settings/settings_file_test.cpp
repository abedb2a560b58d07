// Saving the settings file: atomic replacement, what it keeps of the old file,
// what it refuses, and how it fails.  Everything happens in scratch
// directories; the permission cases run in a forked child as user nobody,
// since root may write where a user may not.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "child.h"
#include "fake_widgets.h"
#include "files.h"
#include "holders.h"
#include "settings_file.h"
#include "settings_text.h"
#include "transfer.h"

namespace settings {
namespace {

using testkit::FakeWidgets;
using testkit::ModeOf;
using testkit::PutFile;
using testkit::ReadFile;
using testkit::ScratchDirectory;
using Names = std::vector<std::string>;

using testkit::kNobody;
const std::string kFileName = kSettingsFileName;

class Umask {
 public:
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// A window as a load without a file leaves it.
FakeWidgets DefaultWindow() {
  FakeWidgets window;
  LoadSettings(nullptr, window);
  return window;
}

// The thirty entries as the program writes them from scratch.
std::string DefaultFile() {
  SettingsText text;
  EXPECT_TRUE(ApplyWidgetValues(text, DefaultWindow()));
  return text.str();
}

// A comment line that pads `text` at its start to exactly `length` bytes.
std::string PaddedTo(std::size_t length, const std::string& text) {
  std::string padded = "#" + std::string(length - text.size() - 1, '.') + text;
  EXPECT_EQ(padded.size(), length);
  return padded;
}

std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// --- Running a save in a forked child --------------------------------------

struct ChildSetup {
  bool as_nobody = false;                  // drop to nobody when root
  rlim_t file_size_limit = RLIM_INFINITY;  // RLIMIT_FSIZE of the child
  std::string must_reach;                  // a directory the child must be able to enter
};

struct ChildRun {
  bool ran = false;  // false: the child could not take the identity asked for
  std::string why_not;
  SaveStatus status;
};

ChildRun RunInChild(const ChildSetup& setup, const std::function<SaveStatus()>& save) {
  const std::unique_ptr<testkit::OtherUser> nobody =
      setup.as_nobody ? testkit::NobodyIfRoot() : nullptr;
  testkit::ChildOptions options;
  options.user = nobody.get();
  // The report: 1 or 0 for saved, then the message; or why the child could
  // not be set up.
  const testkit::ChildResult child = testkit::RunInChild(
      [&](std::string& report) {
        if (!setup.must_reach.empty() && ::access(setup.must_reach.c_str(), X_OK) != 0) {
          report = "the child cannot enter " + setup.must_reach;
          return testkit::kCannotSetUp;
        }
        if (setup.file_size_limit != RLIM_INFINITY) {
          struct rlimit limit {};
          ::getrlimit(RLIMIT_FSIZE, &limit);
          limit.rlim_cur = setup.file_size_limit;
          if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            report = "cannot limit the file size";
            return testkit::kCannotSetUp;
          }
        }
        const SaveStatus status = save();
        report = (status.saved ? "1" : "0") + status.message;
        return 0;
      },
      options);

  ChildRun run;
  if (child.code < 0) {
    ADD_FAILURE() << "the saving child was killed by signal " << -child.code;
    run.ran = true;
    run.status = SaveStatus::Failed("<child killed>");
  } else if (child.code == 0 && !child.report.empty()) {
    run.ran = true;
    run.status = {child.report[0] == '1', child.report.substr(1)};
  } else {
    run.why_not = child.report.empty() ? "the child sent nothing" : child.report;
  }
  return run;
}

// Variadic, since the save may be a lambda with commas in it.
#define RUN_IN_CHILD_OR_SKIP(run, setup, ...)            \
  const ChildRun run = RunInChild((setup), __VA_ARGS__); \
  if (!run.ran) GTEST_SKIP() << run.why_not

class SettingsFileTest : public testing::Test {
 protected:
  // Saves the default window into the settings file in a child.
  std::function<SaveStatus()> SaveWindow() {
    return [path = path_] { return SaveSettingsFile(path, DefaultWindow()); };
  }
  std::function<SaveStatus()> Write(const std::string& text) {
    return [path = path_, text] { return WriteSettingsFile(path, text); };
  }
  ChildSetup AsNobody() const {
    ChildSetup setup;
    setup.as_nobody = true;
    setup.must_reach = dir_.path();
    return setup;
  }
  void ExpectFailure(const SaveStatus& status, const std::string& reason) const {
    EXPECT_FALSE(status.saved);
    EXPECT_NE(status.message.find(path_), std::string::npos) << status.message;
    EXPECT_NE(status.message.find(reason), std::string::npos) << status.message;
  }

  ScratchDirectory dir_;
  std::string path_ = dir_.File(kFileName);
};

// --- Atomic replacement ---------------------------------------------------

TEST_F(SettingsFileTest, ReplacesTheContentsAndLeavesNoTemporaryFile) {
  PutFile(path_, "\nResX = 800\n# a long old comment that the new text lacks\n");
  const SaveStatus status = WriteSettingsFile(path_, "\nResX = 1024\n");
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ReadFile(path_), "\nResX = 1024\n");
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

TEST_F(SettingsFileTest, MissingFileIsCreatedWithTheThirtyEntries) {
  const SaveStatus status = SaveSettingsFile(path_, DefaultWindow());
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ReadFile(path_), DefaultFile());
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

TEST_F(SettingsFileTest, MissingDirectoryIsReportedWithTheFileName) {
  path_ = dir_.File("gone/" + kFileName);
  ExpectFailure(SaveSettingsFile(path_, DefaultWindow()), "No such file or directory");
  EXPECT_EQ(dir_.Names(), Names{});
}

struct ModeCase {
  mode_t mode;
  mode_t umask;
};

class KeptModeTest : public SettingsFileTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(KeptModeTest, ExistingFileKeepsItsPermissionBits) {
  const Umask umask(GetParam().umask);
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chmod(path_.c_str(), GetParam().mode), 0);
  const SaveStatus status = WriteSettingsFile(path_, "\nResX = 1024\n");
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ModeOf(path_), GetParam().mode);
  EXPECT_EQ(ReadFile(path_), "\nResX = 1024\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, KeptModeTest,
                         testing::Values(ModeCase{0640, 022}, ModeCase{0600, 022},
                                         ModeCase{0666, 022}, ModeCase{0664, 077}),
                         [](const auto& info) {
                           char name[32];
                           std::snprintf(name, sizeof name, "Mode%04oUmask%03o",
                                         unsigned(info.param.mode), unsigned(info.param.umask));
                           return std::string(name);
                         });

class NewModeTest : public SettingsFileTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(NewModeTest, NewFileGetsReadWriteLessTheUmask) {
  const Umask umask(GetParam().umask);
  const SaveStatus status = WriteSettingsFile(path_, "\nResX = 1024\n");
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ModeOf(path_), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Umasks, NewModeTest,
                         testing::Values(ModeCase{0644, 022}, ModeCase{0640, 027},
                                         ModeCase{0666, 0}, ModeCase{0600, 077}),
                         [](const auto& info) {
                           char name[32];
                           std::snprintf(name, sizeof name, "Umask%03o",
                                         unsigned(info.param.umask));
                           return std::string(name);
                         });

// A save by root, say from a root shell in the user's directory, must not take
// the file away from its owner, who could no longer save it afterwards.
TEST_F(SettingsFileTest, RootKeepsTheOwnerOfTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chown(path_.c_str(), kNobody, kNobody), 0);
  const SaveStatus status = WriteSettingsFile(path_, "\nResX = 1024\n");
  EXPECT_TRUE(status.saved) << status.message;
  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, kNobody);
  EXPECT_EQ(after.st_gid, kNobody);

  RUN_IN_CHILD_OR_SKIP(again, AsNobody(), Write("\nResX = 640\n"));
  EXPECT_TRUE(again.status.saved) << again.status.message;
}

// --- Symbolic links -------------------------------------------------------

struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // link -> target, "@" the scratch dir
  bool target_exists;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkTest : public SettingsFileTest, public testing::WithParamInterface<LinkCase> {
 protected:
  std::string Resolve(const std::string& target) const {
    return target[0] == '@' ? dir_.path() + target.substr(1) : target;
  }
};

TEST_P(LinkTest, LinkStaysAndItsTargetIsReplaced) {
  const LinkCase& c = GetParam();
  const Umask umask(022);
  ASSERT_EQ(::mkdir(dir_.File("real").c_str(), 0755), 0);
  const std::string target = dir_.File("real/target.cfg");
  if (c.target_exists) {
    PutFile(target, "# mine\n\nResX = 800\n");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  }
  for (const auto& [link, points_to] : c.links) {
    ASSERT_EQ(::symlink(Resolve(points_to).c_str(), dir_.File(link).c_str()), 0);
  }

  const SaveStatus status = SaveSettingsFile(path_, DefaultWindow());
  EXPECT_TRUE(status.saved) << status.message;

  for (const auto& [link, points_to] : c.links) {
    char buffer[4096];
    const ssize_t length = ::readlink(dir_.File(link).c_str(), buffer, sizeof buffer);
    ASSERT_GT(length, 0) << link << " is no longer a link";
    EXPECT_EQ(std::string(buffer, length), Resolve(points_to));
  }
  if (c.target_exists) {
    EXPECT_EQ(ReadFile(target), "# mine\n" + DefaultFile());
    EXPECT_EQ(ModeOf(target), 0600);
  } else {
    EXPECT_EQ(ReadFile(target), DefaultFile());
    EXPECT_EQ(ModeOf(target), 0644);
  }
  EXPECT_EQ(dir_.Names("real"), Names{"target.cfg"});
}

const LinkCase kLinkCases[] = {
    {"Relative", {{kFileName, "real/target.cfg"}}, true},
    {"Absolute", {{kFileName, "@/real/target.cfg"}}, true},
    {"Chain", {{kFileName, "hop"}, {"hop", "real/target.cfg"}}, true},
    {"DanglingCreatesTarget", {{kFileName, "real/target.cfg"}}, false},
};

INSTANTIATE_TEST_SUITE_P(Links, LinkTest, testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, LinkLoopIsReportedAndLeftAlone) {
  ASSERT_EQ(::symlink("other", path_.c_str()), 0);
  ASSERT_EQ(::symlink(kFileName.c_str(), dir_.File("other").c_str()), 0);
  EXPECT_FALSE(WriteSettingsFile(path_, "\nResX = 1024\n").saved);
  EXPECT_FALSE(SaveSettingsFile(path_, DefaultWindow()).saved);
  char buffer[64];
  const ssize_t length = ::readlink(path_.c_str(), buffer, sizeof buffer);
  ASSERT_GT(length, 0) << "the link was replaced";
  EXPECT_EQ(std::string(buffer, length), "other");
  EXPECT_EQ(dir_.Names(), (Names{kFileName, "other"}));
}

// A target whose name leaves no room for a suffix: the new file's name must
// not be derived from it.
TEST_F(SettingsFileTest, LinkToATargetWithTheLongestNameIsSaved) {
  ASSERT_EQ(::mkdir(dir_.File("real").c_str(), 0755), 0);
  const std::string name(NAME_MAX - 5, 'n');
  const std::string target = dir_.File("real/" + name);
  PutFile(target, "# mine\n\nResX = 800\n");
  ASSERT_EQ(::symlink(target.c_str(), path_.c_str()), 0);
  const SaveStatus status = SaveSettingsFile(path_, DefaultWindow());
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ReadFile(target), "# mine\n" + DefaultFile());
  EXPECT_EQ(dir_.Names("real"), Names{name});
}

// --- Files a save did not create -----------------------------------------

class OthersFileTest : public SettingsFileTest,
                       public testing::WithParamInterface<TemporaryFile> {};

// A name of the new file's form may be the user's own file, or the new file of
// another save that is being written: a save removes nothing but its own.
TEST_P(OthersFileTest, FilesOfTheNewFilesFormAreKept) {
  PutFile(path_, "\nResX = 800\n");
  const Names others{".cfgvk-Notes1", ".cfgvk-a1B2c3", "gpuVoxtrelKandri.cfg.a1B2c3"};
  for (const std::string& name : others) PutFile(dir_.File(name), "mine: " + name + "\n");
  const SaveStatus status = WriteSettingsFile(path_, "\nResX = 1024\n", GetParam());
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ReadFile(path_), "\nResX = 1024\n");
  for (const std::string& name : others)
    EXPECT_EQ(ReadFile(dir_.File(name)), "mine: " + name + "\n");
  Names expected = others;
  expected.push_back(kFileName);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir_.Names(), expected);
}

// The settings file may be a link to a file of that form; its target is
// replaced as any link's is.
TEST_P(OthersFileTest, LinkToAFileOfTheNewFilesFormIsSavedThrough) {
  const std::string target = dir_.File(".cfgvk-Notes1");
  PutFile(target, "\nResX = 800\n");
  ASSERT_EQ(::symlink(".cfgvk-Notes1", path_.c_str()), 0);
  const SaveStatus status = WriteSettingsFile(path_, "\nResX = 1024\n", GetParam());
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ReadFile(target), "\nResX = 1024\n");
  struct stat link {};
  ASSERT_EQ(::lstat(path_.c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(dir_.Names(), (Names{".cfgvk-Notes1", kFileName}));
}

INSTANTIATE_TEST_SUITE_P(NewFiles, OthersFileTest,
                         testing::Values(TemporaryFile::kUnnamedWherePossible,
                                         TemporaryFile::kNamed),
                         [](const auto& info) {
                           return info.param == TemporaryFile::kNamed ? "Named" : "Unnamed";
                         });

// Without CAP_DAC_READ_SEARCH the unnamed file is named through /proc.
TEST_F(SettingsFileTest, OrdinaryUserSaveLeavesOnlyTheFile) {
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), Write("\nResX = 1024\n"));
  EXPECT_TRUE(run.status.saved) << run.status.message;
  EXPECT_EQ(ReadFile(path_), "\nResX = 1024\n");
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

TEST_F(SettingsFileTest, NamedNewFileLeavesOnlyTheFile) {
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  const SaveStatus status = WriteSettingsFile(path_, "\nResX = 1024\n", TemporaryFile::kNamed);
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ReadFile(path_), "\nResX = 1024\n");
  EXPECT_EQ(ModeOf(path_), 0640);
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

// --- Files that are not regular files --------------------------------------

struct SpecialCase {
  const char* name;
  mode_t type;
  const char* kind;
  bool through_link;
};

void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

// Makes a node of `type`; false with a reason when this machine does not allow it.
bool MakeNode(const std::string& path, mode_t type, std::string* why_not) {
  int result = 0;
  if (type == S_IFIFO) {
    result = ::mkfifo(path.c_str(), 0666);
  } else if (type == S_IFSOCK) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
      *why_not = "the socket's path is too long";
      return false;
    }
    std::strcpy(address.sun_path, path.c_str());
    result = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);  // the node stays
  } else {
    // The memory device: reading or writing it by mistake does no harm.
    result = ::mknod(path.c_str(), type | 0666, type == S_IFCHR ? makedev(1, 3) : makedev(1, 250));
  }
  if (result != 0) *why_not = std::string("cannot make the node: ") + std::strerror(errno);
  return result == 0;
}

mode_t TypeOf(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & S_IFMT;
}

class SpecialFileTest : public SettingsFileTest, public testing::WithParamInterface<SpecialCase> {
 protected:
  void SetUp() override {
    const SpecialCase& c = GetParam();
    node_ = c.through_link ? dir_.File("node") : path_;
    std::string why_not;
    if (!MakeNode(node_, c.type, &why_not)) GTEST_SKIP() << why_not;
    if (c.through_link) {
      ASSERT_EQ(::symlink("node", path_.c_str()), 0);
    }
    names_ = dir_.Names();
  }
  // Runs in a child that an alarm ends, so that a step that blocks on the
  // node fails the test instead of hanging it.
  ChildRun RunBounded(const std::function<SaveStatus()>& step) {
    return RunInChild({}, [&step] {
      ::alarm(5);
      return step();
    });
  }
  void ExpectNodeUntouched() {
    EXPECT_EQ(TypeOf(node_), GetParam().type);
    if (GetParam().through_link) {
      EXPECT_EQ(TypeOf(path_), mode_t{S_IFLNK});
    }
    EXPECT_EQ(dir_.Names(), names_);
  }

  std::string node_;
  Names names_;
};

TEST_P(SpecialFileTest, LoadGivesTheDefaultsWithoutBlocking) {
  const ChildRun run = RunBounded([path = path_] {
    FakeWidgets window;
    LoadSettingsFile(path, window);
    return SaveStatus{
        true, testkit::StateOf(window, "edtXSize") + " " + testkit::StateOf(window, "rdbLimAuto")};
  });
  EXPECT_EQ(run.status.message, "640 on");
  ExpectNodeUntouched();
}

// The window showed the defaults for a node it did not read; another program
// then puts a regular file there.  OK must not write the defaults over it.
TEST_P(SpecialFileTest, FileThatReplacedTheNodeAfterTheLoadIsNotSavedOver) {
  const std::string others = "\nResX = 1024\nFullScreen = 1\n";
  const ChildRun run = RunBounded([this, others] {
    FakeWidgets window;
    const LoadedFile loaded = LoadSettingsFile(path_, window);
    if (!loaded.file_not_read) return SaveStatus::Ok();
    ::unlink(node_.c_str());
    PutFile(node_, others);
    return SaveSettingsFile(path_, window, loaded);
  });
  ExpectFailure(run.status,
                "The file could not be read when the window opened, so the window shows the "
                "defaults, not its settings (it was not a regular file).");
  EXPECT_EQ(ReadFile(path_), others);
}

TEST_P(SpecialFileTest, SaveIsRefusedAndTheNodeLeftAlone) {
  const ChildRun run = RunBounded(SaveWindow());
  ExpectFailure(run.status,
                std::string("The file is not a regular file (") + GetParam().kind + ").");
  ExpectNodeUntouched();
}

// The node may appear after the save read the file.
TEST_P(SpecialFileTest, WriteChecksTheTargetAgain) {
  const ChildRun run = RunBounded(Write("\nResX = 1024\n"));
  ExpectFailure(run.status,
                std::string("The file is not a regular file (") + GetParam().kind + ").");
  ExpectNodeUntouched();
}

const SpecialCase kSpecialCases[] = {
    {"Fifo", S_IFIFO, "a FIFO", false},
    {"FifoThroughLink", S_IFIFO, "a FIFO", true},
    {"CharacterDevice", S_IFCHR, "a character device", false},
    {"CharacterDeviceThroughLink", S_IFCHR, "a character device", true},
    {"BlockDevice", S_IFBLK, "a block device", false},
    {"Socket", S_IFSOCK, "a socket", false},
    {"SocketThroughLink", S_IFSOCK, "a socket", true},
};

INSTANTIATE_TEST_SUITE_P(Nodes, SpecialFileTest, testing::ValuesIn(kSpecialCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory in the file's place reads as no settings and is reported.
TEST_F(SettingsFileTest, DirectoryInTheFilesPlaceLoadsTheDefaultsAndIsReported) {
  ASSERT_EQ(::mkdir(path_.c_str(), 0755), 0);
  FakeWidgets window;
  LoadSettingsFile(path_, window);
  EXPECT_EQ(testkit::StateOf(window, "edtXSize"), "640");
  ExpectFailure(SaveSettingsFile(path_, DefaultWindow()), "Is a directory");
  ExpectFailure(WriteSettingsFile(path_, "\nResX = 1024\n"), "Is a directory");
  EXPECT_EQ(dir_.Names(), Names{kFileName});
  EXPECT_EQ(dir_.Names(kFileName), Names{});
}

// --- Files a save refuses, since writing back would lose bytes -------------

struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedTest : public SettingsFileTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, NothingIsWrittenAndTheReasonIsGiven) {
  const RefusedCase& c = GetParam();
  PutFile(path_, c.bytes);
  ExpectFailure(SaveSettingsFile(path_, DefaultWindow()), c.reason);
  EXPECT_EQ(ReadFile(path_), c.bytes);
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

const RefusedCase kRefusedCases[] = {
    {"OneByteTooLong", PaddedTo(kMaxTextLength + 1, "\n" + DefaultFile()),
     "The file is too long, so its end would be lost (longer than 32766 bytes by 1 byte). "
     "Shorten the file"},
    {"FarTooLong", PaddedTo(100000, "\n" + DefaultFile()),
     "(longer than 32766 bytes by 67234 bytes)"},
    {"ZeroByte", std::string("\nResX = 800\n\0\nResY = 600\n", 25), "zero byte"},
    {"ZeroByteAtEnd", DefaultFile() + std::string(1, '\0'), "zero byte"},
    {"AppendWouldOutgrow",
     PaddedTo(kMaxTextLength, "\n" + ReplaceOnce(DefaultFile(), "\nCfgFixes = 0\n", "")),
     "longer than 32766"},
    {"LongerValueWouldOutgrow",
     PaddedTo(kMaxTextLength, "\n" + ReplaceOnce(DefaultFile(), "ResX = 640", "ResX = 1")),
     "longer than 32766"},
    // The FrameRate line has no "=": the updates leave it reading the next
    // entry's number, and the line it needs to read 200 does not fit.
    {"ReadBackLineWouldOutgrow",
     PaddedTo(kMaxTextLength, "\n" + ReplaceOnce(DefaultFile(), "FrameRate = 200", "FrameRate")),
     "The settings would make the file too long (longer than 32766 bytes: FrameRate needs a line "
     "of its own to read as 200). Shorten the file"},
};

INSTANTIATE_TEST_SUITE_P(Files, RefusedTest, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, FileOfExactlyTheBufferLimitIsSaved) {
  const std::string before = PaddedTo(
      kMaxTextLength, "\n" + ReplaceOnce(DefaultFile(), "FrameRate = 200", "FrameRate = 300"));
  PutFile(path_, before);
  const SaveStatus status = SaveSettingsFile(path_, DefaultWindow());
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ReadFile(path_), ReplaceOnce(before, "FrameRate = 300", "FrameRate = 200"));
}

// The first update makes the text two bytes longer and the last one two bytes
// shorter: the text passes the limit on the way, but what is written fits it
// exactly.
TEST_F(SettingsFileTest, TextOutgrowingTheLimitOnlyOnTheWayIsSaved) {
  const std::string before = PaddedTo(
      kMaxTextLength, "\n" + ReplaceOnce(ReplaceOnce(DefaultFile(), "ResX = 640", "ResX = 6"),
                                         "CfgFixes = 0", "CfgFixes = 100"));
  PutFile(path_, before);
  const SaveStatus status = SaveSettingsFile(path_, DefaultWindow());
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ReadFile(path_), ReplaceOnce(ReplaceOnce(before, "ResX = 6", "ResX = 640"),
                                         "CfgFixes = 100", "CfgFixes = 0"));
}

// --- Permissions, as an ordinary user --------------------------------------

TEST_F(SettingsFileTest, ReadOnlyFileInReadOnlyDirectoryIsLeftAsItWas) {
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), SaveWindow());
  ExpectFailure(run.status, "Permission denied");
  EXPECT_EQ(ReadFile(path_), "\nResX = 800\n");
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

// A rewrite could not open the file, so neither may the save replace it.
TEST_F(SettingsFileTest, ReadOnlyFileInWritableDirectoryIsLeftAsItWas) {
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), SaveWindow());
  ExpectFailure(run.status, "Permission denied");
  EXPECT_EQ(ReadFile(path_), "\nResX = 800\n");
  EXPECT_EQ(ModeOf(path_), 0444);
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

// Writing back a text built from nothing would wipe the user's settings.
TEST_F(SettingsFileTest, FileThatCannotBeReadIsNotOverwritten) {
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0222), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), SaveWindow());
  ExpectFailure(run.status, "Permission denied");
  ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);  // so that a test run by a user can look
  EXPECT_EQ(ReadFile(path_), "\nResX = 800\n");
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

TEST_F(SettingsFileTest, FileThatCannotBeReadLoadsTheDefaults) {
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0222), 0);
  // The child sends what the window shows in place of a save's message.
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), [path = path_] {
    FakeWidgets window;
    LoadSettingsFile(path, window);
    return SaveStatus{
        true, testkit::StateOf(window, "edtXSize") + " " + testkit::StateOf(window, "rdbLimAuto")};
  });
  EXPECT_EQ(run.status.message, "640 on");
}

TEST_F(SettingsFileTest, DirectoryThatCannotBeEnteredIsReported) {
  const std::string closed = dir_.File("closed");
  ASSERT_EQ(::mkdir(closed.c_str(), 0755), 0);
  path_ = closed + "/" + kFileName;
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), SaveWindow());
  ExpectFailure(run.status, "Permission denied");
  ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
  EXPECT_EQ(ReadFile(path_), "\nResX = 800\n");
  EXPECT_EQ(dir_.Names("closed"), Names{kFileName});
}

struct InPlaceCase {
  const char* name;
  std::string before;
  std::string after;
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class InPlaceTest : public SettingsFileTest, public testing::WithParamInterface<InPlaceCase> {};

// The directory takes no new file, but the file itself may be written: the
// save rewrites it where it is.
TEST_P(InPlaceTest, WritableFileInClosedDirectoryIsRewritten) {
  const InPlaceCase& c = GetParam();
  PutFile(path_, c.before);
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), Write(c.after));
  EXPECT_TRUE(run.status.saved) << run.status.message;
  EXPECT_EQ(ReadFile(path_), c.after);
  EXPECT_EQ(ModeOf(path_), 0666);
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

const InPlaceCase kInPlaceCases[] = {
    {"Longer", "\nResX = 800\n", DefaultFile()},
    {"ShorterTruncates", DefaultFile() + "# a comment\n", "\nResX = 800\n"},
    {"Empty", "\nResX = 800\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, InPlaceTest, testing::ValuesIn(kInPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In a shared sticky directory such as /tmp, a user may write another user's
// file but not rename over it.
TEST_F(SettingsFileTest, WritableFileOfAnotherUserInStickyDirectoryIsRewritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up a file of another user";
  PutFile(path_, "# mine\n\nResX = 800\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 01777), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), SaveWindow());
  EXPECT_TRUE(run.status.saved) << run.status.message;
  EXPECT_EQ(ReadFile(path_), "# mine\n" + DefaultFile());
  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

// --- A file-size limit ----------------------------------------------------

const std::string kOldText = "\nResX = 800\n\nResY = 600\n\n# kept while the save fails\n";

TEST_F(SettingsFileTest, FileSizeLimitIsReportedAndTheOldFileKept) {
  PutFile(path_, kOldText);
  ChildSetup setup;
  setup.file_size_limit = 16;
  RUN_IN_CHILD_OR_SKIP(run, setup, SaveWindow());
  ExpectFailure(run.status, "File too large");
  EXPECT_EQ(ReadFile(path_), kOldText);
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

TEST_F(SettingsFileTest, FileSizeLimitDuringRewriteInPlaceKeepsTheOldFile) {
  PutFile(path_, kOldText);
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  ChildSetup setup = AsNobody();
  setup.file_size_limit = kOldText.size();
  RUN_IN_CHILD_OR_SKIP(run, setup, SaveWindow());
  ExpectFailure(run.status, "File too large");
  EXPECT_EQ(ReadFile(path_), kOldText);
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

// The save holds SIGXFSZ and the termination signals back; the mask and
// SIGXFSZ's action are as they were afterwards, for a save that succeeds and
// for one that fails.
TEST_F(SettingsFileTest, SignalHandlingIsAsBeforeAfterTheSave) {
  ChildSetup setup;
  RUN_IN_CHILD_OR_SKIP(run, setup, [path = path_] {
    sigset_t before;
    sigemptyset(&before);
    sigaddset(&before, SIGUSR1);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    for (const std::string& target : {path, path + "/not-a-directory/x"}) {
      (void)WriteSettingsFile(target, "\nResX = 1024\n");
      struct sigaction now {};
      ::sigaction(SIGXFSZ, nullptr, &now);
      if (now.sa_handler != SIG_DFL) return SaveStatus::Failed("SIGXFSZ is still ignored");
      sigset_t after;
      ::sigprocmask(SIG_SETMASK, nullptr, &after);
      for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGUSR1}) {
        if (sigismember(&after, signal) != sigismember(&before, signal))
          return SaveStatus::Failed(std::string("the mask of ") + strsignal(signal) + " changed");
      }
    }
    return SaveStatus::Ok();
  });
  EXPECT_TRUE(run.status.saved) << run.status.message;
}

// --- Access control lists and extended attributes -------------------------

// The access control list and every extended attribute of `path`, as getfacl
// and getfattr print them.
std::string AccessOf(const std::string& path) {
  const std::string quoted = "'" + path + "'";
  return testkit::CommandOutput("getfacl --omit-header --absolute-names " + quoted)
             .value_or("<getfacl failed>") +
         testkit::CommandOutput("getfattr --absolute-names --dump --match=- " + quoted +
                                " | grep -v '^# file:'")
             .value_or("<getfattr failed>");
}

struct AccessCase {
  const char* name;
  const char* setup;  // commands run on the file, named by $f
};

void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class KeptAccessTest : public SettingsFileTest, public testing::WithParamInterface<AccessCase> {
 protected:
  // False when the file system takes no such list or attribute.
  bool SetUp(const AccessCase& c) {
    return testkit::RunCommand("f='" + path_ + "'; " + c.setup + " 2>/dev/null");
  }
};

// The new file must be as narrow as the old: with the mask rw- in the group
// bits and no list, the owning group would gain write access and the user
// the list names would lose his.
TEST_P(KeptAccessTest, NewFileHasTheOldListAndAttributes) {
  const AccessCase& c = GetParam();
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  if (!SetUp(c)) GTEST_SKIP() << "the file system here takes no " << c.name;
  const std::string before = AccessOf(path_);
  const mode_t mode = ModeOf(path_);
  struct stat old {};
  ASSERT_EQ(::stat(path_.c_str(), &old), 0);

  const SaveStatus status = SaveSettingsFile(path_, DefaultWindow());
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ReadFile(path_), DefaultFile());
  struct stat now {};
  ASSERT_EQ(::stat(path_.c_str(), &now), 0);
  EXPECT_NE(now.st_ino, old.st_ino) << "not replaced: the case shows nothing";
  EXPECT_EQ(AccessOf(path_), before);
  EXPECT_EQ(ModeOf(path_), mode);
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

const AccessCase kAccessCases[] = {
    {"AccessList", "setfacl -m u:nobody:rw-,g::r--,m::rw- \"$f\""},
    {"UserAttribute", "setfattr -n user.origin -v 'by hand' \"$f\""},
    {"ListAndAttributes",
     "setfacl -m u:nobody:rw-,g::r--,m::rw- \"$f\" && setfattr -n user.origin -v 1 \"$f\" && "
     "setfattr -n user.empty \"$f\""},
};

INSTANTIATE_TEST_SUITE_P(Kinds, KeptAccessTest, testing::ValuesIn(kAccessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The user the list names may still save the file after someone else did.
TEST_F(SettingsFileTest, UserTheListNamesKeepsWriteAccessAcrossSaves) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to name another user in the list";
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  if (!testkit::RunCommand("setfacl -m u:nobody:rw-,g::r--,m::rw- '" + path_ + "' 2>/dev/null"))
    GTEST_SKIP() << "the file system here takes no access lists";
  ASSERT_TRUE(SaveSettingsFile(path_, DefaultWindow()).saved);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), Write("\nResX = 1024\n"));
  EXPECT_TRUE(run.status.saved) << run.status.message;
  EXPECT_EQ(ReadFile(path_), "\nResX = 1024\n");
}

// The save takes the old file's list and attributes through the descriptor
// it read the text with, but only while the name still leads to that file: a
// file that took its place in between gives its own.
TEST_F(SettingsFileTest, FileThatTookThePlaceAfterTheReadGivesItsOwnAccess) {
  const auto attribute = [](const std::string& path, const char* value) {
    return testkit::RunCommand("setfattr -n user.origin -v " + std::string(value) + " '" + path +
                               "' 2>/dev/null");
  };
  PutFile(path_, "\nResX = 800\n");
  if (!attribute(path_, "read")) GTEST_SKIP() << "the file system here takes no attributes";
  TextForSave read = ReadSettingsTextForSave(path_);
  ASSERT_TRUE(read.text);
  const std::string other = dir_.File("other");
  PutFile(other, "\nResX = 640\n");
  ASSERT_EQ(::chmod(other.c_str(), 0640), 0);
  ASSERT_TRUE(attribute(other, "now"));
  ASSERT_EQ(::rename(other.c_str(), path_.c_str()), 0);
  const std::string before = AccessOf(path_);

  const SaveStatus status = WriteSettingsFile(path_, "\nResX = 1024\n", std::move(read.file));
  EXPECT_TRUE(status.saved) << status.message;
  EXPECT_EQ(ReadFile(path_), "\nResX = 1024\n");
  EXPECT_EQ(AccessOf(path_), before);
  EXPECT_EQ(ModeOf(path_), 0640);
}

// An attribute the user may read but not set (the security namespace takes
// CAP_SYS_ADMIN) cannot go to a new file, which would then lack it: the old
// file is rewritten in place and keeps its attribute.
TEST_F(SettingsFileTest, AttributeThatCannotBeCopiedKeepsTheFileAndRewritesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set a security attribute";
  PutFile(path_, "\nResX = 800\n");
  if (!testkit::RunCommand("setfattr -n security.cfgtest -v kept '" + path_ + "' 2>/dev/null"))
    GTEST_SKIP() << "the file system here takes no security attributes";
  ASSERT_EQ(::chown(path_.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  const std::string before = AccessOf(path_);
  struct stat old {};
  ASSERT_EQ(::stat(path_.c_str(), &old), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), SaveWindow());
  EXPECT_TRUE(run.status.saved) << run.status.message;
  EXPECT_EQ(ReadFile(path_), DefaultFile());
  EXPECT_EQ(AccessOf(path_), before);
  struct stat now {};
  ASSERT_EQ(::stat(path_.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, old.st_ino);
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

// --- A file the load could not read ----------------------------------------

// A window that showed the defaults in place of an unreadable file's values
// must not write them over it, even once the file can be read again.
TEST_F(SettingsFileTest, FileTheLoadCouldNotReadIsNotSavedOver) {
  PutFile(path_, "\nResX = 800\n");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path_.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(path_.c_str(), 0200), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), [path = path_] {
    FakeWidgets window;
    const LoadedFile loaded = LoadSettingsFile(path, window);
    if (loaded.unread_error != EACCES) return SaveStatus::Failed("the load did not tell");
    if (::chmod(path.c_str(), 0600) != 0) return SaveStatus::Failed("cannot chmod");
    return SaveSettingsFile(path, window, loaded);
  });
  ExpectFailure(run.status,
                "The file could not be read when the window opened, so the window shows the "
                "defaults, not its settings (Permission denied). Press Cancel, and open the window "
                "again once the file can be read.");
  EXPECT_EQ(ReadFile(path_), "\nResX = 800\n");
  EXPECT_EQ(dir_.Names(), Names{kFileName});
}

// A missing file, a FIFO and a directory have no values a save could lose;
// the save itself reports the FIFO and the directory.
TEST_F(SettingsFileTest, LoadTellsOnlyOfAFileThatIsThereButUnread) {
  FakeWidgets window;
  EXPECT_FALSE(LoadSettingsFile(path_, window).file_not_read);
  ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0);
  EXPECT_TRUE(LoadSettingsFile(path_, window).file_not_read);
  EXPECT_EQ(LoadSettingsFile(path_, window).unread_error, 0);
  ASSERT_EQ(::unlink(path_.c_str()), 0);
  ASSERT_EQ(::mkdir(path_.c_str(), 0755), 0);
  EXPECT_FALSE(LoadSettingsFile(path_, window).file_not_read);
  ASSERT_EQ(::rmdir(path_.c_str()), 0);
  ASSERT_EQ(::symlink("loop", path_.c_str()), 0);
  ASSERT_EQ(::symlink(kFileName.c_str(), dir_.File("loop").c_str()), 0);
  EXPECT_TRUE(LoadSettingsFile(path_, window).file_not_read);
  EXPECT_EQ(LoadSettingsFile(path_, window).unread_error, ELOOP);
}

// --- A lease another process holds on the file -----------------------------

enum class Under { kLoad, kSave };

class LeaseTest : public SettingsFileTest, public testing::WithParamInterface<Under> {};

// An open of the file waits for the holder to let go, as any reader's does;
// a non-blocking open would fail, and the load would show the defaults.
TEST_P(LeaseTest, TheOpenWaitsForTheLeaseHolder) {
  const std::string text = "\nResX = 800\n";
  PutFile(path_, text);
  testkit::LeaseHolder holder(path_, 300);
  if (!holder.held()) GTEST_SKIP() << "cannot take a lease here: " << holder.why_not();
  if (GetParam() == Under::kLoad) {
    FakeWidgets window;
    EXPECT_EQ(LoadSettingsFile(path_, window).unread_error, 0);
    EXPECT_EQ(testkit::StateOf(window, "edtXSize"), "800");
  } else {
    const SaveStatus status = SaveSettingsFile(path_, DefaultWindow());
    EXPECT_TRUE(status.saved) << status.message;
    EXPECT_EQ(ReadFile(path_), DefaultFile());
  }
  EXPECT_TRUE(holder.BrokenAndReleased());
}

INSTANTIATE_TEST_SUITE_P(Opens, LeaseTest, testing::Values(Under::kLoad, Under::kSave),
                         [](const auto& info) {
                           return info.param == Under::kLoad ? "Load" : "Save";
                         });

// --- The language of a reason ----------------------------------------------

// The messages are English, and so is the system's reason in them under any
// locale.
TEST_F(SettingsFileTest, ReasonIsEnglishUnderAGermanLocale) {
  const std::optional<std::string> locales = testkit::GermanLocaleDirectory();
  if (!locales) GTEST_SKIP() << "cannot make the locale de_DE.UTF-8 here";
  PutFile(path_, "\nResX = 800\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  RUN_IN_CHILD_OR_SKIP(run, AsNobody(), [this, dir = *locales] {
    ::setenv("LOCPATH", dir.c_str(), 1);
    ::unsetenv("LANGUAGE");
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
      return SaveStatus::Failed("setlocale failed");
    // The fault shows only where the system speaks German.
    if (std::string(std::strerror(EACCES)) == "Permission denied")
      return SaveStatus::Failed("strerror is English under de_DE.UTF-8: no translations?");
    SaveStatus status = SaveWindow()();
    status.message += "\n(German: " + std::string(std::strerror(EACCES)) + ")";
    return status;
  });
  ExpectFailure(run.status,
                "(Permission denied). Make the file writable for you (for example with "
                "\"chmod u+w\"), then press OK again.\n(German: Keine Berechtigung)");
}

}  // namespace
}  // namespace settings
