// The recording effect engine for tests of single drawables: it keeps what each model draw's
// parameter block asked (alpha, lighting, colours, texture, world, ...), the arguments of indexed
// draws, hands out a texture for every surface, and can take the contents of every buffer away as a
// device re-make does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/draw_param.h"
#include "support/engine3d/recording_effect_engine.h"

namespace omrtest {

// What one BeginModelShader was handed.
struct CapturedDraw {
  float alpha = 0;
  bool lighting = false;
  std::array<float, 4> mul{}, add{};
  ITexture* texture = nullptr;
  bool clamp = false;
  bool zOffset = false;
  float grayscale = 0;
  bool softEdge = false;
  math::Matrix4 world;
};

// A device texture made from a surface: it has an alpha channel when the surface has one, and
// records its binds ("Texture.SetToStage(stage,filter,ignored,clamp)").
class SurfaceTexture : public RecordingTexture {
 public:
  SurfaceTexture(RecordingGraphEngine& engine, bool alpha)
      : RecordingTexture(engine), m_alpha(alpha) {}
  bool HasAlpha() override { return m_alpha; }

 private:
  bool m_alpha;
};

// A vertex buffer that keeps the arguments of its last indexed draw and of every list draw.
class DrawArgsVertexBuffer : public StridedVertexBuffer {
 public:
  using StridedVertexBuffer::StridedVertexBuffer;
  bool DrawTriangleList(int32_t first, int32_t triangles) override {
    m_listDraws.push_back({first, triangles});
    return StridedVertexBuffer::DrawTriangleList(first, triangles);
  }
  bool DrawIndexedTriangleList(int32_t a, int32_t b, int32_t count, int32_t start,
                               int32_t triangles) override {
    m_indexedArgs = {a, b, count, start, triangles};
    return StridedVertexBuffer::DrawIndexedTriangleList(a, b, count, start, triangles);
  }
  std::array<int32_t, 5> m_indexedArgs{};
  std::vector<std::array<int32_t, 2>> m_listDraws;  // first vertex, triangles
};

class DrawCaptureEngine : public RecordingEffectEngine {
 public:
  IVertexBuffer* CreateVertexBuffer() override {
    if (!Record("CreateVertexBuffer")) return nullptr;
    ++m_liveObjects;
    auto* buffer = new DrawArgsVertexBuffer(*this);
    m_lastVertexBuffer = buffer;
    m_vertexBuffers.push_back(buffer);
    return buffer;
  }
  // "TextureCache.Get(width,height,mipmap)"; each call makes a new texture.
  ITexture* GetCachedTexture(ISurface* surface, bool mipmap) override {
    if (!surface ||
        !Record("TextureCache.Get(" + std::to_string(surface->GetWidth()) + "," +
                std::to_string(surface->GetHeight()) + "," + std::to_string(mipmap) + ")"))
      return nullptr;
    ++m_liveObjects;
    return new SurfaceTexture(*this, surface->HasAlpha());
  }
  bool BeginModelShader(IRenderParam* render, IDrawParam* draw, IShaderParam* shader) override {
    CapturedDraw c;
    c.alpha = draw->GetAlpha();
    c.lighting = draw->IsLighting();
    c.mul = {draw->GetMulRed(), draw->GetMulGreen(), draw->GetMulBlue(), draw->GetMulAlpha()};
    c.add = {draw->GetAddRed(), draw->GetAddGreen(), draw->GetAddBlue(), draw->GetAddAlpha()};
    c.texture = draw->GetTexture();
    c.clamp = draw->IsTextureClamped();
    c.zOffset = draw->IsZOffset();
    c.grayscale = draw->GetGrayscale();
    c.softEdge = draw->IsSoftEdge();
    c.world = *draw->GetWorldMatrix();
    m_draws.push_back(c);
    return RecordingEffectEngine::BeginModelShader(render, draw, shader);
  }
  // The last vertex buffer made, as the drawable's own.
  DrawArgsVertexBuffer* LastBuffer() {
    return m_vertexBuffers.empty() ? nullptr
                                   : static_cast<DrawArgsVertexBuffer*>(m_vertexBuffers.back());
  }
  // A device re-make: every buffer is still there, its contents gone.
  void LoseContents() {
    for (StridedVertexBuffer* buffer : m_vertexBuffers) buffer->m_filled = false;
    if (m_lastIndexBuffer) m_lastIndexBuffer->m_filled = false;
  }

  std::vector<CapturedDraw> m_draws;
};

}  // namespace omrtest
