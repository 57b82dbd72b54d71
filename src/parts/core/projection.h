// CProjection: the perspective used when a part is drawn rotated. Every parts model owns one by
// value, made once from the start-up view size and never saved; the matrices are filled by the
// rotated-sprite drawing.
#pragma once

#include <cstdint>

namespace partsengine {

class CProjection {
 public:
  CProjection(int32_t width, int32_t height) : m_width(width), m_height(height) {}
  virtual ~CProjection() = default;

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

 private:
  int32_t m_width = 0;
  int32_t m_height = 0;
};

// The start-up view size the main window reports; 0 by 0 while no main window is reachable.
CProjection MakeStartupProjection();

}  // namespace partsengine
