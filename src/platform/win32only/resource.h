// The runtime's built-in resources, copied out by kind and number.
#pragma once

#include <cstdint>
#include <vector>

namespace win32only {

enum class ResourceKind { kIcon, kShaderArchive, kVertexShaderObject, kPixelShaderObject };

// Icon 102, the window's icon: 32 × 32 pixels, 4 bytes each (blue, green, red, alpha), rows top
// to bottom.
inline constexpr int kWindowIcon = 102;
inline constexpr int kIconSize = 32;

// Shader archives ("SLK") 144 and 145: the sprite shaders. The build packs them (and 146 and 147
// below) from the runtime's GLSL (tools/shader_pack.cpp); the graph engine's factory registers
// each one not registered yet, so that a test's own stays.
inline constexpr int kSpriteShaderArchive = 144;
inline constexpr int kTransformedSpriteShaderArchive = 145;
// "VSO" 146 and "PSO" 147: the bicubic scaling pass's vertex and pixel programs.
inline constexpr int kBicubicVertexShader = 146;
inline constexpr int kBicubicPixelShader = 147;

// Copies the resource's bytes; false (bytes untouched) for one that does not exist.
bool LoadResourceData(ResourceKind kind, int id, std::vector<uint8_t>* bytes);
// Makes a resource available from now on, replacing one of that kind and number; empty bytes
// remove it. The built-in icon cannot be replaced.
void RegisterResourceData(ResourceKind kind, int id, std::vector<uint8_t> bytes);

}  // namespace win32only
