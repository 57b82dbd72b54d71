// The decoded picture's reference count and its owned surface.
#include "graphics/cg_surface.h"

namespace decodecg {

CCGSurface::~CCGSurface() {
  if (m_surface) m_surface->Release();
}

void CCGSurface::SetSurface(ISurface* surface) {
  if (m_surface) m_surface->Release();
  m_surface = surface;
}

void CCGSurface::SetOrigin(int32_t x, int32_t y) {
  m_x = x;
  m_y = y;
}

int CCGSurface::AddRef() { return m_counter.IncrementRef(); }

int CCGSurface::Release() {
  const int count = m_counter.DecrementRef();
  if (count <= 0) {
    delete this;
    return 0;
  }
  return count;
}

}  // namespace decodecg
