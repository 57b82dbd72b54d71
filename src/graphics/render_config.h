// CRenderConfig: the render configuration the model shader set-up reads.
#pragma once

#include <cstdint>

class CRenderConfig {
 public:
  virtual ~CRenderConfig() = default;

  int32_t m_renderLevel = 0;  // the scene's draw level, 1-3; 1 draws with the basic programs
  int32_t m_bumpMode = 0;     // 0-3
};
