// Coloured line lists drawn over or inside the scene, and the short lines that show a skinned
// model's vertex normals.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/draw_instance.h"
#include "platform/matrix.h"

class IVertexBuffer;

namespace murlengine {

class CPolyData;

/* Two model vertices a line, first end first. A list that tests or writes depth draws in the
   opaque pass, one that does neither in the line pass over everything. The buffer is made again
   only when the number of lines changes; an empty list keeps it and draws nothing. Owned by its
   instance view (or the scene view, or an effect view) and made through the creation table; every
   operation the 3-D core calls is virtual. Main thread only. */
class CLineListView : public CDrawInstance {
 public:
  CLineListView() = default;
  ~CLineListView() override;
  CLineListView(const CLineListView&) = delete;
  CLineListView& operator=(const CLineListView&) = delete;

  // Each end's colour is multiplied channel by channel by the colour (r, g, b, a in 0..1).
  virtual bool Build(const std::vector<CLine>& lines, const std::array<float, 4>& colour,
                     bool depthTest, bool depthWrite, IGraphEngine* engine);

  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) override;
  bool IsTranslucent() override { return false; }
  float GetDepth() override { return 3.4028235e38f; }
  const void* GetSortTexture(int32_t) override { return nullptr; }

  int32_t GetLineCount() const { return m_lineCount; }

 private:
  IVertexBuffer* m_buffer = nullptr;  // one reference
  int32_t m_lineCount = 0;            // of the buffer's contents
  bool m_depthTest = false;
  bool m_depthWrite = false;
};

// The product of two ARGB colours channel by channel, each (a × b) / 255 in integers.
uint32_t MultiplyARGB(uint32_t a, uint32_t b);

/* One line a face corner of a skinned model: red at the skinned position to green a short way
   along the skinned normal. A member of the motion object, made with its buffers while debug
   normals are on, built after every skinning update and drawn in the opaque pass. Main thread
   only. */
class CDebugNormal {
 public:
  CDebugNormal() = default;
  virtual ~CDebugNormal();
  CDebugNormal(const CDebugNormal&) = delete;
  CDebugNormal& operator=(const CDebugNormal&) = delete;

  // Two vertices for each of count corners; none (and true) for a count of 0 or less.
  bool Create(int32_t count, IGraphEngine* engine);
  /* Skins each corner record's normal and vertex position by the palette (one matrix per bone
     index). A bone index outside the palette (-1 marks a bone the model did not match) is never
     read: that bone adds nothing. Corners beyond the buffer made by Create are left out. */
  bool Build(const std::vector<math::Matrix4>& palette, const CPolyData& data);
  bool Draw(CRenderer* renderer, IGraphEngine* engine, const math::Matrix4& world);

  bool IsFilled() const { return m_filled; }

 private:
  IVertexBuffer* m_buffer = nullptr;  // one reference
  bool m_filled = false;
};

}  // namespace murlengine
