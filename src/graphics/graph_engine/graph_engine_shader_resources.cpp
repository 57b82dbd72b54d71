// Registration of the built-in shader archives.
#include "graphics/graph_engine/graph_engine_shader_resources.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32only/resource.h"

namespace graphengined3d11 {

const char* FindBuiltInShaderSource(const char* name) {
  for (const BuiltInShaderSource* s = g_builtInShaderSources; s->name; ++s)
    if (std::strcmp(s->name, name) == 0) return s->text;
  return nullptr;
}

void RegisterBuiltInShaderResources() {
  using win32only::ResourceKind;
  for (int i = 0; i < g_builtInShaderArchiveCount; ++i) {
    const BuiltInShaderArchive& archive = g_builtInShaderArchives[i];
    std::vector<uint8_t> present;
    if (win32only::LoadResourceData(ResourceKind::kShaderArchive, archive.id, &present)) continue;
    win32only::RegisterResourceData(ResourceKind::kShaderArchive, archive.id,
                                    {archive.data, archive.data + archive.size});
  }
}

}  // namespace graphengined3d11
