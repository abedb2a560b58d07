// Whole files and scratch directories, as every test, benchmark and fuzz
// target of the project needs them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testkit {

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

// Replaces the file's contents; false when that failed.
[[nodiscard]] bool WriteFile(const std::string& path, const std::string& bytes);

// The permission bits of `path` itself (not of a link's target); 0 when absent.
mode_t ModeOf(const std::string& path);

// The names in `directory`, sorted; empty when it cannot be read.
std::vector<std::string> Entries(const std::string& directory);

// The bytes of a fixture file, by its path below tests/fixtures; throws when
// it cannot be read.
std::string Fixture(const std::string& name);

// `text` with the value of its entry "\n<key> = <old>" replaced by `value`;
// a note of the missing key instead when there is none.
std::string WithEntryValue(std::string text, const std::string& key, const std::string& value);

// A fresh directory under TMPDIR (or /tmp) that every user may enter, removed
// with all it holds at the end, even when a test took permissions away.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& label = "cfg-test");
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The names in the directory, or in one of its subdirectories, sorted.
  std::vector<std::string> Names(const std::string& subdirectory = "") const;

 private:
  std::string path_;
};

}  // namespace testkit
