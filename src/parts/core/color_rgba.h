// CColorRGBA: the colour record of the character styles, control models, construction steps and
// script library.
#pragma once

#include <algorithm>
#include <cstdint>

namespace partsengine {

struct CColorRGBA {
  // Each of r, g, b clamped to 0..255; alpha 255.
  void Set(int32_t r, int32_t g, int32_t b) {
    m_r = std::clamp(r, 0, 255);
    m_g = std::clamp(g, 0, 255);
    m_b = std::clamp(b, 0, 255);
    m_a = 255;
  }
  bool operator==(const CColorRGBA&) const = default;

  int32_t m_r = 0, m_g = 0, m_b = 0, m_a = 0;
};

}  // namespace partsengine
