// The runtime's version text, as `omrelrun --version` prints it.
#pragma once

namespace halm0 {

const char* RuntimeVersion();

}  // namespace halm0
