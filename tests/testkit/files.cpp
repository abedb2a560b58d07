/*
 * Reads and writes whole files as raw bytes, lists directories, edits one entry of a settings text
 * and owns temporary directories. Failures to read, write or list come back as values the caller
 * can test, while a missing fixture or a failed mkdtemp throws.
 */
#include "files.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testkit {

namespace fs = std::filesystem;

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing brings out write errors that buffering would hide; a failed open also ends up false
  // here.
  return static_cast<bool>(out.flush());
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 0;
  // The mask keeps the set-id and sticky bits too. A file whose mode is 0 looks the same as an
  // absent one.
  return status.st_mode & 07777;
}

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Fixture(const std::string& name) {
  const std::string path = std::string(CFG_FIXTURE_ROOT) + "/" + name;
  std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) throw std::runtime_error("cannot read the fixture " + path);
  return *bytes;
}

std::string WithEntryValue(std::string text, const std::string& key, const std::string& value) {
  // The newline and " = " pin down the whole key, so ResX does not match inside a longer name.
  const std::string start = "\n" + key + " = ";
  const std::size_t at = text.find(start);
  if (at == std::string::npos) return text + "<" + key + " missing>";
  const std::size_t from = at + start.size();
  // In "\nResX = 640\n" the value runs from 8 to 11. A "\r\n" ending is kept, and without a line
  // end the rest of the text is replaced.
  text.replace(from, text.find_first_of("\r\n", from) - from, value);
  return text;
}

ScratchDirectory::ScratchDirectory(const std::string& label) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/" + label + ".XXXXXX";
  // mkdtemp writes the final name over the X's in place.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // Tests that run the program as another user put it here.
  ::chmod(path_.c_str(), 0755);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  ::chmod(path_.c_str(), 0755);
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Permissions are restored before the iterator steps on, since that step opens the directory.
    // Links are skipped because chmod would change their targets.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0755);
  }
  fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDirectory::Names(const std::string& subdirectory) const {
  return Entries(subdirectory.empty() ? path_ : File(subdirectory));
}

}  // namespace testkit
