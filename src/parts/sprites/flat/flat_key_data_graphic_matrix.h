// CFlatKeyDataGraphicMatrix: the drawing state accumulated from the part's own key down the
// layer tree of a playing FLAT, copied by value into each level. It starts as the identity with
// neutral colours; the layer views apply each key to it.
#pragma once

#include <cstdint>

#include "platform/matrix.h"

namespace partsengine {

class CProjection;

class CFlatKeyDataGraphicMatrix {
 public:
  CFlatKeyDataGraphicMatrix() { math::MatrixSetIdentity(m_matrix); }
  explicit CFlatKeyDataGraphicMatrix(const CProjection* projection) : CFlatKeyDataGraphicMatrix() {
    m_projection = projection;
  }
  virtual ~CFlatKeyDataGraphicMatrix() = default;
  CFlatKeyDataGraphicMatrix(const CFlatKeyDataGraphicMatrix&) = default;
  CFlatKeyDataGraphicMatrix& operator=(const CFlatKeyDataGraphicMatrix&) = default;

  const CProjection* m_projection = nullptr;  // the playing view's
  math::Matrix4 m_matrix;                     // row vectors, the parent applied last
  int32_t m_sourceX = 0, m_sourceY = 0, m_sourceWidth = 0, m_sourceHeight = 0;
  int32_t m_originMode = 1;
  uint8_t m_flipVertical = 0, m_flipHorizontal = 0;
  int32_t m_multiplyR = 255, m_multiplyG = 255, m_multiplyB = 255;
  int32_t m_addR = 0, m_addG = 0, m_addB = 0;
  int32_t m_drawFilter = 0;
  int32_t m_textureFilter = 1;
  int32_t m_alpha = 255;
};

}  // namespace partsengine
