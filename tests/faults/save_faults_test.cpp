// Saves that meet a full disk, a file size limit, a directory closed to new
// files and a kill at any moment.  Every one must leave the settings file
// whole: the old version or the new one, never a mix, a truncation or a stray
// temporary file beside it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

#include "child.h"
#include "fake_widgets.h"
#include "files.h"
#include "settings_file.h"
#include "transfer.h"

namespace {

using testkit::Entries;
using testkit::EntriesText;
using testkit::kChangedValues;
using testkit::kTypicalValues;
using testkit::ReadFile;
using testkit::RunInChild;
using testkit::WidgetsShowing;
using testkit::WriteFile;

const std::string kOld = EntriesText(kTypicalValues);
const std::string kNew = EntriesText(kChangedValues);
const std::string kFileName = settings::kSettingsFileName;

// Child exit codes, each naming the check that failed.
enum Outcome {
  kAsExpected = 0,
  kSavedAnyway = 1,
  kFileChanged = 2,
  kStrayFiles = 3,
  kNotSaved = 4,
  kWrongContents = 5,
  kSetupFailed = 6
};

// A memory file system of `options` on `mount_point`, in a mount namespace of
// the calling child's own, so that nothing outside the test sees it.
bool MountOwnMemoryFileSystem(const std::string& mount_point, const char* options) {
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, options) == 0;
}

TEST(DiskFull, SaveFailsAndLeavesTheFileAndDirectoryAsTheyWere) {
  const testkit::ScratchDirectory scratch;
  const std::string mount_point = scratch.path();
  const std::string path = mount_point + "/" + kFileName;
  const int outcome = RunInChild([&]() -> int {
    if (!MountOwnMemoryFileSystem(mount_point, "size=64k")) return testkit::kCannotSetUp;
    if (!WriteFile(path, kOld)) return kSetupFailed;
    // Fill every block that is left.
    FILE* filler = std::fopen((mount_point + "/filler").c_str(), "wb");
    if (filler == nullptr) return kSetupFailed;
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);

    const settings::SaveStatus full =
        settings::SaveSettingsFile(path, WidgetsShowing(kChangedValues));
    if (full.saved) return kSavedAnyway;
    if (ReadFile(path) != kOld) return kFileChanged;
    if (Entries(mount_point) != std::vector<std::string>{"filler", kFileName}) return kStrayFiles;

    // Once there is room again, the same save goes through.
    std::remove((mount_point + "/filler").c_str());
    if (!settings::SaveSettingsFile(path, WidgetsShowing(kChangedValues)).saved) return kNotSaved;
    if (ReadFile(path) != kNew) return kWrongContents;
    return kAsExpected;
  });
  if (outcome == testkit::kCannotSetUp) GTEST_SKIP() << "cannot mount a small tmpfs here";
  EXPECT_EQ(outcome, kAsExpected);
}

// A file system with no inode left takes no new file however much room it
// has: the save rewrites the old file in place when the new text fits in
// its length, and otherwise leaves it as it was.
struct NoInodeCase {
  const char* name;
  std::string old_text;
  bool saved;
};

void PrintTo(const NoInodeCase& c, std::ostream* os) { *os << c.name; }

// The same settings, the number of ResX written with leading zeros: longer
// than the text a save writes.
std::string WithZerosBeforeResX(std::string text) {
  const std::size_t at = text.find("\nResX = ");
  if (at != std::string::npos) text.insert(at + 8, "0000000000");
  return text;
}

class NoInodeLeft : public ::testing::TestWithParam<NoInodeCase> {};

TEST_P(NoInodeLeft, RewritesInPlaceWhenTheTextFitsAndKeepsTheFileOtherwise) {
  const NoInodeCase& c = GetParam();
  const testkit::ScratchDirectory scratch;
  const std::string mount_point = scratch.path();
  const std::string path = mount_point + "/" + kFileName;
  const int outcome = RunInChild([&]() -> int {
    if (!MountOwnMemoryFileSystem(mount_point, "size=1m,nr_inodes=8")) return testkit::kCannotSetUp;
    if (!WriteFile(path, c.old_text)) return kSetupFailed;
    // Take every inode that is left.
    for (int i = 0; WriteFile(mount_point + "/filler" + std::to_string(i), ""); ++i) {
    }
    const std::vector<std::string> entries = Entries(mount_point);
    const settings::SaveStatus status =
        settings::SaveSettingsFile(path, WidgetsShowing(kChangedValues));
    if (status.saved != c.saved) return status.saved ? kSavedAnyway : kNotSaved;
    if (ReadFile(path) != (c.saved ? kNew : c.old_text))
      return c.saved ? kWrongContents : kFileChanged;
    if (Entries(mount_point) != entries) return kStrayFiles;
    return kAsExpected;
  });
  if (outcome == testkit::kCannotSetUp) GTEST_SKIP() << "cannot mount a small tmpfs here";
  EXPECT_EQ(outcome, kAsExpected);
}

INSTANTIATE_TEST_SUITE_P(Faults, NoInodeLeft,
                         ::testing::Values(NoInodeCase{"TextFits", WithZerosBeforeResX(kNew), true},
                                           NoInodeCase{"TextLonger", "\nResX = 1\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileSizeLimit, SaveFailsAndLeavesTheFileAsItWas) {
  // A limit below the new file's size: the write of the temporary file fails
  // half way, as on a disk that fills up while it is written.
  const testkit::ScratchDirectory scratch;
  const std::string path = scratch.path() + "/" + kFileName;
  ASSERT_TRUE(WriteFile(path, kOld));
  const int outcome = RunInChild([&]() -> int {
    const rlimit limit{100, 100};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return testkit::kCannotSetUp;
    const settings::SaveStatus status =
        settings::SaveSettingsFile(path, WidgetsShowing(kChangedValues));
    return status.saved ? kSavedAnyway : kAsExpected;
  });
  EXPECT_EQ(outcome, kAsExpected);
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_EQ(Entries(scratch.path()), std::vector<std::string>{kFileName});
}

// A directory the user may not add files to, holding the settings file.
struct ClosedDirectoryCase {
  const char* name;
  bool file_writable;
  bool saved;  // and then the file holds the new values; otherwise the old ones
};

class ClosedDirectory : public ::testing::TestWithParam<ClosedDirectoryCase> {};

TEST_P(ClosedDirectory, RewritesAWritableFileInPlaceAndRefusesAReadOnlyOne) {
  const ClosedDirectoryCase& row = GetParam();
  const testkit::ScratchDirectory scratch;
  const std::string directory = scratch.path() + "/run";
  const std::string path = directory + "/" + kFileName;
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  ASSERT_TRUE(WriteFile(path, kOld));
  // As root, the save runs as nobody, who owns the file but not the directory.
  const std::unique_ptr<testkit::OtherUser> nobody = testkit::NobodyIfRoot();
  if (nobody) {
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(path.c_str(), nobody->uid(), nobody->gid()), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), row.file_writable ? 0644 : 0444), 0);
  ASSERT_EQ(::chmod(directory.c_str(), 0555), 0);

  testkit::ChildOptions as_nobody;
  as_nobody.user = nobody.get();
  const int outcome = RunInChild(
      [&]() -> int {
        const settings::SaveStatus status =
            settings::SaveSettingsFile(path, WidgetsShowing(kChangedValues));
        if (status.saved != row.saved) return row.saved ? kNotSaved : kSavedAnyway;
        return kAsExpected;
      },
      as_nobody);
  if (outcome == testkit::kCannotSetUp) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(outcome, kAsExpected);
  EXPECT_EQ(ReadFile(path), row.saved ? kNew : kOld);
  EXPECT_EQ(Entries(directory), std::vector<std::string>{kFileName});
}

INSTANTIATE_TEST_SUITE_P(Faults, ClosedDirectory,
                         ::testing::Values(ClosedDirectoryCase{"WritableFile", true, true},
                                           ClosedDirectoryCase{"ReadOnlyFile", false, false}),
                         [](const ::testing::TestParamInfo<ClosedDirectoryCase>& info) {
                           return info.param.name;
                         });

// How many kills a loop makes: CFG_FAULT_KILLS when set (the long measurement
// runs 1000), else `usual`.
int KillCount(int usual) {
  const char* asked = std::getenv("CFG_FAULT_KILLS");
  return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : usual;
}

// Names beside the settings file.
int StrayFiles(const std::string& directory) {
  int stray = 0;
  for (const std::string& name : Entries(directory)) stray += name != kFileName;
  return stray;
}

std::string MethodName(settings::TemporaryFile how) {
  return how == settings::TemporaryFile::kNamed ? "Named" : "Unnamed";
}

// Saves over and over, alternating two texts, until it is killed.
[[noreturn]] void SaveForever(const std::string& path, settings::TemporaryFile how) {
  for (unsigned i = 1;; ++i) (void)settings::WriteSettingsFile(path, i & 1 ? kNew : kOld, how);
}

// Starts a child that saves in a loop and sends it `signal` after a random
// delay of up to 8 ms; returns how the child ended (-signal).
int KillWhileSaving(const std::string& path, settings::TemporaryFile how, int signal,
                    std::mt19937& random) {
  std::uniform_int_distribution<int> delay_us(0, 8000);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return -1000;
  if (pid == 0) {
    if (!testkit::EndWithParent(parent, SIGKILL)) _exit(126);
    const rlimit no_core{0, 0};  // SIGQUIT would dump one
    (void)::setrlimit(RLIMIT_CORE, &no_core);
    SaveForever(path, how);
  }
  std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
  ::kill(pid, signal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

class KilledDuringSave : public ::testing::TestWithParam<settings::TemporaryFile> {};

// A kill between naming the new file and the rename leaves it behind.  No
// save removes it: a file of that form may be the user's, or another save's
// that is being written.  So leftovers only ever add up, and the unnamed new
// file, named just before the rename, keeps them rare.
TEST_P(KilledDuringSave, FileIsAlwaysTheOldOrTheNewVersionAndLeftoversAreNeverRemoved) {
  const testkit::ScratchDirectory scratch;
  const std::string path = scratch.path() + "/" + kFileName;
  ASSERT_TRUE(WriteFile(path, kOld));
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  const int wanted = KillCount(150);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(30 * wanted);

  int kills = 0, old_version = 0, new_version = 0;
  std::vector<std::string> left;  // the names beside the settings file
  for (; kills < wanted && std::chrono::steady_clock::now() < deadline; ++kills) {
    ASSERT_EQ(KillWhileSaving(path, GetParam(), SIGKILL, random), -SIGKILL);
    const std::optional<std::string> now = ReadFile(path);
    ASSERT_TRUE(now == kOld || now == kNew)
        << "after kill " << kills + 1 << " (seed " << seed << ") the file holds:\n"
        << now.value_or("<no file>");
    (now == kOld ? old_version : new_version)++;
    std::vector<std::string> names = Entries(scratch.path());
    names.erase(std::find(names.begin(), names.end(), kFileName));
    ASSERT_TRUE(std::includes(names.begin(), names.end(), left.begin(), left.end()))
        << "a save removed a file it did not create";
    ASSERT_LE(names.size(), left.size() + 1);
    for (const std::string& name : names) ASSERT_EQ(name.rfind(".cfgvk-", 0), 0u) << name;
    left = names;
  }
  std::printf("%s: %d SIGKILLs: %d left the old version, %d the new one; %zu left a new file\n",
              MethodName(GetParam()).c_str(), kills, old_version, new_version, left.size());
  EXPECT_GE(kills, 20);
  // One more save, not interrupted, adds nothing and removes nothing.
  EXPECT_TRUE(settings::WriteSettingsFile(path, kNew, GetParam()).saved);
  std::vector<std::string> expected = left;
  expected.push_back(kFileName);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(scratch.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, KilledDuringSave,
                         ::testing::Values(settings::TemporaryFile::kUnnamedWherePossible,
                                           settings::TemporaryFile::kNamed),
                         [](const auto& info) { return MethodName(info.param); });

// The in-place rewrite cannot be atomic.  It writes the new text, with
// newlines up to the old length, then cuts the file to the new length.
struct InPlaceCase {
  const char* name;
  std::string longer;   // the old text
  std::string shorter;  // the new one
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

// Without a final newline, a stale old byte after the new text would join its
// last number: "CfgFixes = 10" over "CfgFixes = 100" would read 100.
const InPlaceCase kInPlaceCases[] = {
    {"EndingWithANewline", kOld + "# a comment that only the longer text has\n", kNew},
    {"EndingWithoutANewline", kNew.substr(0, kNew.size() - 1) + "0",
     kNew.substr(0, kNew.size() - 1)},
    {"ShorterByManyEntries", kOld, "\nResX = 1024\n"},
};

// What every setting reads from `text`, by the key rule.
std::vector<std::optional<int32_t>> ReadAll(const std::string& text) {
  std::vector<std::optional<int32_t>> values;
  for (const settings::SettingRow& row : settings::kSettings)
    values.push_back(settings::ReadEntry(text.c_str(), row.key));
  return values;
}

// A directory closed to new files, holding `text` in a file that the user
// 65534 (as root) owns and may write: a save there rewrites it in place.
class InPlaceDirectory {
 public:
  explicit InPlaceDirectory(const std::string& text) {
    EXPECT_EQ(::mkdir(directory_.c_str(), 0755), 0);
    EXPECT_TRUE(WriteFile(path_, text));
    if (nobody_) {
      EXPECT_EQ(::chmod(scratch_.path().c_str(), 0755), 0);
      EXPECT_EQ(::chown(path_.c_str(), nobody_->uid(), nobody_->gid()), 0);
    }
    EXPECT_EQ(::chmod(directory_.c_str(), 0555), 0);
  }
  // In the child that saves; killed at random, so not through RunInChild,
  // which waits.
  bool BecomeTheUser() const { return !nobody_ || nobody_->TakeIds(); }
  const std::string& directory() const { return directory_; }
  const std::string& path() const { return path_; }

 private:
  const std::unique_ptr<testkit::OtherUser> nobody_ = testkit::NobodyIfRoot();
  const testkit::ScratchDirectory scratch_;
  const std::string directory_ = scratch_.path() + "/run";
  const std::string path_ = directory_ + "/" + kFileName;
};

class KilledDuringInPlaceRewrite : public ::testing::TestWithParam<InPlaceCase> {};

// A kill between the write and the cut leaves the new text followed by blank
// lines, in which every setting reads as in the new text.
TEST_P(KilledDuringInPlaceRewrite, FileIsTheOldTheNewOrTheNewWithBlankLines) {
  const InPlaceCase& c = GetParam();
  const InPlaceDirectory place(c.longer);
  const std::string padded = c.shorter + std::string(c.longer.size() - c.shorter.size(), '\n');
  ASSERT_EQ(ReadAll(padded), ReadAll(c.shorter));
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 8000);
  const int wanted = KillCount(150);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(30 * wanted);

  int kills = 0, old_version = 0, new_version = 0, padded_version = 0;
  for (; kills < wanted && std::chrono::steady_clock::now() < deadline; ++kills) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (!place.BecomeTheUser()) _exit(testkit::kCannotSetUp);
      if (!testkit::EndWithParent(parent, SIGKILL)) _exit(126);
      for (unsigned i = 1;; ++i)
        (void)settings::WriteSettingsFile(place.path(), i & 1 ? c.shorter : c.longer);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == testkit::kCannotSetUp)
      GTEST_SKIP() << "cannot drop privileges here";

    const std::string now = ReadFile(place.path()).value_or("<no file>");
    if (now == c.longer) {
      ++old_version;
    } else if (now == c.shorter) {
      ++new_version;
    } else {
      ASSERT_EQ(now, padded) << "after kill " << kills + 1 << " (seed " << seed << ")";
      ++padded_version;
    }
  }
  std::printf(
      "in place, %s: %d SIGKILLs: %d left the old version, %d the new one, %d the new one "
      "followed by %zu newlines\n",
      c.name, kills, old_version, new_version, padded_version, c.longer.size() - c.shorter.size());
  EXPECT_GE(kills, 20);
  EXPECT_EQ(Entries(place.directory()), std::vector<std::string>{kFileName});
}

INSTANTIATE_TEST_SUITE_P(Faults, KilledDuringInPlaceRewrite, ::testing::ValuesIn(kInPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Set in a child, where the next cut of a file ends the process as a SIGKILL
// between the in-place write and the cut would.
bool kill_at_the_cut = false;

}  // namespace

extern "C" int ftruncate(int fd, off_t length) noexcept {
  if (kill_at_the_cut) ::raise(SIGKILL);
  using Truncate = int (*)(int, off_t);
  static const Truncate real = reinterpret_cast<Truncate>(::dlsym(RTLD_NEXT, "ftruncate"));
  return real(fd, length);
}

namespace {

class KilledAtTheCut : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(KilledAtTheCut, LeavesTheNewTextWithBlankLinesWhereEverySettingReadsAsNew) {
  const InPlaceCase& c = GetParam();
  const InPlaceDirectory place(c.longer);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!place.BecomeTheUser()) _exit(testkit::kCannotSetUp);
    kill_at_the_cut = true;
    (void)settings::WriteSettingsFile(place.path(), c.shorter);
    _exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == testkit::kCannotSetUp)
    GTEST_SKIP() << "cannot drop privileges here";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save never cut the file";
  const std::string now = ReadFile(place.path()).value_or("<no file>");
  EXPECT_EQ(ReadAll(now), ReadAll(c.shorter)) << now;
  EXPECT_EQ(now, c.shorter + std::string(c.longer.size() - c.shorter.size(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(Faults, KilledAtTheCut, ::testing::ValuesIn(kInPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SignalCase {
  int signal;
  settings::TemporaryFile how;
};

class SignalledDuringSave : public ::testing::TestWithParam<SignalCase> {};

// A signal that can be caught is held back while the new file has a name and
// takes effect right after the rename: it never leaves a file behind.
TEST_P(SignalledDuringSave, EndsTheProgramAndLeavesNoFileBehind) {
  const SignalCase& c = GetParam();
  const testkit::ScratchDirectory scratch;
  const std::string path = scratch.path() + "/" + kFileName;
  ASSERT_TRUE(WriteFile(path, kOld));
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  const int wanted = KillCount(60);
  int sent = 0, stray = 0;
  for (; sent < wanted; ++sent) {
    ASSERT_EQ(KillWhileSaving(path, c.how, c.signal, random), -c.signal);
    const std::optional<std::string> now = ReadFile(path);
    ASSERT_TRUE(now == kOld || now == kNew) << "seed " << seed;
    stray += StrayFiles(scratch.path());
  }
  std::printf("%s, %s: %d signals, %d stray files\n", strsignal(c.signal),
              MethodName(c.how).c_str(), sent, stray);
  EXPECT_EQ(stray, 0) << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SignalledDuringSave,
    ::testing::Values(SignalCase{SIGTERM, settings::TemporaryFile::kUnnamedWherePossible},
                      SignalCase{SIGINT, settings::TemporaryFile::kUnnamedWherePossible},
                      SignalCase{SIGHUP, settings::TemporaryFile::kUnnamedWherePossible},
                      SignalCase{SIGQUIT, settings::TemporaryFile::kUnnamedWherePossible},
                      SignalCase{SIGTERM, settings::TemporaryFile::kNamed},
                      SignalCase{SIGINT, settings::TemporaryFile::kNamed},
                      SignalCase{SIGHUP, settings::TemporaryFile::kNamed}),
    [](const auto& info) {
      return std::string(sigabbrev_np(info.param.signal)) + MethodName(info.param.how);
    });

}  // namespace
