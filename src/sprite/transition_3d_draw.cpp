// The 2-D and 3-D draws of the zoom, star, rotation and explosion effects.
#include "sprite/transition_3d_draw.h"

#include <cmath>
#include <cstring>

#include "graphics/draw_param_block.h"
#include "graphics/murl_shader_param.h"
#include "graphics/render_config.h"
#include "graphics/render_param_block.h"

namespace viewtrans {

// Supplies the vertex, buffer and draw steps for effects drawn as textured strips or triangle
// lists, flat or in 3-D. Vertices are built in plain memory, copied into a CEffectBuffer's buffer
// by WriteVertices, then passed to a draw function. Flat draws bind the texture, set the effect
// state and bind the buffer in that order, stopping at the first failure. DrawModel instead fills
// parameter blocks, begins the model shader and draws between its begin and end.
ModelVertex MakeModelVertex(float x, float y, float z, float u, float v) {
  ModelVertex vertex;
  std::memset(&vertex, 0, sizeof(vertex));
  vertex.x = x, vertex.y = y, vertex.z = z;
  vertex.colour0 = vertex.colour1 = kWhite;
  vertex.u = u, vertex.v = v;
  return vertex;
}

/* ===== buffers ===== */

bool CEffectBuffer::Create(IGraphEngine* engine, int32_t vertexCount, const int32_t* codes,
                           int32_t codeCount, int32_t userFlag) {
  // Dropping the old buffer first means that a failure further down leaves the holder empty, never
  // with a stale buffer or count.
  Release();
  if (!engine || vertexCount < 1) return false;
  IVertexBuffer* buffer = engine->CreateVertexBuffer();
  if (!buffer) return false;
  if (!buffer->CreateDynamic(vertexCount, codes, codeCount, userFlag)) {
    // The buffer is not yet stored in m_buffer, so its reference has to be given back here or it
    // would leak.
    buffer->Release();
    return false;
  }
  m_buffer = buffer;
  m_vertexCount = vertexCount;
  return true;
}

void CEffectBuffer::Release() {
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
  m_vertexCount = 0;
}

bool WriteVertices(IVertexBuffer* buffer, int32_t capacity, const void* data, int32_t count,
                   size_t stride) {
  // Checked before the lock, so a refused write leaves the contents alone. A count of 0 passes and
  // still locks and unlocks.
  if (!buffer || count > capacity || count < 0) return false;
  void* out = buffer->Lock();
  if (!out) return false;
  if (count > 0) std::memcpy(out, data, size_t(count) * stride);
  return buffer->Unlock();
}

/* ===== 2-D draws ===== */

namespace {

bool SetUpTextured(IGraphEngine* engine, IRenderTexture* texture, int32_t filter, bool blended,
                   IVertexBuffer* buffer) {
  if (!engine || !texture || !buffer) return false;
  return texture->SetToStage(0, filter, 0, true) && SetUpEffectDraw(engine, blended) &&
         buffer->Bind();
}

}  // namespace

bool DrawTexturedStrip(IGraphEngine* engine, IRenderTexture* texture, int32_t filter, bool blended,
                       IVertexBuffer* buffer) {
  return SetUpTextured(engine, texture, filter, blended, buffer) && buffer->DrawTriangleStrip();
}

bool DrawTexturedList(IGraphEngine* engine, IRenderTexture* texture, int32_t filter, bool blended,
                      IVertexBuffer* buffer) {
  // Integer division drops an incomplete last triangle: 7 vertices draw 2 triangles.
  return SetUpTextured(engine, texture, filter, blended, buffer) &&
         buffer->DrawTriangleList(0, buffer->GetVertexCount() / 3);
}

/* ===== 3-D ===== */

math::Matrix4 PerspectiveProjection(float nearPlane, float farPlane) {
  math::Matrix4 m;
  m.m[0][0] = 1.0f;
  m.m[1][1] = 1.0f / std::tan(3.1415927f / 8.0f);
  m.m[2][2] = farPlane / (farPlane - nearPlane);
  m.m[2][3] = 1.0f;
  // Together with m[2][2] this maps depth for row vectors. With near 1 and far 101 the two terms
  // are 1.01 and -1.01, so z = 1 gives 0 and z = 101 gives 101. The planes must differ, or the
  // division is by zero.
  m.m[3][2] = -nearPlane * farPlane / (farPlane - nearPlane);
  return m;
}

void Transform4(const float in[4], const math::Matrix4& m, float out[4]) {
  // The sums go to a temporary so that out may be the same array as in.
  float result[4];
  for (int c = 0; c < 4; ++c)
    result[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
  std::memcpy(out, result, sizeof(result));
}

namespace {

// The state calls and the draw between the shader's begin and end.
bool DrawBegunModel(IGraphEngine* engine, IRenderTexture* texture, IVertexBuffer* buffer,
                    ModelPrimitive primitive) {
  if (!texture->SetToStage(0, 1, 0, true)) return false;
  // A strip returns here, before the depth and rasterizer calls, and so draws with whatever state
  // is already set.
  if (primitive == ModelPrimitive::kStrip) return buffer->Bind() && buffer->DrawTriangleStrip();
  if (!engine->SetDepthTest(true) || !engine->SetDepthWrite(true) || !buffer->Bind()) return false;
  // Spinning triangles show their backs too; the default mode culls them.
  const bool noCull = engine->SetRasterizerState(0);
  const bool drawn = noCull && buffer->DrawTriangleList(0, buffer->GetVertexCount() / 3);
  // Kept as its own statement so that it runs even when the mode change or the draw failed;
  // joining it with && would skip it.
  const bool restored = engine->SetRasterizerState(2);
  return drawn && restored;
}

}  // namespace

bool DrawModel(IGraphEngine* engine, IRenderTexture* texture, const ModelView& view,
               IVertexBuffer* buffer, ModelPrimitive primitive) {
  if (!engine || !texture || !buffer || !view.projection) return false;
  CDrawParam draw;
  draw.m_lighting = false;
  draw.m_textures[CDrawParam::kDiffuse] = texture;
  draw.m_clamp[CDrawParam::kDiffuse] = true;
  CRenderParam render;
  render.m_nearPlane = view.nearPlane;
  render.m_farPlane = view.farPlane;
  render.m_projectionMatrix = *view.projection;
  render.m_textureFilter = 1;
  render.m_lighting = 0;
  render.m_renderWidth = view.width;
  render.m_renderHeight = view.height;
  CRenderConfig config;
  config.m_renderLevel = 2;
  config.m_bumpMode = 0;
  murlengine::CShaderParam shader;
  // Returning here is fine without EndShader, since nothing has been begun yet.
  if (!shader.Setup(&draw, &render, &config, false)) return false;
  // A begin that fails part-way may still leave a program selected: end it on every path.
  const bool drawn = engine->BeginModelShader(&render, &draw, &shader) &&
                     DrawBegunModel(engine, texture, buffer, primitive);
  const bool ended = engine->EndShader();
  return drawn && ended;
}

}  // namespace viewtrans
