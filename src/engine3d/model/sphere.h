// A half-transparent unit sphere drawn at a sphere volume's centre and radius, in the translucent
// pass: the shadow volume a motion object shows while the scene asks for it.
#pragma once

#include <cstdint>

#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/draw_instance.h"
#include "platform/matrix.h"

class IIndexBuffer;
class IVertexBuffer;

namespace murlengine {

/* Fixed division: 16 rings (the poles included) by 16 segments, 226 model vertices in red at
   half alpha and 448 triangles of 16-bit indices. Main thread only. The owner calls Create while
   IsCreated is false and then SetTransform every frame before the draw; after a device re-make
   SetTransform writes the buffers' lost contents again. A half-made sphere draws nothing. */
class CSphere : public CDrawInstance {
 public:
  static constexpr int32_t kRings = 16;
  static constexpr int32_t kSegments = 16;
  static constexpr uint32_t kColour = 0x80FF0000u;  // ARGB: red at half alpha

  CSphere();
  ~CSphere() override;
  CSphere(const CSphere&) = delete;
  CSphere& operator=(const CSphere&) = delete;

  // (Re)makes and fills both buffers; false at the first step of the engine that fails.
  bool Create(IGraphEngine* engine);
  // Refills contents the engine lost and sets the world matrix: scale by the radius, then move
  // to the centre.
  bool SetTransform(const CSphereVolume& sphere);

  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) override;
  bool IsTranslucent() override { return true; }
  float GetDepth() override { return 0.0f; }
  const void* GetSortTexture(int32_t) override { return nullptr; }

  bool IsCreated() const { return m_created; }
  const math::Matrix4& GetWorldMatrix() const { return m_world; }

 private:
  void ReleaseBuffers();
  bool FillVertices();
  bool FillIndices();

  int32_t m_rings = 0;
  int32_t m_segments = 0;
  IVertexBuffer* m_vertices = nullptr;  // one reference
  IIndexBuffer* m_indices = nullptr;    // one reference
  bool m_created = false;
  math::Matrix4 m_world;
};

}  // namespace murlengine
