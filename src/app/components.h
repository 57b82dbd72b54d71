// The components of a run, in their fixed creation order.
#pragma once

#include <span>

#include "iface/component.h"

namespace halm0 {

// The 31 components; a component not built yet is a placeholder entry.
std::span<const ComponentDescriptor> StandardComponents();

}  // namespace halm0
