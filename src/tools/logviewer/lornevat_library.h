// The LornevatLogViewer script library and the component's descriptor.
#pragma once

#include <cstdint>

#include "iface/component.h"
#include "iface/library_table.h"

namespace lornevat {

// Entry i serves the function the program declares at position i: 0 Open, 1 Close, 2 IsOpen,
// 3 SetTitle, 4 AddText, 5 Clear, 6 SetFolder.
const hll::LibraryTable& LornevatLogViewerLibrary();
// Runs function index; false for an index the library does not serve.
bool LornevatLogViewerDispatch(int32_t function, intptr_t* arguments, intptr_t* result);
// Creation (deleting the previous viewer), teardown and the LornevatLogViewer library.
ComponentDescriptor LornevatLogViewerComponent();

}  // namespace lornevat
