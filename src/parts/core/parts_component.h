// The parts engine as a component of the run: it makes the one CGUIEngine, deletes it at
// teardown, and starts it last among the engines.
#pragma once

#include "iface/component.h"

namespace partsengine {

class CGUIEngine;

// Deletes an earlier engine and makes the global one.
bool CreatePartsEngine();
void DeletePartsEngine();
// The one engine of the run; null between runs.
CGUIEngine* GetPartsEngine();
// The start-up step: the sound channel sets of parts sounds. The FLAT and activity engines join
// with their own components; until then there is nothing of theirs to start.
bool InitPartsEngine();

const ComponentDescriptor& PartsEngineComponent();

}  // namespace partsengine
