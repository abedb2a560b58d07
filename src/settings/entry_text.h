// What a number field shows once the user leaves it: the number that a save
// takes from its text, so that the window never shows one number and saves
// another.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "key_table.h"

namespace settings {

// The setting whose widget is `widget`, or null.
const SettingRow* SettingOfWidget(const char* widget);

// The decimal text of the number a save takes from `text` in the entry of
// `row`: the save's parse and bounds ("12abc" gives "12"; "" counts as 0, so
// Width gives "10").  Saving the result gives that same number again.
std::string SavedEntryText(const SettingRow& row, const std::string& text);

// Whether the entry of `row`, holding `text` and at most `max_length`
// characters (0: no limit), takes `inserted` at byte `at`.  It does when the
// result is still a number being written: digits, after a leading minus sign
// only where the row's bounds reach below zero.  A field then never holds a
// character that the save would drop or stop at.
bool TakesInsertion(const SettingRow& row, std::string_view text, std::size_t at,
                    std::string_view inserted, std::size_t max_length);

// The text of the number `steps` away from the one a save takes from `text`,
// kept within the row's bounds, as a spin button steps; nothing when that is
// the text already there (the number is at its bound) or it would not fit
// in `max_length` characters (0: no limit).
std::optional<std::string> SteppedEntryText(const SettingRow& row, const std::string& text,
                                            int steps, std::size_t max_length);

}  // namespace settings
