// The specular table: its fill and its texture.
#include "graphics/graph_engine/graph_engine_specular_table.h"

#include <algorithm>
#include <cmath>

namespace graphengine {

// Each row holds one exponent and each column one base. With a scale of 4 and 256 by 256 pixels,
// row 128 has exponent 2 and column 128 has base 0.5, so the value is 0.25 and the stored byte is
// 63.
bool FillSpecularTable(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height,
                       float exponentScale) {
  if (!pixels) return false;
  const float rowStep = 1.0f / float(height), columnStep = 1.0f / float(width);
  for (int32_t y = 0; y < height; ++y) {
    // The last row stays one step below the full scale: 255/256 of it for 256 rows.
    const float exponent = float(y) * rowStep * exponentScale;
    // Rows are stepped by the pitch, which may be wider than the pixels; the 64-bit product keeps
    // the offset from overflowing.
    uint8_t* row = pixels + int64_t(y) * pitch;
    for (int32_t x = 0; x < width; ++x) {
      // pow(0, 0) is 1, so row 0 is all 255 and column 0 below it is 0.
      const float v = std::clamp(std::pow(float(x) * columnStep, exponent), 0.0f, 1.0f);
      const uint8_t byte = uint8_t(v * 255.0f);
      uint8_t* p = row + 4 * int64_t(x);
      p[0] = p[1] = p[2] = byte;
      p[3] = 0;
    }
  }
  return true;
}

// Returning false can leave the surface or texture in place, so the caller must call Release
// before testing GetTexture again.
bool CSpecularTableTexture::BuildTable(ISurfaceFactory* factory, IGraphEngine* engine) {
  Release();
  if (!factory || !engine) return false;
  m_surface = factory->CreatePixelSurface(256, 256, 32);
  if (!m_surface) return false;
  if (!FillSpecularTable(m_surface->GetPixelAddress(0, 0), m_surface->GetPitch(),
                         m_surface->GetWidth(), m_surface->GetHeight(), m_exponentScale))
    return false;
  m_texture = engine->CreateTexture();
  if (!m_texture) return false;
  return m_texture->Create(m_surface, false);
}

// Clearing both pointers makes a repeated call harmless, and BuildTable relies on that when it
// starts.
void CSpecularTableTexture::Release() {
  if (m_texture) m_texture->Release();
  m_texture = nullptr;
  if (m_surface) m_surface->Release();
  m_surface = nullptr;
}

}  // namespace graphengine
