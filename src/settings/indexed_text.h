// A settings text that a save is writing into, together with where each of
// the thirty keys first occurs in it.  The places are found by one walk of
// the text and then moved along with every change a save makes, so that no
// update or read-back check has to search the text from its start again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "key_table.h"

namespace settings {

class IndexedText {
 public:
  // A copy of the first `length` bytes of `text` in a buffer that holds up to
  // `capacity` bytes and the terminating zero.
  IndexedText(const char* text, std::size_t length, std::size_t capacity);

  const char* c_str() const { return bytes_.get(); }
  std::size_t length() const { return length_; }

  // The first occurrence of the key of kSettings[setting], or null.
  const char* Match(std::size_t setting) const;

  // What the key rule reads for the setting: nothing when its key or the "="
  // after it is absent.
  std::optional<int32_t> Read(std::size_t setting) const;

  // SetCfgValAt at the setting's first match: the number after the "="
  // replaced, or an entry appended when the key is absent.  False, with the
  // text unchanged, when the result would exceed the capacity.
  bool SetValue(std::size_t setting, int32_t value);

  // "Name = value" and a newline inserted just after the newline that begins
  // the setting's first match, where the key rule then finds it first; the
  // entry appended when the key is absent.  False, with the text unchanged,
  // when the result would exceed the capacity.
  bool InsertEntryLine(std::size_t setting, int32_t value);

 private:
  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

  void FindFirstMatches();
  bool KeyAt(std::size_t position, std::size_t setting) const;
  bool Splice(std::size_t at, std::size_t removed, const std::string& added);
  bool Append(std::size_t setting, const std::string& digits);

  std::unique_ptr<char[]> bytes_;
  std::size_t length_;
  std::size_t capacity_;
  std::array<std::size_t, kSettings.size()> first_;  // offsets, or kAbsent
};

}  // namespace settings
