// The constants of the model, shadow-map and post-effect passes: six buffers of 16-byte
// registers, built whole in memory (zero where nothing is written) before one update. Matrices
// are stored one column per register, so a shader reads register block r..r+3 as a
// column-major mat4 M and applies it as v * M.
//
//   model vertex      4592 bytes, 287 registers    model pixel        192 bytes, 12 registers
//   shadow vertex     4160 bytes, 260 registers    shadow pixel        16 bytes,  1 register
//   post vertex         16 bytes,   1 register     post pixel         512 bytes, 32 registers
#pragma once

#include <array>
#include <cstdint>

#include "graphics/draw_param.h"
#include "graphics/render_param.h"
#include "graphics/shader_param.h"

namespace graphengine {

template <int kRegisters>
using ShaderConstants = std::array<float, 4 * kRegisters>;

using ModelVertexConstants = ShaderConstants<287>;
using ModelPixelConstants = ShaderConstants<12>;
using ShadowVertexConstants = ShaderConstants<260>;
using ShadowPixelConstants = ShaderConstants<1>;
using PostVertexConstants = ShaderConstants<1>;
using PostPixelConstants = ShaderConstants<32>;

constexpr int32_t kBonePaletteBones = 128;
constexpr int32_t kBlurMaxTaps = 32;
constexpr float kSpecularExponentScale = 32.0f;

// Two registers a bone (real and dual part of its dual quaternion) for every entry of the draw's
// index list. False without the lists, for an index outside the skeleton, or for more entries
// than the palette holds.
bool FillBonePalette(IDrawParam& draw, float* palette);

// False when the shadow mode asks for a shadow light the render parameters lack, or the bone
// palette fails.
bool FillModelVertexConstants(IRenderParam& render, IDrawParam& draw, IShaderParam& shader,
                              ModelVertexConstants* out);
void FillModelPixelConstants(IRenderParam& render, IDrawParam& draw, float alphaReference,
                             float specularScale, ModelPixelConstants* out);
bool FillShadowVertexConstants(IRenderParam& render, IDrawParam& draw, IShaderParam& shader,
                               ShadowVertexConstants* out);
void FillShadowPixelConstants(float alphaReference, ShadowPixelConstants* out);

// 2 / width, −2 / height, −1, 1.
void FillPostVertexConstants(float width, float height, PostVertexConstants* out);
// False for more taps than registers.
bool FillBlurConstants(int32_t taps, bool horizontal, bool wFlag, int32_t width, int32_t height,
                       PostPixelConstants* out);
void FillDepthOfFieldConstants(float p1, float p2, float p3, float p4, float width, float height,
                               PostPixelConstants* out);
void FillSSAOConstants(int32_t p1, int32_t p2, const float (&p3to11)[9], PostPixelConstants* out);
void FillBicubicConstants(int32_t sourceWidth, int32_t sourceHeight, PostPixelConstants* out);

}  // namespace graphengine
