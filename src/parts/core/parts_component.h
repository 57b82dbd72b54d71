// The parts engine as a component of the run: it makes the one CGUIEngine, deletes it at
// teardown, and starts it last among the engines.
#pragma once

#include "iface/component.h"
#include "iface/lookup.h"

namespace partsengine {

class CGUIEngine;

// Deletes an earlier engine and makes the global one.
bool CreatePartsEngine();
void DeletePartsEngine();
// The one engine of the run; null between runs.
CGUIEngine* GetPartsEngine();
// The start-up step: the sound channel sets of parts sounds, then the FLAT and the activity
// engines; false, with an error box, when either cannot bind its services.
bool InitPartsEngine();

const ComponentDescriptor& PartsEngineComponent();

}  // namespace partsengine

// The engine is its component's: it may go before the asker.
template <>
struct LookupRow<partsengine::CGUIEngine> : BorrowedGlobalRow<partsengine::GetPartsEngine> {};
