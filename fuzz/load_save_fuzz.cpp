// A whole load-then-save round on arbitrary file bytes: the file is loaded
// into fake widgets and saved from them twice.  A file the save cannot keep
// whole (too long, or holding a zero byte) is refused and left untouched; a
// saved file fits the text buffer, every setting reads back by the key rule as
// the value the save wrote for it, and a second save of the same widget values
// changes nothing.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fake_widgets.h"
#include "files.h"
#include "fuzz_support.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = SettingsPath();
  const std::string original(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(testkit::WriteFile(path, original));

  testkit::FakeWidgets widgets;
  settings::LoadSettingsFile(path, widgets);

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

  // The second save succeeds and leaves the file as it is, even where an
  // update outgrows the buffer on the way (a key without "=" writing into an
  // entry that the first save appended, which that entry's own update puts
  // back): only the end result has to fit.
  const settings::SaveStatus second = settings::SaveSettingsFile(path, widgets);
  FUZZ_CHECK(second.saved);
  FUZZ_CHECK(testkit::ReadFile(path) == saved);
  return 0;
}
