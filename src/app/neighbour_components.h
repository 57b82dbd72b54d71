// The placeholder objects of components whose engines are not built yet (graphics, sound, parts,
// 3-D, development tools, and the script libraries still to come). Each placeholder entry
// of the component list replaces its object the way the real step replaces its component, so
// that the component order, the run's lifetime and the lookups behave as they will.
#pragma once

#include "app/development_tools.h"
#include "iface/debug.h"
#include "iface/main_system.h"

namespace neighbour {

enum class Component {
  kSystemService,
  kDrawPluginManager,
  kInputString,
  kTuvoInputEngine,
  kCGManager,
  kTeskEngine,
  kPartsEngine,
  kHTTPDownloader,
  kClipboard,
  kCount,
};

using halm0::DebugTool;

// Replaces the component's placeholder with a new one; true.
bool Create(Component component);
bool Exists(Component component);
// Releases the placeholder when it exists.
void Destroy(Component component);

// Makes the given object (whose reference the global takes over) the tool's plug-in object.
void ReplaceTool(DebugTool tool, IDorvyDebugPlugin* plugin);
// The tool's plug-in object, no reference added; null when not created.
IDorvyDebugPlugin* GetTool(DebugTool tool);
// Releases the component's reference to the tool.
void DestroyTool(DebugTool tool);

}  // namespace neighbour
