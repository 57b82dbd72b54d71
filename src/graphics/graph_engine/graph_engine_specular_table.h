// graphengine::CSpecularTableTexture: the 256 × 256 table the model shaders read on stage 7,
// row y holding (x / 256) raised to the exponent y / 256 × 32 in red, green and blue.
#pragma once

#include <cstdint>

#include "iface/graph_engine.h"
#include "iface/surface.h"

namespace graphengine {

// Fills a width × height table of 4-byte pixels at pixels, rows pitch bytes apart; alpha 0.
// False for a null address.
bool FillSpecularTable(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height,
                       float exponentScale);

class CSpecularTableTexture {
 public:
  CSpecularTableTexture() = default;
  ~CSpecularTableTexture() { Release(); }
  CSpecularTableTexture(const CSpecularTableTexture&) = delete;
  CSpecularTableTexture& operator=(const CSpecularTableTexture&) = delete;

  // Makes the table surface and its texture (no mipmaps); false when either cannot be made.
  bool BuildTable(ISurfaceFactory* factory, IGraphEngine* engine);
  void Release();
  ITexture* GetTexture() const { return m_texture; }
  float GetExponentScale() const { return m_exponentScale; }

 private:
  ISurface* m_surface = nullptr;  // one reference
  ITexture* m_texture = nullptr;  // one reference
  float m_exponentScale = 32.0f;
};

}  // namespace graphengine
