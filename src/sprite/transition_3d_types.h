// The type numbers of the zoom, star, rotation and explosion effects.
#pragma once

#include <cstdint>

#include "sprite/view_transition.h"

namespace viewtrans {

// A new effect for types 14-17, 20-23, 25, 26, 28, 29, 34 and 48; null for any other number.
CDXTransitionType* Create3DTransitionType(int32_t type);

}  // namespace viewtrans
