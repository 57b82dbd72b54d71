// The surface factory: three kinds of surface with one memory layout.
#include "graphics/surface_factory.h"

#include "graphics/surface.h"

namespace surfacefactory {

int CSurfaceFactory::AddRef() {
  thread::CCriticalLock lock(m_lock);
  return ++m_refCount;
}

int CSurfaceFactory::Release() {
  thread::CCriticalLock lock(m_lock);
  if (m_refCount == 1) {
    lock.Unlock();
    delete this;
    return 0;
  }
  return --m_refCount;
}

ISurface* CSurfaceFactory::CreateSurface(int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (bitsPerPixel != 32) return nullptr;
  return CSurface::Create(width, height, SurfaceKind::kPixelAndAlpha);
}

ISurface* CSurfaceFactory::CreatePixelSurface(int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (bitsPerPixel != 32) return nullptr;
  return CSurface::Create(width, height, SurfaceKind::kPixelOnly);
}

ISurface* CSurfaceFactory::CreateAlphaSurface(int32_t width, int32_t height) {
  return CSurface::Create(width, height, SurfaceKind::kAlphaOnly);
}

}  // namespace surfacefactory
