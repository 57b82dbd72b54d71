// The built-in shader resources, made at build time from src/graphics/shaders by
// tools/shader_pack.cpp: SLK archives 144 (sprite set: pixel shaders 0-255, vertex shaders
// 256-259) and 145 (transformed set: pixel shaders 0-31, vertex shader 32), each entry
// zlib-compressed GLSL; "VSO" 146 and "PSO" 147, the bicubic pass's vertex program 1 and pixel
// program 0x15 as zlib-compressed GLSL; and the GLSL sources of the model and post programs.
#pragma once

#include <cstddef>
#include <string>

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
// The single-program resources, ending with null data.
struct BuiltInShaderObject {
  bool pixel;  // "PSO", else "VSO"
  int id;
  const unsigned char* data;
  size_t size;
};
extern const BuiltInShaderObject g_builtInShaderObjects[];

// A built-in source by name ("post_vs", "post_ps"); null when there is none.
const char* FindBuiltInShaderSource(const char* name);

// Registers the archives as "SLK" resources and the single programs as "VSO" / "PSO"
// resources; a number already registered (a test's own resource) is left as it is.
void RegisterBuiltInShaderResources();

// The bicubic pass's vertex (VSO 146) or pixel (PSO 147) program, inflated; false when the
// resource is missing or is not a zlib stream of text.
bool LoadBicubicProgram(bool pixel, std::string* program);

}  // namespace graphengined3d11
