// Solid brushes.
#include "tools/viewer_kit/brush.h"

namespace dpparts {

// Stores a colour's parts unchanged; Colour packs the low eight bits of each, so 256 counts as 0.
bool CBrush::Create(int32_t red, int32_t green, int32_t blue) {
  m_red = red;
  m_green = green;
  m_blue = blue;
  m_created = true;
  return true;
}

uint32_t CBrush::Colour() const {
  return uint32_t(uint8_t(m_red)) | uint32_t(uint8_t(m_green)) << 8 |
         uint32_t(uint8_t(m_blue)) << 16;
}

}  // namespace dpparts
