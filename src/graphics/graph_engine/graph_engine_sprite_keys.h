// The numbers, blend modes and constants of the two 2-D shader sets, from the draw state.
//
// Sprite set (archive 144): vertex shaders 256-259 = 256 + 2 × clip + quad mode; pixel shaders
// 0-255 keyed by SpriteShaderKey:
//   bits 0-1 draw filter (0 normal, 1 additive, 2 multiply, 3 screen)
//   bit 2 multiply alpha below 255   bit 3 surface has alpha   bit 4 add colour has RGB
//   bit 5 multiply RGB not white     bit 6 clip                bit 7 Y'CbCr samples (movies)
// Transformed set (archive 145): vertex shader 32; pixel shaders 0-31 = 16 × textured +
// 8 × flag B + 4 × alpha blending + 2 × flag D + (colour is not 0xFFFFFFFF).
#pragma once

#include <array>
#include <cstdint>

namespace graphengined3d11 {

constexpr uint32_t kTransformedVertexShader = 32;

uint32_t SpriteVertexShaderNumber(bool quadMode, bool clip);
uint32_t SpriteShaderKey(int32_t drawFilter, bool hasAlpha, uint32_t multiplyColor,
                         uint32_t addColor, bool variant, bool clip);
// False for a draw filter outside 0-3.
bool SpriteBlendMode(int32_t drawFilter, bool hasAlpha, uint32_t multiplyColor, bool clip,
                     int32_t* mode);

// View width × 0.5, view height × −0.5, view width × 0.5, view height × 0.5.
std::array<float, 4> SpriteVertexConstants(int32_t viewWidth, int32_t viewHeight);
// Multiply RGBA; add RGB, 0; the clip rectangle as passed; 1 / clip texture width and height
// (0 for a size of 0), 0, 0.
std::array<float, 16> SpritePixelConstants(uint32_t multiplyColor, uint32_t addColor,
                                           float clipLeft, float clipTop, float clipRight,
                                           float clipBottom, float clipTextureWidth,
                                           float clipTextureHeight);

uint32_t TransformedPixelShaderNumber(int32_t textured, bool flagB, bool alphaBlending, bool flagD,
                                      uint32_t color);
// 2 / width, −2 / height, −1, 1.
std::array<float, 4> TransformedVertexConstants(int32_t width, int32_t height);
// The colour's red, green, blue, alpha / 255.
std::array<float, 4> ColorConstants(uint32_t argb);

}  // namespace graphengined3d11
