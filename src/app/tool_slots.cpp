// The tool slot table: the development tools' plug-in objects.
#include "app/tool_slots.h"

namespace toolslots {

namespace {

IDorvyDebugPlugin* g_tools[size_t(DebugTool::kCount)] = {};

}  // namespace

void ReplaceTool(DebugTool tool, IDorvyDebugPlugin* plugin) {
  DestroyTool(tool);
  g_tools[size_t(tool)] = plugin;
}

IDorvyDebugPlugin* GetTool(DebugTool tool) { return g_tools[size_t(tool)]; }

void DestroyTool(DebugTool tool) {
  IDorvyDebugPlugin*& slot = g_tools[size_t(tool)];
  if (slot) slot->Release();
  slot = nullptr;
}

}  // namespace toolslots
