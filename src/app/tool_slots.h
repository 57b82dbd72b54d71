// The tool slot table: one plug-in object a development tool, filled and emptied by the component
// list's tool entries, read by the debug plug-in list and the variable viewer's link.
#pragma once

#include "app/development_tools.h"
#include "iface/debug.h"
#include "iface/main_system.h"

namespace toolslots {

using halm0::DebugTool;

// Makes the given object (whose reference the global takes over) the tool's plug-in object.
void ReplaceTool(DebugTool tool, IDorvyDebugPlugin* plugin);
// The tool's plug-in object, no reference added; null when not created.
IDorvyDebugPlugin* GetTool(DebugTool tool);
// Releases the component's reference to the tool.
void DestroyTool(DebugTool tool);

}  // namespace toolslots
