// The TuvoInputEngine script library (12 functions) over the input engine.
#pragma once

#include <cstdint>

#include "iface/library_table.h"

namespace tuvo {

const hll::LibraryTable& TuvoInputEngineLibrary();
// Runs function number function; false for an unknown number.
bool TuvoInputEngineDispatch(int function, intptr_t* arguments, intptr_t* result);

}  // namespace tuvo
