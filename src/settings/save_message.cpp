#include "save_message.h"

#include "file_access.h"

namespace settings {

std::string SaveFailureMessage(const std::string& path, const std::string& why) {
  return "Could not save \"" + path + "\": " + why;
}

std::string SaveFailureMessage(const std::string& path, int error) {
  return SaveFailureMessage(path, ErrorText(error));
}

std::string SpecialFileMessage(const std::string& path, const char* kind) {
  return SaveFailureMessage(path, std::string("it is not a regular file but ") + kind);
}

}  // namespace settings
