// A whole load-then-save round on arbitrary file bytes: the file is loaded
// into fake widgets, most inputs then edit some of the settings (chosen from a
// hash of the bytes, so that a found input replays), and the window is saved.
// A file the save cannot keep whole (too long, or holding a zero byte) is
// refused and left untouched.  A saved file fits the text buffer, every
// setting reads back by the key rule as the value the save wrote for it, every
// line of the old file that is not the own entry of one of the thirty settings
// is still there byte for byte and in order, and a second save, from the same
// widgets or from a window that loads the saved file, changes nothing.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_widgets.h"
#include "files.h"
#include "fuzz_support.h"
#include "key_table.h"
#include "settings_file.h"
#include "transfer.h"

namespace {

const std::string& SettingsPath() {
  static const std::string path = [] {
    // On a memory file system where there is one: the save's fsync calls would
    // otherwise bound the run to a few hundred inputs a second.
    std::string directory = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    directory += "/cfg-load-save-fuzz.XXXXXX";
    if (::mkdtemp(directory.data()) == nullptr) std::abort();
    return directory + "/" + settings::kSettingsFileName;
  }();
  static const bool cleanup_registered = [] {
    std::atexit([] {
      ::unlink(path.c_str());
      ::rmdir(path.substr(0, path.rfind('/')).c_str());
    });
    return true;
  }();
  (void)cleanup_registered;
  return path;
}

// A small generator seeded from the input bytes (FNV-1a, then xorshift).
class Choices {
 public:
  Choices(const uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 1099511628211u;
  }
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_ >> 32);
  }

 private:
  uint64_t state_ = 14695981039346656037u;
};

// Changes about a third of the settings to values a window can show, so that
// loading what is saved gives the same values back: entries within their
// bounds and five digits, lists one of their items, fix masks of bits 0 to 17.
void EditSome(Choices& choices, testkit::FakeWidgets& widgets) {
  settings::SettingValues values = settings::WidgetValues(widgets);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (choices.Next() % 3 != 0) continue;
    const settings::SettingRow& row = settings::kSettings[i];
    const uint32_t r = choices.Next();
    switch (row.kind) {
      case settings::WidgetKind::kEntry:
        values[i] = row.save.Clamp(static_cast<int32_t>(r % 3000) - 100);
        break;
      case settings::WidgetKind::kList:
        values[i] = static_cast<int32_t>(r % static_cast<uint32_t>(row.items.count));
        break;
      case settings::WidgetKind::kCheck:
      case settings::WidgetKind::kRadio:
        values[i] = values[i] ^ 1;
        break;
      case settings::WidgetKind::kFixChecks:
        values[i] = static_cast<int32_t>(r) & settings::kFixMask;
        break;
    }
  }
  widgets.SetAll([&](std::size_t i) { return values[i]; });
}

// The rule the save follows, written out again: the key's first match is the
// setting's own entry when no letter, digit or "_" continues the name and the
// first "=" after the name comes before the next newline.
bool IsOwnEntryAt(const std::string& text, std::size_t match, const std::string& key) {
  const std::size_t after = match + key.size();
  if (after < text.size()) {
    const char c = text[after];
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
      return false;
  }
  const std::size_t equals = text.find('=', after);
  return equals != std::string::npos && text.find('\n', after) > equals;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// Every line of `before` but the own entries of the thirty settings occurs in
// `after`, unchanged and in the same order: a save changes the numbers of
// those entries and adds whole lines, nothing else.
bool KeepsEveryLineItDoesNotOwn(const std::string& before, const std::string& after) {
  const std::vector<std::string> old_lines = Lines(before);
  std::vector<bool> owned(old_lines.size(), false);
  for (const settings::SettingRow& row : settings::kSettings) {
    const std::size_t match = before.find(row.key);
    if (match == std::string::npos || !IsOwnEntryAt(before, match, row.key)) continue;
    std::size_t line = 1;  // the match's newline ends the line before it
    for (std::size_t p = 0; p < match; ++p) line += before[p] == '\n';
    owned[line] = true;
  }
  const std::vector<std::string> new_lines = Lines(after);
  std::size_t next = 0;
  for (std::size_t i = 0; i < old_lines.size(); ++i) {
    if (owned[i]) continue;
    while (next < new_lines.size() && new_lines[next] != old_lines[i]) ++next;
    if (next == new_lines.size()) return false;
    ++next;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = SettingsPath();
  const std::string original(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(testkit::WriteFile(path, original));

  testkit::FakeWidgets widgets;
  settings::LoadSettingsFile(path, widgets);
  // One input in four saves what it loaded, unchanged.
  Choices choices(data, size);
  if (choices.Next() % 4 != 0) EditSome(choices, widgets);

  const settings::SaveStatus first = settings::SaveSettingsFile(path, widgets);
  const std::string saved = testkit::ReadFile(path).value_or("");
  const bool keepable =
      size <= settings::kMaxTextLength && original.find('\0') == std::string::npos;
  if (!keepable) FUZZ_CHECK(!first.saved);
  if (!first.saved) {
    FUZZ_CHECK(!first.message.empty());
    FUZZ_CHECK(saved == original);
    // A file that fits is only ever refused for growing past the limit.
    if (keepable) FUZZ_CHECK(first.message.find("longer than") != std::string::npos);
    return 0;
  }
  FUZZ_CHECK(saved.size() <= settings::kMaxTextLength);
  FUZZ_CHECK(saved.find('\0') == std::string::npos);
  // Every known key now occurs: it was there or it was appended, and an
  // update never removes one.
  for (const settings::SettingRow& row : settings::kSettings)
    FUZZ_CHECK(saved.find(row.key) != std::string::npos);
  // What the plug-in will read is what the window showed.
  const settings::SettingValues values = settings::WidgetValues(widgets);
  for (std::size_t i = 0; i < settings::kSettings.size(); ++i)
    FUZZ_CHECK(settings::ReadEntry(saved.c_str(), settings::kSettings[i].key) == values[i]);
  // No other entry, comment or line of the user's was written into.
  FUZZ_CHECK(KeepsEveryLineItDoesNotOwn(original, saved));

  // The second save succeeds and leaves the file as it is, even where an
  // update outgrows the buffer on the way: only the end result has to fit.
  const settings::SaveStatus second = settings::SaveSettingsFile(path, widgets);
  FUZZ_CHECK(second.saved);
  FUZZ_CHECK(testkit::ReadFile(path) == saved);

  // A window opened on the saved file shows what was saved, and its OK
  // rewrites the file byte for byte.
  testkit::FakeWidgets reopened;
  settings::LoadSettingsFile(path, reopened);
  FUZZ_CHECK(settings::WidgetValues(reopened) == values);
  const settings::SaveStatus third = settings::SaveSettingsFile(path, reopened);
  FUZZ_CHECK(third.saved);
  FUZZ_CHECK(testkit::ReadFile(path) == saved);
  return 0;
}
