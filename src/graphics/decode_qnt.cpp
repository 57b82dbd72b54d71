// The QNT reader: header, surface choice, the colour planes and the alpha plane.
#include "graphics/decode_qnt.h"

#include <cstring>
#include <new>
#include <vector>

#include "graphics/picture_limits.h"
#include "graphics/qnt_zlib.h"
#include "platform/file_image.h"

namespace decodecg {

namespace {

constexpr int32_t kVersion0HeaderSize = 48;

// A zero-filled scratch buffer; empty when memory runs out.
std::vector<uint8_t> ZeroBuffer(int64_t size) {
  try {
    return std::vector<uint8_t>(size_t(size), 0);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// Undoes the prediction over one row of one byte a pixel, reading stored(x) and writing
// out[x × step]; above is the reconstructed row above (null for the first row). Two loops so
// that the rule is chosen once per row, not per byte.
template <class Stored>
inline void ReconstructRow(uint8_t* out, const uint8_t* above, int width, int step, Stored stored) {
  if (!above) {
    uint8_t left = uint8_t(stored(0));  // (0, 0): value = stored
    out[0] = left;
    for (int x = 1; x < width; ++x) out[x * step] = left = uint8_t(left - stored(x));
    return;
  }
  uint8_t left = uint8_t(above[0] - stored(0));
  out[0] = left;
  for (int x = 1; x < width; ++x) {
    const unsigned sum = unsigned(above[x * step]) + left;
    out[x * step] = left = uint8_t((sum >> 1) - stored(x));
  }
}

}  // namespace

bool CDecodeQNT::ReadHeader(const uint8_t* data, int32_t size) {
  fileimage::CFileImageAnalyser reader(data, size_t(size));
  char signature[4];
  if (!reader.ReadBytes(signature, 4) || std::memcmp(signature, "QNT", 3) != 0) return false;
  if (!reader.ReadInt(m_version) || m_version < 0 || m_version > 2) return false;
  m_headerSize = kVersion0HeaderSize;
  if (m_version != 0 && !reader.ReadInt(m_headerSize)) return false;
  int32_t reserved = 0;
  if (!reader.ReadInt(m_x) || !reader.ReadInt(m_y) || !reader.ReadInt(m_width) ||
      !reader.ReadInt(m_height) || !reader.ReadInt(m_bitsPerPixel) || !reader.ReadInt(reserved) ||
      !reader.ReadInt(m_colourSize) || !reader.ReadInt(m_alphaSize))
    return false;
  // Both streams must lie inside the buffer; 64-bit sums cannot wrap.
  if (m_headerSize < 0 || m_colourSize < 0 || m_alphaSize < 0) return false;
  if (int64_t(m_headerSize) + m_colourSize + m_alphaSize > size) return false;
  m_colourData = data + m_headerSize;
  m_alphaData = m_colourData + m_colourSize;
  return true;
}

ISurface* CDecodeQNT::CreateSurface(ISurfaceFactory* factory) const {
  if (m_colourSize == 0 && m_alphaSize != 0) return factory->CreateAlphaSurface(m_width, m_height);
  if (m_bitsPerPixel != 24) return nullptr;
  if (m_alphaSize != 0) return factory->CreateSurface(m_width, m_height, 32);
  return factory->CreatePixelSurface(m_width, m_height, 32);
}

// The reconstruction runs straight into the surface: a kept pixel's left and upper neighbours
// are kept pixels too, so the padded column and row never influence it and need no buffer.
bool CDecodeQNT::DecodeColour(ISurface* surface) const {
  const int64_t w2 = (int64_t(m_width) + 1) & ~int64_t(1);
  const int64_t h2 = (int64_t(m_height) + 1) & ~int64_t(1);
  const int64_t plane = w2 * h2;
  std::vector<uint8_t> planes = ZeroBuffer(plane * 3);
  if (planes.empty()) return false;
  if (!qnt::InflatePlanes(m_colourData, m_colourSize, planes.data(), plane * 3)) return false;

  uint8_t* const origin = surface->GetPixelAddress(0, 0);
  const int64_t pitch = surface->GetPitch();
  for (int y = 0; y < m_height; ++y) {
    uint8_t* row = origin + y * pitch;
    const uint8_t* above = y == 0 ? nullptr : row - pitch;
    // (0, y) in a plane: its block row, then its row inside the block.
    const uint8_t* blockRow = planes.data() + int64_t(y >> 1) * 2 * w2 + (y & 1);
    // Surface bytes are red, green, blue; the planes come blue, green, red.
    for (int c = 0; c < 3; ++c) {
      const uint8_t* stored = blockRow + (2 - c) * plane;
      ReconstructRow(row + c, above ? above + c : nullptr, m_width, 4,
                     [stored](int x) { return stored[(x >> 1) * 4 + (x & 1) * 2]; });
    }
    for (int x = 0; x < m_width; ++x) row[x * 4 + 3] = 255;
  }
  return true;
}

bool CDecodeQNT::DecodeAlpha(ISurface* surface) const {
  const int64_t w2 = (int64_t(m_width) + 1) & ~int64_t(1);
  const int64_t h2 = (int64_t(m_height) + 1) & ~int64_t(1);
  std::vector<uint8_t> alpha = ZeroBuffer(w2 * h2);
  if (alpha.empty()) return false;
  if (!qnt::InflatePlanes(m_alphaData, m_alphaSize, alpha.data(), w2 * h2)) return false;

  uint8_t* const origin = surface->GetPixelAddress(0, 0) + 3;
  const int64_t pitch = surface->GetPitch();
  for (int y = 0; y < m_height; ++y) {
    uint8_t* row = origin + y * pitch;
    const uint8_t* stored = alpha.data() + y * w2;
    ReconstructRow(row, y == 0 ? nullptr : row - pitch, m_width, 4,
                   [stored](int x) { return stored[x]; });
  }
  return true;
}

bool CDecodeQNT::Decode(const uint8_t* data, int32_t size, ISurfaceFactory* factory,
                        CCGSurface* picture) {
  if (!ReadHeader(data, size)) return false;
  if (!IsPictureSizeAllowed(m_width, m_height)) return false;
  ISurface* surface = CreateSurface(factory);
  if (!surface) return false;
  picture->SetSurface(surface);
  if (m_colourSize != 0 && !DecodeColour(surface)) return false;
  if (m_alphaSize != 0 && !DecodeAlpha(surface)) return false;
  picture->SetOrigin(m_x, m_y);
  return true;
}

}  // namespace decodecg
