// Saves that meet a full disk, a file size limit, a directory closed to new
// files and a kill at any moment.  Every one must leave the settings file
// whole: the old version or the new one, never a mix, a truncation or a stray
// temporary file beside it.
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "fake_widgets.h"
#include "fault_support.h"
#include "settings_file.h"
#include "transfer.h"

namespace {

using faults::Entries;
using faults::ReadBytes;
using faults::RunInChild;
using faults::WriteBytes;
using settings_testing::EntriesText;
using settings_testing::kChangedValues;
using settings_testing::kTypicalValues;
using settings_testing::WidgetsShowing;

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

TEST(DiskFull, SaveFailsAndLeavesTheFileAndDirectoryAsTheyWere) {
  // A 64 KiB memory file system in a mount namespace of the child's own, so
  // nothing outside the test sees it.
  const faults::ScratchDirectory scratch;
  const std::string mount_point = scratch.path();
  const std::string path = mount_point + "/" + kFileName;
  const int outcome = RunInChild([&]() -> int {
    if (::unshare(CLONE_NEWNS) != 0) return faults::kCannotSetUp;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return faults::kCannotSetUp;
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0)
      return faults::kCannotSetUp;
    if (!WriteBytes(path, kOld)) return kSetupFailed;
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
    if (ReadBytes(path) != kOld) return kFileChanged;
    if (Entries(mount_point) != std::vector<std::string>{"filler", kFileName}) return kStrayFiles;

    // Once there is room again, the same save goes through.
    std::remove((mount_point + "/filler").c_str());
    if (!settings::SaveSettingsFile(path, WidgetsShowing(kChangedValues)).saved) return kNotSaved;
    if (ReadBytes(path) != kNew) return kWrongContents;
    return kAsExpected;
  });
  if (outcome == faults::kCannotSetUp) GTEST_SKIP() << "cannot mount a small tmpfs here";
  EXPECT_EQ(outcome, kAsExpected);
}

TEST(FileSizeLimit, SaveFailsAndLeavesTheFileAsItWas) {
  // A limit below the new file's size: the write of the temporary file fails
  // half way, as on a disk that fills up while it is written.
  const faults::ScratchDirectory scratch;
  const std::string path = scratch.path() + "/" + kFileName;
  ASSERT_TRUE(WriteBytes(path, kOld));
  const int outcome = RunInChild([&]() -> int {
    const rlimit limit{100, 100};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return faults::kCannotSetUp;
    const settings::SaveStatus status =
        settings::SaveSettingsFile(path, WidgetsShowing(kChangedValues));
    return status.saved ? kSavedAnyway : kAsExpected;
  });
  EXPECT_EQ(outcome, kAsExpected);
  EXPECT_EQ(ReadBytes(path), kOld);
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
  const faults::ScratchDirectory scratch;
  const std::string directory = scratch.path() + "/run";
  const std::string path = directory + "/" + kFileName;
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  ASSERT_TRUE(WriteBytes(path, kOld));
  // Root passes every permission check, so the save runs as nobody, who owns
  // the file but not the directory.
  const bool as_root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  if (as_root) {
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), row.file_writable ? 0644 : 0444), 0);
  ASSERT_EQ(::chmod(directory.c_str(), 0555), 0);

  const int outcome = RunInChild([&]() -> int {
    if (as_root &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      return faults::kCannotSetUp;
    const settings::SaveStatus status =
        settings::SaveSettingsFile(path, WidgetsShowing(kChangedValues));
    if (status.saved != row.saved) return row.saved ? kNotSaved : kSavedAnyway;
    return kAsExpected;
  });
  if (outcome == faults::kCannotSetUp) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(outcome, kAsExpected);
  EXPECT_EQ(ReadBytes(path), row.saved ? kNew : kOld);
  EXPECT_EQ(Entries(directory), std::vector<std::string>{kFileName});
}

INSTANTIATE_TEST_SUITE_P(Faults, ClosedDirectory,
                         ::testing::Values(ClosedDirectoryCase{"WritableFile", true, true},
                                           ClosedDirectoryCase{"ReadOnlyFile", false, false}),
                         [](const ::testing::TestParamInfo<ClosedDirectoryCase>& info) {
                           return info.param.name;
                         });

TEST(KilledDuringSave, FileIsAlwaysTheOldOrTheNewVersion) {
  // A child saves over and over, alternating two states, and is killed at a
  // random moment; a kill may leave a temporary file, never a damaged one.
  const faults::ScratchDirectory scratch;
  const std::string path = scratch.path() + "/" + kFileName;
  ASSERT_TRUE(WriteBytes(path, kOld));
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 8000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);

  int kills = 0, old_version = 0, new_version = 0, temporaries_left = 0;
  for (; kills < 150 && std::chrono::steady_clock::now() < deadline; ++kills) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const settings_testing::FakeWidgets states[2] = {WidgetsShowing(kTypicalValues),
                                                       WidgetsShowing(kChangedValues)};
      for (unsigned i = 1;; ++i) (void)settings::SaveSettingsFile(path, states[i & 1]);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    const std::optional<std::string> now = ReadBytes(path);
    ASSERT_TRUE(now == kOld || now == kNew)
        << "after kill " << kills + 1 << " (seed " << seed << ") the file holds:\n"
        << now.value_or("<no file>");
    (now == kOld ? old_version : new_version)++;
    for (const std::string& name : Entries(scratch.path())) {
      if (name == kFileName) continue;
      ++temporaries_left;
      std::remove((scratch.path() + "/" + name).c_str());
    }
  }
  EXPECT_GE(kills, 20);
  RecordProperty("kills", kills);
  std::printf("%d kills: %d left the old version, %d the new one, %d a temporary file\n", kills,
              old_version, new_version, temporaries_left);
}

}  // namespace
