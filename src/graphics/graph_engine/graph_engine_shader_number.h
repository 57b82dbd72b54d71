// Shader numbers: the 32-bit key of a model, shadow-map or post-effect shader, built from an
// IShaderParam. Bits 0-3 give the kind (vertex: 1 post effect, 2 shadow map, 3 model; pixel:
// 5, 6, 7); every option sits at one fixed place for vertex and pixel shaders alike:
//
//   4 nTexture         5-6 TextureLapping (pixel)  7 nLighting      8 nEnvMapping (vertex)
//   9 nZ               10-11 nDebug (pixel)        12 nLightMap (pixel)
//   13 nFog (vertex)   14 nVertexOperation (vertex) 15 SkyDome (vertex)
//   16 nSoftFogEdge    17-18 nBumpMode             19 ZOffset (vertex)  20 nShadowMode
//   21 Grayscale (pixel)  22 nSpecularMode         23 Edge (vertex)     24 ALPHATEST (pixel)
//
// A post-effect pixel shader is its source file's index × 16 + 5 (table below).
#pragma once

#include <cstdint>
#include <string>

#include "graphics/shader_param.h"

namespace graphengine {

constexpr uint32_t kShaderBitVertexOperation = 1u << 14;
constexpr uint32_t kShaderBitSoftFogEdge = 1u << 16;
constexpr uint32_t kShaderBitAlphaTest = 1u << 24;

// The model vertex shader (kind 3) and pixel shader (kind 7) of a parameter set.
uint32_t VertexShaderNumber(IShaderParam& param);
uint32_t PixelShaderNumber(IShaderParam& param, bool alphaTest);

// The number a pass uses: 2 or 0x4002 for the shadow map, 1 for every post effect, else the
// model's.
uint32_t PassVertexShaderNumber(IShaderParam& param);
// 6 (with bit 24 under alpha testing) for the shadow map; index × 16 + 5 for a post effect,
// 0 for a blur whose file is not in the list; else the model's.
uint32_t PassPixelShaderNumber(IShaderParam& param, bool alphaTest);

// The post-effect source files, index 1 to 13; null outside.
const char* PostEffectFileName(int32_t index);
// The index of a file name in that list, 0 when it is not there.
int32_t PostEffectFileIndex(const std::string& name);
// "ps_shadeoff%d%s.fx" from the tap count and the suffix "g", else "w", else none.
std::string BlurFileName(int32_t taps, bool g, bool w);

// The development sources' prefix: seventeen declarations read from the number's bits, then
// the ALPHATEST and SOFTFOGEDGE defines when their bits are set.
std::string ShaderNumberPrefix(uint32_t number);

// The development source files of a number, chosen by its low two bits: the folder and the
// main file. False for any other value.
struct ShaderSourceFiles {
  const char* folder = nullptr;
  std::string main;
};
bool VertexShaderSourceFiles(uint32_t number, ShaderSourceFiles* out);
bool PixelShaderSourceFiles(uint32_t number, ShaderSourceFiles* out);

}  // namespace graphengine
