// decodecg::CCGSurface: a decoded picture, a factory surface together with its origin.
#pragma once

#include "iface/surface.h"
#include "platform/thread.h"

namespace decodecg {

// Made empty (count 1, no surface, origin 0, 0); the decoder stores the surface it made before
// it hands the object out. The ISurface operations forward without checking that a surface is
// stored.
class CCGSurface : public ICGSurface {
 public:
  CCGSurface() = default;

  // Takes over the caller's reference, releasing a surface stored before.
  void SetSurface(ISurface* surface);
  void SetOrigin(int32_t x, int32_t y);

  int AddRef() override;
  // Deletes at 0 or below; answers the count, never less than 0.
  int Release() override;
  uint8_t* GetPixelAddress(int32_t x, int32_t y) override {
    return m_surface->GetPixelAddress(x, y);
  }
  uint8_t* GetAlphaAddress(int32_t x, int32_t y) override {
    return m_surface->GetAlphaAddress(x, y);
  }
  int32_t GetWidth() override { return m_surface->GetWidth(); }
  int32_t GetHeight() override { return m_surface->GetHeight(); }
  int32_t GetBitsPerPixel() override { return m_surface->GetBitsPerPixel(); }
  int32_t GetPitch() override { return m_surface->GetPitch(); }
  int32_t GetAlphaPitch() override { return m_surface->GetAlphaPitch(); }
  bool HasPixel() override { return m_surface->HasPixel(); }
  bool HasAlpha() override { return m_surface->HasAlpha(); }
  bool ReservedQuery(int32_t) override { return false; }
  int32_t GetX() override { return m_x; }
  int32_t GetY() override { return m_y; }

 private:
  ~CCGSurface() override;

  thread::CRefCounter m_counter;
  ISurface* m_surface = nullptr;  // one reference owned
  int32_t m_x = 0;
  int32_t m_y = 0;
};

}  // namespace decodecg
