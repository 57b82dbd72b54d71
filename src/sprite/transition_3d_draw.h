// What the zoom, star, rotation and explosion effects share beyond the transition frame: a
// vertex-buffer holder for any element list, the textured 2-D draws, the model vertex, the
// perspective projection and the 3-D draw through the model shader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "iface/graph_engine.h"
#include "platform/matrix.h"
#include "sprite/view_transition.h"

namespace viewtrans {

// The model vertex of element codes 1 to 10. The effects write the position, both colours
// (white) and the first texture-coordinate pair, and zero the rest.
struct ModelVertex {
  float x, y, z;
  float normal[3];
  float tangent[3];
  uint32_t colour0, colour1;
  float u, v;
  float uv1[2], uv2[2];
  uint8_t blendIndices[4];
  float blendWeights[4];
};
static_assert(sizeof(ModelVertex) == 88);
inline constexpr int32_t kModelCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// A white model vertex at (x, y, z) with texture coordinate (u, v).
ModelVertex MakeModelVertex(float x, float y, float z, float u, float v);

// One dynamic vertex buffer of any element list, with its vertex count.
class CEffectBuffer {
 public:
  CEffectBuffer() = default;
  ~CEffectBuffer() { Release(); }
  CEffectBuffer(const CEffectBuffer&) = delete;
  CEffectBuffer& operator=(const CEffectBuffer&) = delete;

  // False when the engine gives no buffer or its creation fails (the holder is then empty).
  bool Create(IGraphEngine* engine, int32_t vertexCount, const int32_t* codes, int32_t codeCount,
              int32_t userFlag);
  void Release();
  IVertexBuffer* Get() const { return m_buffer; }
  int32_t VertexCount() const { return m_vertexCount; }

 private:
  IVertexBuffer* m_buffer = nullptr;  // one reference
  int32_t m_vertexCount = 0;
};

// Locks the buffer, copies `count` items of `stride` bytes and unlocks; false when the buffer is
// missing or smaller, the lock gives nothing or the unlock fails.
bool WriteVertices(IVertexBuffer* buffer, int32_t capacity, const void* data, int32_t count,
                   size_t stride);

// Binds `texture` to stage 0 (filter 0 point, 1 linear; clamped), sets the opaque or blended 2-D
// draw and draws the buffer as one strip, or as a list of all its triangles.
bool DrawTexturedStrip(IGraphEngine* engine, IRenderTexture* texture, int32_t filter, bool blended,
                       IVertexBuffer* buffer);
bool DrawTexturedList(IGraphEngine* engine, IRenderTexture* texture, int32_t filter, bool blended,
                      IVertexBuffer* buffer);

// The left-handed perspective of both 3-D effects: 45 degrees vertical, no aspect correction.
math::Matrix4 PerspectiveProjection(float nearPlane, float farPlane);

// out := (in) x m for a row vector of four floats.
void Transform4(const float in[4], const math::Matrix4& m, float out[4]);

// The camera of a 3-D effect's draw.
struct ModelView {
  float nearPlane, farPlane;
  const math::Matrix4* projection;
  int32_t width, height;
};

enum class ModelPrimitive { kStrip, kList };

/*
 * Draws the model buffer textured with `texture` through the model shader: lighting off, the
 * texture clamped and linearly filtered, shader model 20. A list draw runs with depth test and
 * depth write on and without culling. Once the shader is begun it is ended on every path, and
 * the rasterizer mode is back at 2 whenever it was changed, also when the draw fails.
 */
bool DrawModel(IGraphEngine* engine, IRenderTexture* texture, const ModelView& view,
               IVertexBuffer* buffer, ModelPrimitive primitive);

}  // namespace viewtrans
