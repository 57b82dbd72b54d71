// The VM's own script library "Halm3VM": function names, the call profiler and heap figures.
#pragma once

#include "iface/library_table.h"

namespace halm3vm {

const hll::LibraryTable& Halm3VMLibrary();

}  // namespace halm3vm
