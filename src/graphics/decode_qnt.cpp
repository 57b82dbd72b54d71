// The QNT reader: header, surface choice, the colour planes and the alpha plane.
#include "graphics/decode_qnt.h"

#include <cstring>
#include <memory>
#include <new>

#include "graphics/picture_limits.h"
#include "graphics/qnt_zlib.h"
#include "graphics/surface_factory.h"
#include "platform/file_image.h"

namespace decodecg {

namespace {

constexpr int32_t kVersion0HeaderSize = 48;

// Scratch planes, kept per thread between decodes so that a game loading picture after
// picture does not map and fault in fresh pages each time; a buffer above kKeptScratchBytes is
// given back after its decode.
constexpr size_t kKeptScratchBytes = size_t(32) << 20;

class CScratch {
 public:
  ~CScratch() {
    if (m_size > kKeptScratchBytes) s_buffer.reset(), s_capacity = 0;
  }
  // Null when memory runs out.
  uint8_t* Get(size_t size) {
    m_size = size;
    if (size > s_capacity) {
      s_buffer.reset();
      s_capacity = 0;
      s_buffer.reset(new (std::nothrow) uint8_t[size]);
      if (!s_buffer) return nullptr;
      s_capacity = size;
    }
    return s_buffer.get();
  }

 private:
  static thread_local std::unique_ptr<uint8_t[]> s_buffer;
  static thread_local size_t s_capacity;
  size_t m_size = 0;
};

thread_local std::unique_ptr<uint8_t[]> CScratch::s_buffer;
thread_local size_t CScratch::s_capacity = 0;

// Residuals of one row: (0, y) in each colour plane (block-arranged) and the alpha plane's row.
struct RowSource {
  const uint8_t* blue;
  const uint8_t* green;
  const uint8_t* red;
  const uint8_t* alpha;
};

// Offset of column x from (0, y) in a block-arranged plane.
inline int64_t BlockColumn(int x) { return int64_t(x >> 1) * 4 + (x & 1) * 2; }

// Undoes the prediction over one row. The channels run in one loop, so their left-to-right
// dependency chains overlap. Without colour the colour bytes stay as they are (zero); without
// alpha it is 255.
template <bool kFirstRow, bool kColour, bool kAlpha>
void ReconstructRow(uint8_t* out, const uint8_t* above, const RowSource& in, int width) {
  // x = 0: predicted by the pixel above, or 0 at (0, 0).
  uint8_t r = 0, g = 0, b = 0, a = 0;
  if constexpr (!kFirstRow) r = above[0], g = above[1], b = above[2], a = above[3];
  if constexpr (kColour) {
    out[0] = r = uint8_t(kFirstRow ? in.red[0] : r - in.red[0]);
    out[1] = g = uint8_t(kFirstRow ? in.green[0] : g - in.green[0]);
    out[2] = b = uint8_t(kFirstRow ? in.blue[0] : b - in.blue[0]);
  }
  out[3] = a = kAlpha ? uint8_t(kFirstRow ? in.alpha[0] : a - in.alpha[0]) : 255;
  for (int x = 1; x < width; ++x) {
    uint8_t* p = out + x * 4;
    const uint8_t* up = kFirstRow ? nullptr : above + x * 4;
    if constexpr (kColour) {
      const int64_t at = BlockColumn(x);
      if constexpr (kFirstRow) {
        r = uint8_t(r - in.red[at]), g = uint8_t(g - in.green[at]), b = uint8_t(b - in.blue[at]);
      } else {
        r = uint8_t(((unsigned(up[0]) + r) >> 1) - in.red[at]);
        g = uint8_t(((unsigned(up[1]) + g) >> 1) - in.green[at]);
        b = uint8_t(((unsigned(up[2]) + b) >> 1) - in.blue[at]);
      }
      p[0] = r, p[1] = g, p[2] = b;
    }
    if constexpr (kAlpha) {
      if constexpr (kFirstRow)
        a = uint8_t(a - in.alpha[x]);
      else
        a = uint8_t(((unsigned(up[3]) + a) >> 1) - in.alpha[x]);
    }
    p[3] = a;
  }
}

template <bool kColour, bool kAlpha>
void ReconstructRows(ISurface* surface, const uint8_t* planes, const uint8_t* alpha, int64_t w2,
                     int64_t plane, int width, int height) {
  uint8_t* const origin = surface->GetPixelAddress(0, 0);
  const int64_t pitch = surface->GetPitch();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = origin + y * pitch;
    RowSource in{};
    if (kColour) {  // the planes come blue, green, red
      in.blue = planes + int64_t(y >> 1) * 2 * w2 + (y & 1);
      in.green = in.blue + plane;
      in.red = in.green + plane;
    }
    if (kAlpha) in.alpha = alpha + y * w2;
    if (y == 0)
      ReconstructRow<true, kColour, kAlpha>(row, nullptr, in, width);
    else
      ReconstructRow<false, kColour, kAlpha>(row, row - pitch, in, width);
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

bool CDecodeQNT::StreamsCanFill() const {
  const int64_t w2 = (int64_t(m_width) + 1) & ~int64_t(1);
  const int64_t h2 = (int64_t(m_height) + 1) & ~int64_t(1);
  return (m_colourSize == 0 || qnt::CanInflateTo(m_colourSize, 3 * w2 * h2)) &&
         (m_alphaSize == 0 || qnt::CanInflateTo(m_alphaSize, w2 * h2));
}

// With colour every byte of every pixel is reconstructed, so the surface needs no zero fill;
// alpha alone leaves the colour bytes at zero.
ISurface* CDecodeQNT::CreateSurface(ISurfaceFactory* factory) const {
  using surfacefactory::CreateSurfaceToFill, surfacefactory::SurfaceKind;
  if (m_colourSize == 0 && m_alphaSize != 0) return factory->CreateAlphaSurface(m_width, m_height);
  if (m_bitsPerPixel != 24) return nullptr;
  if (m_colourSize == 0) return factory->CreatePixelSurface(m_width, m_height, 32);
  return CreateSurfaceToFill(
      factory, m_width, m_height,
      m_alphaSize != 0 ? SurfaceKind::kPixelAndAlpha : SurfaceKind::kPixelOnly);
}

// The reconstruction runs straight into the surface: a kept pixel's left and upper neighbours
// are kept pixels too, so the padded column and row never influence it and need no buffer of
// their own. Colour and alpha are reconstructed in one pass; the result is the same as the
// colour step followed by the alpha step.
bool CDecodeQNT::DecodeStreams(ISurface* surface) const {
  const bool colour = m_colourSize != 0, alpha = m_alphaSize != 0;
  if (!colour && !alpha) return true;
  const int64_t w2 = (int64_t(m_width) + 1) & ~int64_t(1);
  const int64_t h2 = (int64_t(m_height) + 1) & ~int64_t(1);
  const int64_t plane = w2 * h2;
  const int64_t colourBytes = colour ? 3 * plane : 0;
  CScratch scratch;
  uint8_t* planes = scratch.Get(size_t(colourBytes + (alpha ? plane : 0)));
  if (!planes) return false;
  uint8_t* alphaPlane = planes + colourBytes;
  if (colour && !qnt::InflatePlanes(m_colourData, m_colourSize, planes, colourBytes)) return false;
  if (alpha && !qnt::InflatePlanes(m_alphaData, m_alphaSize, alphaPlane, plane)) return false;
  if (colour && alpha)
    ReconstructRows<true, true>(surface, planes, alphaPlane, w2, plane, m_width, m_height);
  else if (colour)
    ReconstructRows<true, false>(surface, planes, nullptr, w2, plane, m_width, m_height);
  else
    ReconstructRows<false, true>(surface, nullptr, alphaPlane, w2, plane, m_width, m_height);
  return true;
}

bool CDecodeQNT::Decode(const uint8_t* data, int32_t size, ISurfaceFactory* factory,
                        CCGSurface* picture) {
  if (!ReadHeader(data, size)) return false;
  if (!IsPictureSizeAllowed(m_width, m_height) || !StreamsCanFill()) return false;
  ISurface* surface = CreateSurface(factory);
  if (!surface) return false;
  picture->SetSurface(surface);
  if (!DecodeStreams(surface)) return false;
  picture->SetOrigin(m_x, m_y);
  return true;
}

}  // namespace decodecg
