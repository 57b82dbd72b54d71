// Shader numbers, blend modes and constants of the sprite and transformed sprite sets.
#include "graphics/graph_engine/graph_engine_sprite_keys.h"

namespace graphengined3d11 {

namespace {

// Turns the state of a 2-D draw into plain numbers: shader numbers, a blend mode and float
// constants. The functions keep no state and touch no device, so they can be called in any order;
// the Set methods of the two sprite shader classes combine their results. Shader number and
// constants must come from the same colours, since the number records which colours differ from
// the neutral ones.
float Channel(uint32_t argb, int shift) { return float((argb >> shift) & 0xFF) / 255.0f; }
float Reciprocal(float v) { return v != 0 ? 1.0f / v : 0.0f; }

}  // namespace

uint32_t SpriteVertexShaderNumber(bool quadMode, bool clip) {
  return 256 + 2 * uint32_t(clip) + uint32_t(quadMode);
}

uint32_t SpriteShaderKey(int32_t drawFilter, bool hasAlpha, uint32_t multiplyColor,
                         uint32_t addColor, bool variant, bool clip) {
  // The mask keeps the key within 0-255 for any filter; SpriteBlendMode is what rejects one
  // outside 0-3. Filter 0 with surface alpha and multiply colour 0x80FFFFFF gives 4 + 8 = 12.
  uint32_t key = uint32_t(drawFilter) & 3;
  if ((multiplyColor >> 24) != 0xFF) key |= 1u << 2;
  if (hasAlpha) key |= 1u << 3;
  if ((addColor & 0xFFFFFF) != 0) key |= 1u << 4;
  if ((multiplyColor & 0xFFFFFF) != 0xFFFFFF) key |= 1u << 5;
  if (clip) key |= 1u << 6;
  if (variant) key |= 1u << 7;
  return key;
}

bool SpriteBlendMode(int32_t drawFilter, bool hasAlpha, uint32_t multiplyColor, bool clip,
                     int32_t* mode) {
  // Matters to filters 0 and 1 only; 2 and 3 have one mode each.
  const bool blended = hasAlpha || (multiplyColor >> 24) < 0xFF || clip;
  switch (drawFilter) {
    case 0:
      *mode = blended ? 1 : 0;
      return true;
    case 1:
      *mode = blended ? 3 : 2;
      return true;
    case 2:
      *mode = 5;
      return true;
    case 3:
      *mode = 4;
      return true;
    default:
      return false;
  }
}

std::array<float, 4> SpriteVertexConstants(int32_t viewWidth, int32_t viewHeight) {
  // 800 × 600 gives 400, -300, 400, 300: as scale and offset, x from -1 to 1 becomes 0 to 800, and
  // y from 1 to -1 becomes 0 to 600.
  return {float(viewWidth) * 0.5f, float(viewHeight) * -0.5f, float(viewWidth) * 0.5f,
          float(viewHeight) * 0.5f};
}

std::array<float, 16> SpritePixelConstants(uint32_t mul, uint32_t add, float clipLeft,
                                           float clipTop, float clipRight, float clipBottom,
                                           float clipTextureWidth, float clipTextureHeight) {
  return {Channel(mul, 16),
          Channel(mul, 8),
          Channel(mul, 0),
          Channel(mul, 24),
          Channel(add, 16),
          Channel(add, 8),
          Channel(add, 0),
          0,
          clipLeft,
          clipTop,
          clipRight,
          clipBottom,
          Reciprocal(clipTextureWidth),
          Reciprocal(clipTextureHeight),
          0,
          0};
}

uint32_t TransformedPixelShaderNumber(int32_t textured, bool flagB, bool alphaBlending, bool flagD,
                                      uint32_t color) {
  // Textured with alpha blending and white is 16 + 4 = 20; any other colour makes it 21.
  return 16 * uint32_t(textured != 0) + 8 * uint32_t(flagB) + 4 * uint32_t(alphaBlending) +
         2 * uint32_t(flagD) + uint32_t(color != 0xFFFFFFFF);
}

std::array<float, 4> TransformedVertexConstants(int32_t width, int32_t height) {
  // The opposite mapping, pixels to -1 to 1 with y turned over; a size of 0 gives a scale of 0,
  // not infinity.
  return {Reciprocal(float(width)) * 2, Reciprocal(float(height)) * -2, -1, 1};
}

std::array<float, 4> ColorConstants(uint32_t argb) {
  return {Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24)};
}

}  // namespace graphengined3d11
