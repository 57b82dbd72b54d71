// Test surfaces for the pixel operations: a surface with a frame of guard pixels around it (so
// any write outside shows), and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "iface/surface.h"

namespace omrtest {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& p) {
  return os << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

inline Rgba GetPixel(ISurface* s, int x, int y) {
  const uint8_t* p = s->GetPixelAddress(x, y);
  return {p[0], p[1], p[2], p[3]};
}

inline void SetPixel(ISurface* s, int x, int y, Rgba v) {
  uint8_t* p = s->GetPixelAddress(x, y);
  p[0] = v.r;
  p[1] = v.g;
  p[2] = v.b;
  p[3] = v.a;
}

// A stack-owned surface whose pixels sit inside a frame of kGuard guard pixels on every side,
// all set to a marker value; GuardsIntact tells whether anything outside was written.
class GuardedSurface : public ISurface {
 public:
  static constexpr int kGuard = 3;
  static constexpr uint8_t kMarker = 0xA5;

  GuardedSurface(int width, int height, bool hasAlpha = true, int bitsPerPixel = 32)
      : m_width(width),
        m_height(height),
        m_bits(bitsPerPixel),
        m_hasAlpha(hasAlpha),
        m_pitch((width + 2 * kGuard) * 4),
        m_bytes(size_t(m_pitch) * (height + 2 * kGuard), kMarker) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixel(this, x, y, {});
  }

  int AddRef() override { return 1; }
  int Release() override { return 1; }
  uint8_t* GetPixelAddress(int32_t x, int32_t y) override {
    return m_bytes.data() + ptrdiff_t(y + kGuard) * m_pitch + ptrdiff_t(x + kGuard) * 4;
  }
  uint8_t* GetAlphaAddress(int32_t, int32_t) override { return nullptr; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetBitsPerPixel() override { return m_bits; }
  int32_t GetPitch() override { return m_pitch; }
  int32_t GetAlphaPitch() override { return 0; }
  bool HasPixel() override { return true; }
  bool HasAlpha() override { return m_hasAlpha; }

  bool GuardsIntact() {
    for (int y = -kGuard; y < m_height + kGuard; ++y)
      for (int x = -kGuard; x < m_width + kGuard; ++x) {
        if (x >= 0 && x < m_width && y >= 0 && y < m_height) continue;
        const uint8_t* p = GetPixelAddress(x, y);
        for (int c = 0; c < 4; ++c)
          if (p[c] != kMarker) return false;
      }
    return true;
  }

  // Every pixel a distinct value: r = 10x + y, g = 7y + 3x + 1, b = x ^ y * 5, a = 200 - x - y.
  void FillPattern() {
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        SetPixel(this, x, y,
                 {uint8_t(10 * x + y), uint8_t(7 * y + 3 * x + 1), uint8_t(x ^ (y * 5)),
                  uint8_t(200 - x - y)});
  }

  std::vector<Rgba> Pixels() {
    std::vector<Rgba> all;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) all.push_back(GetPixel(this, x, y));
    return all;
  }

 private:
  int m_width, m_height, m_bits;
  bool m_hasAlpha;
  int m_pitch;
  std::vector<uint8_t> m_bytes;
};

}  // namespace omrtest
