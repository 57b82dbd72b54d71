// The factory surface: allocation with its size limits, and the locked reference count.
#include "graphics/surface.h"

#include <new>

namespace surfacefactory {

CSurface* CSurface::Create(int32_t width, int32_t height, SurfaceKind kind) {
  if (width < 1 || height < 1) return nullptr;
  // 64-bit arithmetic: width × 4 and pitch × height overflow 32 bits for large sizes.
  const int64_t pitch = (int64_t(width) * 4 + 15) & ~int64_t(15);
  const int64_t bytes = pitch * int64_t(height) + kSpareBytes;
  if (bytes > kMaxBufferBytes) return nullptr;
  CSurface* surface = nullptr;
  try {
    surface = new CSurface();
    surface->m_buffer.assign(size_t(bytes), 0);
  } catch (const std::bad_alloc&) {
    delete surface;
    return nullptr;
  }
  const uintptr_t start = reinterpret_cast<uintptr_t>(surface->m_buffer.data());
  surface->m_data = surface->m_buffer.data() + ((8 - start % 8) % 8);
  surface->m_width = width;
  surface->m_height = height;
  surface->m_bitsPerPixel = 32;
  surface->m_bytesPerPixel = 4;
  surface->m_pitch = int32_t(pitch);
  surface->m_hasPixel = kind != SurfaceKind::kAlphaOnly;
  surface->m_hasAlpha = kind != SurfaceKind::kPixelOnly;
  return surface;
}

int CSurface::AddRef() {
  thread::CCriticalLock lock(m_lock);
  return ++m_refCount;
}

int CSurface::Release() {
  thread::CCriticalLock lock(m_lock);
  if (m_refCount == 1) {
    lock.Unlock();
    delete this;
    return 0;
  }
  return --m_refCount;
}

uint8_t* CSurface::GetPixelAddress(int32_t x, int32_t y) {
  return m_data + ptrdiff_t(x) * m_bytesPerPixel + ptrdiff_t(y) * m_pitch;
}

}  // namespace surfacefactory
