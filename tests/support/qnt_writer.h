// Builds QNT picture files for tests, benchmarks and fuzz seeds: any version, odd sizes, either
// or both streams, and raw fields that break the header.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace omrtest {

// The inflated colour planes of a picture given as width × height RGBA pixels (4 bytes each):
// prediction residuals, blue, green and red planes of W2 × H2 bytes in 2 × 2 blocks.
std::vector<uint8_t> QntColourPlanes(int width, int height, std::span<const uint8_t> rgba);
// The inflated alpha plane: residuals of byte 3 of each pixel, rows of W2 bytes.
std::vector<uint8_t> QntAlphaPlane(int width, int height, std::span<const uint8_t> rgba);

struct QntWriter {
  int32_t version = 2;
  std::optional<int32_t> headerSize;   // the field (versions 1, 2); default: the real size
  std::optional<int32_t> headerBytes;  // bytes before the streams; default 48 (version 0) or 68
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 1;
  int32_t height = 1;
  int32_t bitsPerPixel = 24;
  int32_t reserved = 1;
  std::vector<uint8_t> colourStream;  // compressed bytes; empty: no colour stream
  std::vector<uint8_t> alphaStream;   // compressed bytes; empty: no alpha stream
  std::optional<int32_t> colourSize;  // the fields; default: the streams' sizes
  std::optional<int32_t> alphaSize;

  // Sets width, height and the streams (deflated planes) from RGBA pixels.
  void SetPixels(int w, int h, std::span<const uint8_t> rgba, bool colour, bool alpha);
  std::vector<uint8_t> Build() const;
};

}  // namespace omrtest
