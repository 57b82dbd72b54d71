// The sound engine's component descriptor and its script library.
#pragma once

#include <cstdint>

#include "iface/component.h"
#include "iface/library_table.h"

namespace nemb {

const hll::LibraryTable& NembSoundEngineLibrary();
// Runs function 0..31 of the library; false for any other index.
bool NembSoundEngineDispatch(int function, intptr_t* arguments, intptr_t* result);
const ComponentDescriptor& NembSoundEngineComponent();

}  // namespace nemb
