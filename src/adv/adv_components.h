// The VartiselADVEngine component and its script library.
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
