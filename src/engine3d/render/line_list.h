// Coloured line lists drawn over or inside the scene.
#pragma once

#include <array>
#include <vector>

#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/draw_instance.h"

namespace murlengine {

// Owned by its instance view and made only through the creation table; every operation the 3-D
// core calls is virtual. Main thread only. This base draws nothing yet.
class CLineListView : public CDrawInstance {
 public:
  CLineListView() = default;
  ~CLineListView() override = default;
  CLineListView(const CLineListView&) = delete;
  CLineListView& operator=(const CLineListView&) = delete;

  // The lines, their colour multiplier and whether they test and write depth.
  virtual bool Build(const std::vector<CLine>& /*lines*/, const std::array<float, 4>& /*colour*/,
                     bool /*depthTest*/, bool /*depthWrite*/) {
    return true;
  }

  bool Draw(int32_t, CRenderer*, IGraphEngine*) override { return true; }
  bool IsTranslucent() override { return false; }
  float GetDepth() override { return 0.0f; }
  const void* GetSortTexture(int32_t) override { return nullptr; }
};

}  // namespace murlengine
