// A surface factory that hands every request to another and holds one reference of it: the base
// of the stand-ins that watch or limit the surfaces an engine makes.
#pragma once

#include <cstdint>

#include "iface/surface.h"

namespace omrtest {

class ForwardingSurfaces : public ISurfaceFactory {
 public:
  explicit ForwardingSurfaces(ISurfaceFactory* inner) : m_inner(inner) {}
  ForwardingSurfaces(const ForwardingSurfaces&) = delete;
  ForwardingSurfaces& operator=(const ForwardingSurfaces&) = delete;
  int AddRef() override { return ++m_references; }
  int Release() override {
    if (--m_references > 0) return m_references;
    m_inner->Release();
    delete this;
    return 0;
  }
  ISurface* CreateSurface(int32_t width, int32_t height, int32_t bits) override {
    return m_inner->CreateSurface(width, height, bits);
  }
  ISurface* CreatePixelSurface(int32_t width, int32_t height, int32_t bits) override {
    return m_inner->CreatePixelSurface(width, height, bits);
  }
  ISurface* CreateAlphaSurface(int32_t width, int32_t height) override {
    return m_inner->CreateAlphaSurface(width, height);
  }

 protected:
  ~ForwardingSurfaces() override = default;

 private:
  ISurfaceFactory* m_inner;
  int m_references = 1;
};

}  // namespace omrtest
