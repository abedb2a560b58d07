// What a save costs next to the least any durable save must do.
//
// Save/...: settings::SaveSettingsFile as OK runs it: read the file, thirty
// updates, write a temporary file, fsync, rename, fsync the directory.  The
// widget values alternate between two states, so every save changes numbers.
// DurableWriteFloor/...: only writing the same bytes the same durable way.
// ApplyWidgetValues/...: the thirty in-memory updates alone.
// The file is a typical one (the thirty entries the program writes) or one of
// 32,000 bytes, whose entries stand between long comment blocks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fake_widgets.h"
#include "files.h"
#include "key_table.h"
#include "settings_file.h"
#include "transfer.h"

namespace {

using testkit::FakeWidgets;

std::array<FakeWidgets, 2> WidgetStates() {
  return {testkit::WidgetsShowing(testkit::kTypicalValues),
          testkit::WidgetsShowing(testkit::kChangedValues)};
}

std::string Entries() { return testkit::EntriesText(testkit::kTypicalValues); }

// Comment lines of `bytes` bytes in all.
std::string Comments(std::size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line)
    text += "# note " + std::to_string(line) + ": kept as the user wrote it, never parsed\n";
  text.resize(bytes);
  text.back() = '\n';
  return text;
}

std::string FileOfSize(std::size_t size) {
  const std::string entries = Entries();
  if (size == 0) return entries;
  const std::size_t padding = size - entries.size();
  return Comments(padding / 2) + entries + Comments(padding - padding / 2);
}

// The settings file in a scratch directory.
struct BenchDirectory {
  testkit::ScratchDirectory scratch{"save-bench"};
  const std::string& path() const { return scratch.path(); }
  std::string file() const { return scratch.File(settings::kSettingsFileName); }
};

void PutFile(benchmark::State& state, const std::string& path, const std::string& bytes) {
  if (!testkit::WriteFile(path, bytes)) state.SkipWithError("cannot write the settings file");
}

void Save(benchmark::State& state) {
  const std::string original = FileOfSize(static_cast<std::size_t>(state.range(0)));
  const std::array<FakeWidgets, 2> widgets = WidgetStates();
  const BenchDirectory directory;
  PutFile(state, directory.file(), original);
  std::size_t i = 0;
  for (auto _ : state) {
    const settings::SaveStatus status =
        settings::SaveSettingsFile(directory.file(), widgets[i++ & 1]);
    if (!status.saved) state.SkipWithError(status.message.c_str());
  }
  state.counters["file_bytes"] = static_cast<double>(original.size());
}

// The two versions of the file that the alternating saves write.
std::array<std::string, 2> SavedVersions(const std::string& original) {
  const std::array<FakeWidgets, 2> widgets = WidgetStates();
  const BenchDirectory directory;
  std::array<std::string, 2> versions;
  if (!testkit::WriteFile(directory.file(), original)) std::abort();
  for (int i = 0; i < 2; ++i) {
    settings::SaveSettingsFile(directory.file(), widgets[i]);
    versions[i] = testkit::ReadFile(directory.file()).value_or("");
  }
  return versions;
}

bool DurableWrite(const std::string& directory, const std::string& target,
                  const std::string& bytes) {
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  ok = dir >= 0 && ::fsync(dir) == 0 && ok;
  if (dir >= 0) ::close(dir);
  return ok;
}

void DurableWriteFloor(benchmark::State& state) {
  const std::array<std::string, 2> versions =
      SavedVersions(FileOfSize(static_cast<std::size_t>(state.range(0))));
  const BenchDirectory directory;
  std::size_t i = 0;
  for (auto _ : state) {
    if (!DurableWrite(directory.path(), directory.file(), versions[i++ & 1]))
      state.SkipWithError("durable write failed");
  }
  state.counters["file_bytes"] = static_cast<double>(versions[0].size());
}

void ApplyWidgetValues(benchmark::State& state) {
  const std::array<FakeWidgets, 2> widgets = WidgetStates();
  settings::SettingsText text(FileOfSize(static_cast<std::size_t>(state.range(0))));
  std::size_t i = 0;
  for (auto _ : state) {
    if (!settings::ApplyWidgetValues(text, widgets[i++ & 1])) state.SkipWithError("text overflow");
    benchmark::DoNotOptimize(text.data());
  }
  // Every run carries the same counters, as the CSV report needs.
  state.counters["file_bytes"] = static_cast<double>(text.length());
}

// 0 stands for the typical file.
BENCHMARK(Save)->Arg(0)->Arg(32000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(DurableWriteFloor)->Arg(0)->Arg(32000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ApplyWidgetValues)->Arg(0)->Arg(32000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
