// The runtime's version text.
#include "app/version.h"

namespace halm0 {

const char* RuntimeVersion() { return OMR_VERSION; }

}  // namespace halm0
