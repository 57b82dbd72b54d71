// surfacefactory::CSurfaceFactory: the one maker of CPU surfaces.
#pragma once

#include "graphics/surface.h"
#include "iface/surface.h"
#include "platform/thread.h"

namespace surfacefactory {

class CSurfaceFactory : public ISurfaceFactory {
 public:
  CSurfaceFactory() = default;

  int AddRef() override;
  int Release() override;
  ISurface* CreateSurface(int32_t width, int32_t height, int32_t bitsPerPixel) override;
  ISurface* CreatePixelSurface(int32_t width, int32_t height, int32_t bitsPerPixel) override;
  ISurface* CreateAlphaSurface(int32_t width, int32_t height) override;

 private:
  ~CSurfaceFactory() override = default;

  int m_refCount = 1;
  thread::CCriticalSection m_lock;  // guards m_refCount only
};

// A surface for a decoder that writes every pixel: the factory's own kind of surface without its
// zero fill when the factory is this one, else what the factory makes.
ISurface* CreateSurfaceToFill(ISurfaceFactory* factory, int32_t width, int32_t height,
                              SurfaceKind kind);

}  // namespace surfacefactory
