// The graphics components' globals: the surface factory and the graph object, their creation
// and teardown steps and the answers of the component lookup.
#pragma once

#include "iface/component.h"
#include "iface/graph.h"
#include "iface/surface.h"

namespace surfacefactory {

// Releases the previous factory, if any, and makes a new one; true, also when no memory could be
// had (the global then stays empty).
bool CreateSurfaceFactory();
// Drops the component's reference; surfaces already made outlive the factory.
void ReleaseSurfaceFactory();
// The factory with one reference added (the caller releases it); null when none exists. The
// component lookup answers {379EAAEC-…} with this.
ISurfaceFactory* GetSurfaceFactory();

}  // namespace surfacefactory

namespace graph {

// Deletes the previous graph object and makes a new one (tables built, vector paths on); true,
// also when no memory could be had (no object then).
bool CreateGraph();
void DeleteGraph();
// The graph object without a reference (its count does not count); null when none exists. The
// component lookup answers {A3D3E0BE-…} with this.
IGraph* GetGraph();

}  // namespace graph

namespace graphics {

// The descriptors of the two components: the supplier answers the factory with a reference
// added and the graph object without one.
const ComponentDescriptor& SurfaceFactoryComponent();
const ComponentDescriptor& GraphComponent();
// The picture decoder: the supplier answers IDecodeCG and IDecodeCG2 with one object and a
// reference added.
const ComponentDescriptor& DecodeCGComponent();

}  // namespace graphics
