// The built-in shader resources, made at build time from src/graphics/shaders by
// tools/shader_pack.cpp: SLK archives 144 (sprite set: pixel shaders 0-255, vertex shaders
// 256-259) and 145 (transformed set: pixel shaders 0-31, vertex shader 32), each entry
// zlib-compressed GLSL; and the GLSL sources of the post effects.
#pragma once

#include <cstddef>

namespace graphengined3d11 {

struct BuiltInShaderArchive {
  int id;
  const unsigned char* data;
  size_t size;
};
extern const BuiltInShaderArchive g_builtInShaderArchives[];
// The sources of the programs compiled at run time, ending with a null name.
struct BuiltInShaderSource {
  const char* name;
  const char* text;
};
extern const BuiltInShaderSource g_builtInShaderSources[];
extern const int g_builtInShaderArchiveCount;

// A built-in source by name ("post_vs", "post_ps"); null when there is none.
const char* FindBuiltInShaderSource(const char* name);

// Registers the archives as "SLK" resources; a number already registered (a test's own
// archive) is left as it is.
void RegisterBuiltInShaderResources();

}  // namespace graphengined3d11
