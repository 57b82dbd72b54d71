// The ADV components and their script libraries: VartiselADVEngine (the message log and scene
// store) and ADVEngine (the reader of ADV sources).
#pragma once

#include <cstdint>

#include "iface/component.h"
#include "iface/library_table.h"

namespace vartisel {

const hll::LibraryTable& VartiselADVEngineLibrary();
// Runs function 0..19 of the library; false for any other index.
bool VartiselADVEngineDispatch(int function, intptr_t* arguments, intptr_t* result);
const ComponentDescriptor& VartiselADVEngineComponent();

}  // namespace vartisel

namespace advengine {

const hll::LibraryTable& ADVEngineLibrary();
// Runs function 0..19 of the library; false for any other index.
bool ADVEngineDispatch(int function, intptr_t* arguments, intptr_t* result);
// Creation step CreateADVEngine; the teardown releases the engine.
const ComponentDescriptor& ADVEngineComponent();

}  // namespace advengine
