// What a number field shows once the user leaves it: the number that a save
// takes from its text, so that the window never shows one number and saves
// another.
#pragma once

#include <string>

#include "key_table.h"

namespace settings {

// The setting whose widget is `widget`, or null.
const SettingRow* SettingOfWidget(const char* widget);

// The decimal text of the number a save takes from `text` in the entry of
// `row`: the save's parse and bounds ("12abc" gives "12"; "" counts as 0, so
// Width gives "10").  Saving the result gives that same number again.
std::string SavedEntryText(const SettingRow& row, const std::string& text);

}  // namespace settings
