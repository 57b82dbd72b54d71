// The 3-D library's component descriptor.
#pragma once

#include "iface/component.h"

namespace murlengine {

// Creation makes the library object with the run's supplier, destruction deletes it; the supplier
// answers the 3-D layer contract (ILayerPlugins) while the object exists.
const ComponentDescriptor& MurlLibraryComponent();

}  // namespace murlengine
