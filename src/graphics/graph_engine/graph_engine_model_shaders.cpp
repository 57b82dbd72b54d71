// The built-in model and shadow-map programs.
#include "graphics/graph_engine/graph_engine_model_shaders.h"

#include "graphics/graph_engine/graph_engine_shader_resources.h"

namespace graphengined3d11 {

namespace {

// Every option of the model numbers: texture (4), lighting (7), Z-map (9), soft edge (16), bump
// (17-18), shadow (20) and specular (22) in both programs; environment mapping (8), fog (13),
// skinning (14), sky dome (15), depth offset (19) and edge (23) in vertex programs; texture
// lapping (5-6), debug display (10-11), the light map (12), grayscale (21) and the alpha test
// (24) in pixel programs. The other bits have no meaning and no program.
constexpr uint32_t kModelOptions =
    1u << 4 | 1u << 7 | 1u << 9 | 1u << 16 | 3u << 17 | 1u << 20 | 1u << 22;
constexpr uint32_t kModelVertexOptions =
    kModelOptions | 1u << 8 | 1u << 13 | 1u << 14 | 1u << 15 | 1u << 19 | 1u << 23;
constexpr uint32_t kModelPixelOptions =
    kModelOptions | 3u << 5 | 3u << 10 | 1u << 12 | 1u << 21 | 1u << 24;

std::string Join(uint32_t number, const char* main, const char* parts) {
  const char* mainText = FindBuiltInShaderSource(main);
  const char* partsText = parts ? FindBuiltInShaderSource(parts) : "";
  if (!mainText || !partsText) return {};
  return "#version 330 core\n#define SHADER_NUMBER " + std::to_string(number) + "\n" + mainText +
         partsText;
}

}  // namespace

std::string ModelShaderSource(uint32_t number, bool pixel) {
  const uint32_t kind = number & 0xF, options = number & ~0xFu;
  if (!pixel && kind == 3 && (options & ~kModelVertexOptions) == 0)
    return Join(number, "model_vs", "model_vs_parts");
  if (pixel && kind == 7 && (options & ~kModelPixelOptions) == 0)
    return Join(number, "model_ps", "model_ps_parts");
  if (!pixel && (number == 2 || number == (2 | 1u << 14)))
    return Join(number, "shadow_vs", "model_vs_parts");
  if (pixel && (number == 6 || number == (6 | 1u << 24))) return Join(number, "shadow_ps", nullptr);
  return {};
}

}  // namespace graphengined3d11
