// The components of a run, in their fixed creation order.
#pragma once

#include <span>

#include "iface/component.h"

namespace halm0 {

// The components of a run in their creation order: every engine, the app's own services, the
// development tools and the VM's library.
std::span<const ComponentDescriptor> StandardComponents();

}  // namespace halm0
