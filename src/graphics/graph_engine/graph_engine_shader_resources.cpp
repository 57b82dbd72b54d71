// Registration of the built-in shader archives.
#include "graphics/graph_engine/graph_engine_shader_resources.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/compression.h"
#include "platform/win32only/resource.h"

namespace graphengined3d11 {

// Walks the table up to its null name. The returned text belongs to the table, so the caller must
// not free it.
const char* FindBuiltInShaderSource(const char* name) {
  for (const BuiltInShaderSource* s = g_builtInShaderSources; s->name; ++s)
    if (std::strcmp(s->name, name) == 0) return s->text;
  return nullptr;
}

// Each resource is first looked up and registered only if that fails, which also makes a second
// call harmless. The loaded bytes in present are used for nothing else.
void RegisterBuiltInShaderResources() {
  using win32only::ResourceKind;
  for (int i = 0; i < g_builtInShaderArchiveCount; ++i) {
    const BuiltInShaderArchive& archive = g_builtInShaderArchives[i];
    std::vector<uint8_t> present;
    if (win32only::LoadResourceData(ResourceKind::kShaderArchive, archive.id, &present)) continue;
    win32only::RegisterResourceData(ResourceKind::kShaderArchive, archive.id,
                                    {archive.data, archive.data + archive.size});
  }
  // This table has no count; it ends at the entry with null data, unlike the archives above.
  for (const BuiltInShaderObject* o = g_builtInShaderObjects; o->data; ++o) {
    const ResourceKind kind =
        o->pixel ? ResourceKind::kPixelShaderObject : ResourceKind::kVertexShaderObject;
    std::vector<uint8_t> present;
    if (win32only::LoadResourceData(kind, o->id, &present)) continue;
    win32only::RegisterResourceData(kind, o->id, {o->data, o->data + o->size});
  }
}

// The output string is written only once inflation has succeeded, so earlier failures leave it as
// it was.
bool LoadBicubicProgram(bool pixel, std::string* program) {
  using win32only::ResourceKind;
  std::vector<uint8_t> packed;
  if (!win32only::LoadResourceData(
          pixel ? ResourceKind::kPixelShaderObject : ResourceKind::kVertexShaderObject,
          pixel ? win32only::kBicubicPixelShader : win32only::kBicubicVertexShader, &packed) ||
      packed.empty())
    return false;
  IDecompressor* zlib = CreateZlibDecompressor();
  if (!zlib) return false;
  // The stream does not carry its inflated size: grow a zeroed buffer until the text fits, and
  // end it at its first zero byte (GLSL holds none). A program larger than this is no program.
  constexpr size_t kLargestProgram = size_t(1) << 20;
  std::vector<char> text;
  bool inflated = false;
  // Tries 4096, 8192 and so on up to 1048576 bytes, nine sizes at most. A failure may mean a small
  // buffer or a bad stream, so a bad stream is given up only after the last size.
  for (size_t size = 4096; !inflated && size <= kLargestProgram; size *= 2) {
    // The extra byte is not offered to the decompressor, so a zero always follows the text, even
    // when it fills the whole size.
    text.assign(size + 1, 0);
    inflated = zlib->Decompress(text.data(), size, packed.data(), packed.size());
  }
  zlib->Release();
  if (!inflated) return false;
  // Copies up to the first zero byte; an empty result counts as failure.
  program->assign(text.data());
  return !program->empty();
}

}  // namespace graphengined3d11
