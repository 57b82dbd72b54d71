// The built-in development tools (debugger and viewers): one table gives each tool's plug-in
// name, its debug-menu entry and its place in the tool list.
#pragma once

#include <span>

namespace halm0 {

// The five tools, in registration order.
enum class DebugTool { kAnalysis, kVariable, kLogViewer, kParts, kSound, kCount };

struct DevelopmentTool {
  DebugTool tool;
  // The plug-in name the debug-plugin list registers it by.
  const char* name;
  // The debug-menu entry, UTF-8 (shown through the system code page).
  const char* menuName;
};

// Every tool, in registration order.
std::span<const DevelopmentTool> DevelopmentTools();
// The entry of a plug-in name; null for a name no tool has.
const DevelopmentTool* FindDevelopmentTool(const char* name);

}  // namespace halm0
