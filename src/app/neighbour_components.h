// The development tools' plug-in slots: the component list's tool entries fill and empty them,
// the debug plug-in list and the variable viewer's link read them.
#pragma once

#include "app/development_tools.h"
#include "iface/debug.h"
#include "iface/main_system.h"

namespace neighbour {

using halm0::DebugTool;

// Makes the given object (whose reference the global takes over) the tool's plug-in object.
void ReplaceTool(DebugTool tool, IDorvyDebugPlugin* plugin);
// The tool's plug-in object, no reference added; null when not created.
IDorvyDebugPlugin* GetTool(DebugTool tool);
// Releases the component's reference to the tool.
void DestroyTool(DebugTool tool);

}  // namespace neighbour
