// A decoder over the global surface factory, and helpers that decode byte vectors.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/decode_cg.h"
#include "graphics/graphics_components.h"
#include "graphics/surface_util.h"

namespace omrtest {

class DecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surfacefactory::CreateSurfaceFactory();
    m_decoder = RefPtr<IDecodeCG2>::Adopt(new decodecg::CDecodeCG());
  }
  void TearDown() override {
    m_decoder = nullptr;
    surfacefactory::ReleaseSurfaceFactory();
  }

  RefPtr<ICGSurface> Decode(const std::vector<uint8_t>& file) {
    return RefPtr<ICGSurface>::Adopt(m_decoder->Decode(file.data(), int32_t(file.size())));
  }
  int32_t Format(const std::vector<uint8_t>& file) {
    return m_decoder->GetFormat(file.data(), int32_t(file.size()));
  }

  RefPtr<IDecodeCG2> m_decoder;
};

// Every pixel of a surface, top-down, as RGBA bytes.
inline std::vector<uint8_t> SurfaceBytes(ISurface* s) {
  std::vector<uint8_t> out;
  for (int y = 0; y < s->GetHeight(); ++y) {
    const uint8_t* row = s->GetPixelAddress(0, y);
    out.insert(out.end(), row, row + s->GetWidth() * 4);
  }
  return out;
}

// Distinct RGBA bytes for every pixel, with steps that exercise every prediction case.
inline std::vector<uint8_t> PatternPixels(int width, int height) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (uint8_t v : {uint8_t(37 * x + 11 * y), uint8_t(250 - 13 * x * y), uint8_t(x ^ (y * 29)),
                        uint8_t(90 + 61 * x - 7 * y)})
        rgba.push_back(v);
  return rgba;
}

}  // namespace omrtest
