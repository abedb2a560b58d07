// The text of a failed save, built in one place for every step of the save.
#pragma once

#include <string>

namespace settings {

// "Could not save "<path>": <why>".
std::string SaveFailureMessage(const std::string& path, const std::string& why);

// The same with the English text of an errno value as the reason.
std::string SaveFailureMessage(const std::string& path, int error);

// The same for a FIFO, device or socket (`kind`, as SpecialFileKind names it)
// in the file's place.
std::string SpecialFileMessage(const std::string& path, const char* kind);

}  // namespace settings
