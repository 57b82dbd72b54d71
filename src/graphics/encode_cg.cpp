// The QNT encoder: working copy, prediction residuals, block planes, deflate and header.
#include "graphics/encode_cg.h"

#include <climits>
#include <cstring>
#include <new>

#include "graphics/qnt_zlib.h"
#include "platform/file_image.h"

namespace encodecg {

namespace {

// Turns a 32-bit surface into a complete QNT file in memory. CApp::Encode takes a working copy
// through CBMPInfo::Set, lets ColourPlanes and AlphaPlane write prediction residuals into a zeroed
// plane buffer, and deflates each result behind the space kept for the header. The header comes
// last because it holds the two compressed sizes. The finished bytes are then copied into an
// IMemory of exactly that length. Each failure on the way returns null.
constexpr int32_t kHeaderSize = 68;

// Residual of one byte against its already known neighbours (the inverse of the reader's
// reconstruction), written for width pixels of one row at in[x × step] into out(x).
template <class Out>
inline void ResidualRow(const uint8_t* in, const uint8_t* above, int width, int step, Out out) {
  // The first row predicts from the left neighbour. Left 100 and current 103 store 253, and the
  // reader gets back 100 − 253 = 103 modulo 256.
  if (!above) {
    out(0, in[0]);
    for (int x = 1; x < width; ++x) out(x, uint8_t(in[(x - 1) * step] - in[x * step]));
    return;
  }
  out(0, uint8_t(above[0] - in[0]));
  for (int x = 1; x < width; ++x) {
    // The sum needs more than 8 bits. Above 200 and left 101 give 301, halved to 150, so a current
    // value of 148 is stored as 2. A sum cut to a byte would be 45 and predict 22.
    const unsigned sum = unsigned(above[x * step]) + in[(x - 1) * step];
    out(x, uint8_t((sum >> 1) - in[x * step]));
  }
}

// 3 × N bytes: blue, green and red planes in 2 × 2 blocks; padding stays zero.
void ColourPlanes(const CBMPInfo& info, int64_t w2, int64_t n, uint8_t* planes) {
  // Visits real pixels only, so the padding of an odd width or height keeps the zeros the caller
  // put there.
  for (int y = 0; y < info.m_height; ++y) {
    const uint8_t* row = info.m_pixel + int64_t(y) * info.m_pitch;
    const uint8_t* above = y == 0 ? nullptr : row - info.m_pitch;
    // With w2 = 6, row 3 starts at 1 × 12 + 1 = 13. Pixel x = 3 adds 4 + 2 and lands on 19, the
    // bottom-right byte of the second block in the second block row.
    uint8_t* blockRow = planes + int64_t(y >> 1) * 2 * w2 + (y & 1);
    for (int c = 0; c < 3; ++c) {  // the copy reads blue, green, red
      uint8_t* plane = blockRow + c * n;
      ResidualRow(row + c, above ? above + c : nullptr, info.m_width, 4,
                  [plane](int x, uint8_t v) { plane[(x >> 1) * 4 + (x & 1) * 2] = v; });
    }
  }
}

// N bytes in raster order, rows of W2; padding stays zero.
void AlphaPlane(const CBMPInfo& info, int64_t w2, uint8_t* plane) {
  // Steps by m_pitch and not m_alphaPitch, because alpha is read as the fourth byte of each pixel
  // in the interleaved copy.
  for (int y = 0; y < info.m_height; ++y) {
    const uint8_t* row = info.m_alpha + int64_t(y) * info.m_pitch;
    uint8_t* out = plane + y * w2;
    ResidualRow(row, y == 0 ? nullptr : row - info.m_pitch, info.m_width, 4,
                [out](int x, uint8_t v) { out[x] = v; });
  }
}

void WriteHeader(const CBMPInfo& info, int64_t colourSize, int64_t alphaSize, uint8_t* out) {
  fileimage::CFileImageMaker header;
  header.WriteBytes("QNT", 4);  // with its zero byte
  // Ten integers after the four signature bytes make 44 bytes; the memset below clears the other
  // 24 up to 68.
  for (int32_t value : {2, kHeaderSize, 0, 0, info.m_width, info.m_height, 24, 1,
                        int32_t(colourSize), int32_t(alphaSize)})
    header.WriteInt(value);
  std::memcpy(out, header.GetImage().data(), header.GetImage().size());
  std::memset(out + header.GetImage().size(), 0, kHeaderSize - header.GetImage().size());
}

}  // namespace

bool CBMPInfo::Set(ISurface* surface) {
  m_bitsPerPixel = surface->GetBitsPerPixel();
  if (m_bitsPerPixel != 32) return false;
  m_bytesPerPixel = m_bitsPerPixel / 8;
  m_width = surface->GetWidth();
  m_height = surface->GetHeight();
  m_pitch = surface->GetPitch();
  m_alphaPitch = surface->GetAlphaPitch();
  m_hasPixel = surface->HasPixel();
  m_hasAlpha = surface->HasAlpha();
  if (m_width < 1 || m_height < 1) return true;  // refused by the caller
  // The swap below walks the whole pitch in groups of four, row padding included, so the pitch has
  // to be a multiple of 4. A negative pitch is refused here as well.
  if (m_pitch < int64_t(m_width) * 4 || m_pitch % 4 != 0) return false;
  const int64_t bytes = int64_t(m_pitch) * m_height;
  try {
    m_copy.resize(size_t(bytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::memcpy(m_copy.data(), surface->GetPixelAddress(0, 0), size_t(bytes));
  for (int64_t i = 0; i < bytes; i += 4) std::swap(m_copy[i], m_copy[i + 2]);
  m_pixel = m_hasPixel ? m_copy.data() : nullptr;
  m_alpha = m_hasAlpha ? m_copy.data() + 3 : nullptr;
  return true;
}

int CApp::AddRef() {
  thread::CCriticalLock lock(m_lock);
  return ++m_refCount;
}

int CApp::Release() {
  thread::CCriticalLock lock(m_lock);
  if (--m_refCount <= 0) {
    // The critical section is a member, so it has to be released before delete destroys it.
    lock.Unlock();
    delete this;
    return 0;
  }
  return m_refCount;
}

IMemory* CApp::Encode(ISurface* surface) {
  if (!surface) return nullptr;
  CBMPInfo info;
  if (!info.Set(surface) || info.m_width < 1 || info.m_height < 1) return nullptr;

  // Rounds up to even: 5 becomes 6 and 6 stays 6. The 64-bit type keeps the addition from
  // overflowing.
  const int64_t w2 = (int64_t(info.m_width) + 1) & ~int64_t(1);
  const int64_t h2 = (int64_t(info.m_height) + 1) & ~int64_t(1);
  const int64_t n = w2 * h2;
  // The output holds the header and the two streams at their worst (deflate's own bound), not
  // a multiple of the picture.
  const int64_t room = kHeaderSize + (info.m_pixel ? qnt::DeflateBound(3 * n) : 0) +
                       (info.m_alpha ? qnt::DeflateBound(n) : 0);
  std::vector<uint8_t> output, planes;
  try {
    output.resize(size_t(room));
    // One buffer serves both streams, sized for the larger. resize fills it with zeros, which
    // ColourPlanes needs for its padding.
    planes.resize(size_t(info.m_pixel ? 3 * n : n));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }

  // A size stays 0 when its stream is absent; with neither stream the file is the 68-byte header
  // alone.
  int64_t colourSize = 0, alphaSize = 0;
  if (info.m_pixel) {
    ColourPlanes(info, w2, n, planes.data());
    colourSize = qnt::DeflatePlanes(planes.data(), 3 * n, output.data() + kHeaderSize,
                                    int64_t(output.size()) - kHeaderSize);
    if (colourSize < 0) return nullptr;
  }
  if (info.m_alpha) {
    // Clears the colour residuals left in the buffer, which would otherwise show up in the alpha
    // padding.
    std::memset(planes.data(), 0, size_t(n));
    AlphaPlane(info, w2, planes.data());
    const int64_t at = kHeaderSize + colourSize;
    alphaSize =
        qnt::DeflatePlanes(planes.data(), n, output.data() + at, int64_t(output.size()) - at);
    if (alphaSize < 0) return nullptr;
  }
  const int64_t total = kHeaderSize + colourSize + alphaSize;
  // The header fields and Alloc take 32-bit sizes. Once the total fits, both stream sizes fit too.
  if (total > INT_MAX) return nullptr;
  WriteHeader(info, colourSize, alphaSize, output.data());

  auto* memory = new (std::nothrow) common::CIMemory();
  if (!memory) return nullptr;
  if (!memory->Alloc(int(total))) {
    memory->Release();
    return nullptr;
  }
  std::memcpy(memory->GetPtr(), output.data(), size_t(total));
  return memory;
}

}  // namespace encodecg

IEncodeCG* CreateEncodeCG(const GUID& guid) {
  if (guid != kGuidEncodeCG) return nullptr;
  return new (std::nothrow) encodecg::CApp();
}
