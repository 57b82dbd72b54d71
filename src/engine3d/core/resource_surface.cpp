// Resource bytes, the cached picture and the picture steps that compose colour and alpha.
#include "engine3d/core/resource_surface.h"

#include <utility>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/resource_manager.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

// A 32-bit target with a pixel plane and the source's size.
bool IsTargetFor(ISurface* target, ISurface* source) {
  // Holds resource bytes and cached pictures, and builds 32-bit pictures from a colour source and
  // an alpha source of the same size. The manager's steps create a target, let CopyPixels write
  // the colour, and then let an alpha step set byte 3 of each pixel. That order matters, because
  // the alpha step must have the last word on byte 3. This size and depth test guards the copying
  // steps, since the pixel loop takes its bounds from the target alone.
  return target && source && target->HasPixel() && target->GetBitsPerPixel() == 32 &&
         target->GetWidth() == source->GetWidth() && target->GetHeight() == source->GetHeight();
}

// Calls f(target pixel, source pixel) for every pixel; the source advances by its own depth.
template <class F>
void ForEachPixel(ISurface* target, ISurface* source, int bytesPerPixel, F f) {
  const int32_t width = target->GetWidth();
  for (int32_t y = 0; y < target->GetHeight(); ++y) {
    // Both addresses are asked anew for each row, so the two surfaces may have different row
    // lengths in memory.
    uint8_t* t = target->GetPixelAddress(0, y);
    const uint8_t* s = source->GetPixelAddress(0, y);
    // For a 24-bit source, pixel 2 is read at byte 6 of its row and written at byte 8.
    for (int32_t x = 0; x < width; ++x, t += 4, s += bytesPerPixel) f(t, s);
  }
}

}  // namespace

/* ===== resource data ===== */

CResourceData::~CResourceData() { SetMemory(nullptr); }

// A memory buffer takes precedence over the byte vector, here and in GetSize, so pointer and size
// describe the same data.
const uint8_t* CResourceData::GetData() {
  if (m_memory) return static_cast<const uint8_t*>(m_memory->GetPtr());
  return m_bytes.empty() ? nullptr : m_bytes.data();
}

size_t CResourceData::GetSize() {
  if (m_memory) return size_t(m_memory->GetSize());
  return m_bytes.size();
}

// Takes over the caller's reference without adding one. Null only lets the present buffer go,
// which is how the destructor uses it.
void CResourceData::SetMemory(IMemory* memory) {
  if (m_memory) m_memory->Release();
  m_memory = memory;
}

/* ===== resource surface ===== */

CResourceSurface::CResourceSurface(ISurface* picture, std::string key, CResourceCacheBase* owner)
    : CCachedResource(std::move(key), owner), m_picture(picture) {
  // Not tested for null: GetPicture makes a surface only from a composed picture.
  m_picture->AddRef();
}

CResourceSurface::~CResourceSurface() { m_picture->Release(); }

/* ===== alpha steps ===== */

bool FillAlphaByte(ISurface* surface, uint8_t value) {
  // Byte 3 exists only in 32-bit pixels, so other depths are refused before anything is written.
  if (!surface || surface->GetBitsPerPixel() != 32) return false;
  for (int32_t y = 0; y < surface->GetHeight(); ++y) {
    uint8_t* p = surface->GetPixelAddress(0, y);
    for (int32_t x = 0; x < surface->GetWidth(); ++x, p += 4) p[3] = value;
  }
  return true;
}

bool CopyAlphaFrom(ISurface* target, ISurface* alpha) {
  if (!IsTargetFor(target, alpha)) return false;
  const int32_t bits = alpha->GetBitsPerPixel();
  // An alpha plane comes before the colour. Without one the first byte of each pixel serves as
  // alpha, so an 8-bit value of 128 becomes alpha 128.
  if (alpha->HasAlpha()) {
    // Only a 32-bit picture carries its alpha in byte 3.
    if (bits == 32)
      ForEachPixel(target, alpha, 4, [](uint8_t* t, const uint8_t* s) { t[3] = s[3]; });
    return true;
  }
  if (alpha->HasPixel()) {
    if (bits == 32 || bits == 24 || bits == 8)
      ForEachPixel(target, alpha, bits / 8, [](uint8_t* t, const uint8_t* s) { t[3] = s[0]; });
    return true;
  }
  // With neither plane there is nothing to take alpha from, and the target becomes fully opaque.
  return FillAlphaByte(target, 255);
}

bool CopyInvertedAlphaFrom(ISurface* target, ISurface* picture) {
  if (!IsTargetFor(target, picture)) return false;
  const int32_t bits = picture->GetBitsPerPixel();
  auto invertFirst = [](uint8_t* t, const uint8_t* s) { t[3] = uint8_t(255 - s[0]); };
  // Unlike in CopyAlphaFrom, a 32-bit pixel plane comes first: the first colour byte is inverted
  // even if the picture has alpha too. A byte of 200 gives alpha 55.
  if (picture->HasPixel() && bits == 32) {
    ForEachPixel(target, picture, 4, invertFirst);
  } else if (picture->HasAlpha()) {
    // A 32-bit picture gets here only without a pixel plane, so its alpha byte is the one
    // inverted.
    if (bits == 32)
      ForEachPixel(target, picture, 4,
                   [](uint8_t* t, const uint8_t* s) { t[3] = uint8_t(255 - s[3]); });
  } else if (picture->HasPixel()) {
    if (bits == 24 || bits == 8) ForEachPixel(target, picture, bits / 8, invertFirst);
  } else {
    // The inverse of the opaque 255 that CopyAlphaFrom fills in for the same case.
    return FillAlphaByte(target, 0);
  }
  return true;
}

/* ===== the manager's picture steps ===== */

bool CResourceManager::CopyPixels(ISurface* target, ISurface* source) {
  if (!IsTargetFor(target, source) || !m_graph) return false;
  const int32_t w = target->GetWidth(), h = target->GetHeight();
  // A source without colour gives a white target with every byte at 255.
  if (!source->HasPixel()) {
    m_graph->FillPixelAlpha(target, 0, 0, w, h, 255, 255, 255, 255);
    return true;
  }
  switch (source->GetBitsPerPixel()) {
    case 24:
      // Writes three bytes and leaves byte 3 to the alpha step that follows.
      ForEachPixel(target, source, 3, [](uint8_t* t, const uint8_t* s) {
        t[0] = s[0];
        t[1] = s[1];
        t[2] = s[2];
      });
      break;
    case 32:
      m_graph->CopyPixelAlpha(target, 0, 0, source, 0, 0, w, h);
      break;
    case 8:
      // Spreads the grey value over the three colour bytes: 90 becomes 90, 90, 90.
      ForEachPixel(target, source, 1,
                   [](uint8_t* t, const uint8_t* s) { t[0] = t[1] = t[2] = s[0]; });
      break;
    default:
      break;
  }
  return true;
}

ISurface* CResourceManager::CombineWithAlphaFile(ISurface* colour, ISurface* alpha) {
  if (!colour || !alpha || !colour->HasPixel() || !m_factory) return nullptr;
  // Tested before a surface is created, so that the message can give both sizes; CopyAlphaFrom
  // would refuse the pair without one.
  if (colour->GetWidth() != alpha->GetWidth() || colour->GetHeight() != alpha->GetHeight()) {
    ReportError(platform::Sys("統合されるテクスチャの尺寸が一致しません。%d x %d != %d x %d"),
                colour->GetWidth(), colour->GetHeight(), alpha->GetWidth(), alpha->GetHeight());
    return nullptr;
  }
  ISurface* combined = m_factory->CreateSurface(colour->GetWidth(), colour->GetHeight(), 32);
  if (!combined) return nullptr;
  // The && keeps the order, colour before alpha, and a failure in either step releases the
  // unfinished surface below.
  if (CopyPixels(combined, colour) && CopyAlphaFrom(combined, alpha)) return combined;
  combined->Release();
  return nullptr;
}

ISurface* CResourceManager::CombineWithInvertedAlphaFile(ISurface* colour, ISurface* alpha) {
  if (!colour || !alpha || !colour->HasPixel() || !m_factory) return nullptr;
  // Fails without a message of its own; for archived pictures GetPicture reports the failed
  // composition.
  if (colour->GetWidth() != alpha->GetWidth() || colour->GetHeight() != alpha->GetHeight())
    return nullptr;
  ISurface* combined = m_factory->CreateSurface(colour->GetWidth(), colour->GetHeight(), 32);
  if (!combined) return nullptr;
  if (CopyPixels(combined, colour) && CopyInvertedAlphaFrom(combined, alpha)) return combined;
  combined->Release();
  return nullptr;
}

ISurface* CResourceManager::MakeInvertedAlphaSurface(ISurface* picture) {
  if (!picture || !picture->HasPixel() || !m_factory) return nullptr;
  ISurface* made = m_factory->CreatePixelSurface(picture->GetWidth(), picture->GetHeight(), 32);
  if (!made) return nullptr;
  bool ok = CopyPixels(made, picture);
  // A picture without an alpha plane gets alpha 0 throughout. With one, a 32-bit picture takes its
  // alpha from the inverted first colour byte, because a pixel plane is required above.
  if (ok) ok = picture->HasAlpha() ? CopyInvertedAlphaFrom(made, picture) : FillAlphaByte(made, 0);
  if (ok) return made;
  made->Release();
  return nullptr;
}

}  // namespace murlengine
