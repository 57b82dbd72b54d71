// The start-up constant: a fixed text of the build, handed to the patch module and to scripts.
#pragma once

namespace halm0 {

// 49 printable ASCII characters (lower-case letters and digits with one '@' and one '.'), set
// by the build (CMake cache variable OMR_STARTUP_CONSTANT). Never written to any output.
const char* StartupConstant();

}  // namespace halm0
