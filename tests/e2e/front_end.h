// Which front end's program the tests in this executable drive: the same
// tests are built once for each.
#pragma once

#include <string_view>

namespace e2e {

inline constexpr std::string_view kFrontEnd = CFG_FRONT_END;
inline constexpr bool kGtk3 = kFrontEnd == "gtk3";

}  // namespace e2e
