// Host-internal: the menu strip's band as last drawn, kept in a texture of the window's GL context
// and blitted back over the band, so that a present whose strip did not change runs no ImGui
// frame and uploads nothing. Call with the window's GL context current; the object lives while
// that context does.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class MenuStripBand {
 public:
  MenuStripBand();
  ~MenuStripBand();
  MenuStripBand(const MenuStripBand&) = delete;
  MenuStripBand& operator=(const MenuStripBand&) = delete;

  // Copies the top `band` rows of the window's drawable (width × height pixels) from its own
  // framebuffer; false (nothing kept) when the context lacks what it needs.
  bool Keep(int32_t width, int32_t height, int32_t band);
  // Whether the band kept is one of a drawable of this size.
  bool Holds(int32_t width, int32_t height, int32_t band) const;
  // Blits the kept band back over the top of the window's framebuffer; false when none is kept
  // for this size.
  bool Restore(int32_t width, int32_t height, int32_t band);
  void Forget() { m_kept = false; }

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  bool m_kept = false;
  int32_t m_width = 0, m_height = 0, m_band = 0;
};

}  // namespace platform
