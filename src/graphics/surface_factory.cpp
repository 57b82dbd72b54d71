// The surface factory: three kinds of surface with one memory layout.
#include "graphics/surface_factory.h"

#include "graphics/surface.h"

namespace surfacefactory {

// Hands out CPU surfaces that share one 32-bit layout and differ only in which channels they
// report. The factory's methods ask for zero-filled surfaces, while CreateSurfaceToFill skips that
// fill when it recognises this factory.
int CSurfaceFactory::AddRef() {
  thread::CCriticalLock lock(m_lock);
  return ++m_refCount;
}

int CSurfaceFactory::Release() {
  thread::CCriticalLock lock(m_lock);
  if (m_refCount == 1) {
    // The lock is a member, so it must be let go before delete destroys it along with the object.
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

ISurface* CreateSurfaceToFill(ISurfaceFactory* factory, int32_t width, int32_t height,
                              SurfaceKind kind) {
  // Pixels may hold leftovers of a released surface here, so the caller must write each one.
  if (dynamic_cast<CSurfaceFactory*>(factory))
    return CSurface::Create(width, height, kind, SurfaceFill::kNone);
  switch (kind) {
    case SurfaceKind::kPixelAndAlpha:
      return factory->CreateSurface(width, height, 32);
    case SurfaceKind::kPixelOnly:
      return factory->CreatePixelSurface(width, height, 32);
    // Leaves the switch for the shared return below, which also catches values outside the enum.
    case SurfaceKind::kAlphaOnly:
      break;
  }
  return factory->CreateAlphaSurface(width, height);
}

}  // namespace surfacefactory
