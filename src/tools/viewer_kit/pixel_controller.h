// The parts viewer's pixel buffer (blue, green, red, alpha; rows width × 4 rounded up to 16
// bytes) and its three ways of drawing into a 32-bit destination: colour, alpha as grey, and
// blended over what is there. The image is never enlarged: only the top-left
// min(destination, source) pixels are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dpparts {

class CPixelController {
 public:
  virtual ~CPixelController() = default;

  // Sizes the buffer (cleared) and marks it valid; false for more than 256 MiB of pixels.
  bool Create(uint32_t width, uint32_t height);
  void Clear();
  uint8_t* Row(uint32_t y) { return m_pixels.data() + size_t(y) * m_stride; }

  // The pixel's four stored bytes; false outside the image or without one.
  bool GetPixel(uint32_t x, uint32_t y, uint8_t out[4]) const;
  bool DrawColor(uint8_t* destination, uint32_t destWidth, uint32_t destHeight,
                 uint32_t sourceWidth, uint32_t sourceHeight) const;
  bool DrawAlpha(uint8_t* destination, uint32_t destWidth, uint32_t destHeight,
                 uint32_t sourceWidth, uint32_t sourceHeight) const;
  bool DrawBlend(uint8_t* destination, uint32_t destWidth, uint32_t destHeight,
                 uint32_t sourceWidth, uint32_t sourceHeight) const;

  uint32_t Width() const { return m_width; }
  uint32_t Height() const { return m_height; }
  uint32_t Stride() const { return m_stride; }
  bool IsValid() const { return m_valid; }

 private:
  enum class Mode { kColor, kAlpha, kBlend };
  bool Draw(Mode mode, uint8_t* destination, uint32_t destWidth, uint32_t destHeight,
            uint32_t sourceWidth, uint32_t sourceHeight) const;

  std::vector<uint8_t> m_pixels;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_stride = 0;
  uint32_t m_pixelSize = 4;
  bool m_valid = false;
};

}  // namespace dpparts
