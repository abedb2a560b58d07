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
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fake_widgets.h"
#include "files.h"
#include "key_table.h"
#include "settings_file.h"
#include "transfer.h"

namespace {

using testkit::FakeWidgets;

// What a window of fake widgets shows, answered from hash tables: they stand
// for the GTK widgets, whose look-up is no part of the save's own work, and
// the ordered maps of the fake widgets took a tenth of a save.
class ShownWidgets : public settings::WidgetAccess {
 public:
  explicit ShownWidgets(const FakeWidgets& shown) {
    for (const settings::SettingRow& row : settings::kSettings) {
      switch (row.kind) {
        case settings::WidgetKind::kEntry:
        case settings::WidgetKind::kList:
          texts_[row.widget] = shown.EntryText(row.widget);
          break;
        case settings::WidgetKind::kRadio:
          on_[row.other_widget] = shown.IsOn(row.other_widget);
          [[fallthrough]];
        case settings::WidgetKind::kCheck:
          on_[row.widget] = shown.IsOn(row.widget);
          break;
        case settings::WidgetKind::kFixChecks:
          for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
            const std::string& name = names_.emplace_back(settings::FixButtonName(bit));
            on_[name] = shown.IsOn(name.c_str());
          }
          break;
      }
    }
  }

  // The keys point into this one's names.
  ShownWidgets(const ShownWidgets&) = delete;
  ShownWidgets& operator=(const ShownWidgets&) = delete;

  // A save only looks at the widgets.
  void SetEntryText(const char*, const std::string&) override { std::abort(); }
  void SelectListItem(const char*, int) override { std::abort(); }
  void SwitchOn(const char*) override { std::abort(); }
  std::string EntryText(const char* widget) const override { return texts_.at(widget); }
  bool IsOn(const char* widget) const override { return on_.at(widget); }

 private:
  std::deque<std::string> names_;  // the keys below point into them
  std::unordered_map<std::string_view, std::string> texts_;
  std::unordered_map<std::string_view, bool> on_;
};

std::array<ShownWidgets, 2> WidgetStates() {
  return {ShownWidgets(testkit::WidgetsShowing(testkit::kTypicalValues)),
          ShownWidgets(testkit::WidgetsShowing(testkit::kChangedValues))};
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
  const std::array<ShownWidgets, 2> widgets = WidgetStates();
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
  const std::array<ShownWidgets, 2> widgets = WidgetStates();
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
  const std::array<ShownWidgets, 2> widgets = WidgetStates();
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
