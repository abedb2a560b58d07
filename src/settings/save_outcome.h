// How one way of writing the settings file ended: the step that failed and
// why, for the save to choose another way or to tell the user.
#pragma once

namespace settings {

// kAccess: the new file could not be given the old one's owner, group, mode,
// access control list or attributes.
enum class Step { kCreate, kWrite, kAccess, kRename };

// No error and no special kind is success.
struct Outcome {
  int error = 0;
  Step step = Step::kCreate;
  const char* special_kind = nullptr;  // the target turned into a special file

  bool ok() const { return error == 0 && special_kind == nullptr; }
};

}  // namespace settings
