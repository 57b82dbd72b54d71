// The development tools' table.
#include "app/development_tools.h"

#include <cstring>

namespace halm0 {

namespace {

// Holds the fixed table of development tools, which callers read whole, index by DebugTool value
// or search by plug-in name.
constexpr DevelopmentTool kTools[] = {
    {DebugTool::kAnalysis, "DPAnalysis", "ﾃﾞﾊﾞｯｶﾞ(&D)"},
    {DebugTool::kVariable, "DPVariable", "変数(&V)"},
    {DebugTool::kLogViewer, "DPLogViewer", "ﾛｸﾞﾋﾞｭｰﾜ(&L)"},
    {DebugTool::kParts, "DPParts", "ﾊﾟｰﾂ(&P)"},
    {DebugTool::kSound, "DPSound", "ｻｳﾝﾄﾞ(&S)"},
};
static_assert(std::size(kTools) == size_t(DebugTool::kCount));
// Row i must hold the enumerator of value i, because the component list indexes the table with
// size_t(T); a reordered row stops the build.
static_assert([] {
  for (size_t i = 0; i < std::size(kTools); ++i)
    if (size_t(kTools[i].tool) != i) return false;
  return true;
}());

}  // namespace

std::span<const DevelopmentTool> DevelopmentTools() { return kTools; }

const DevelopmentTool* FindDevelopmentTool(const char* name) {
  for (const DevelopmentTool& tool : kTools)
    if (name && std::strcmp(tool.name, name) == 0) return &tool;
  return nullptr;
}

}  // namespace halm0
