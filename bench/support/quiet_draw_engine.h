// The draw-capture engine with the calls of a billboard frame made silent: its vertex buffers,
// textures, states and model program answer without logging, so that a bench measures (and counts
// the allocations of) the drawable and not the test engine's log. Buffers still keep their bytes.
#pragma once

#include <cstdint>

#include "support/engine3d/draw_capture_engine.h"

namespace benchrig {

class QuietVertexBuffer : public omrtest::StridedVertexBuffer {
 public:
  using StridedVertexBuffer::StridedVertexBuffer;
  void* Lock() override { return m_bytes.data(); }
  bool Unlock() override { return m_filled = true; }
  bool Bind() override { return true; }
  bool DrawTriangleList(int32_t, int32_t) override { return true; }
};

class QuietTexture : public omrtest::SurfaceTexture {
 public:
  using SurfaceTexture::SurfaceTexture;
  bool SetToStage(int32_t, int32_t, int32_t, bool) override { return true; }
};

class QuietDrawEngine : public omrtest::DrawCaptureEngine {
 public:
  IVertexBuffer* CreateVertexBuffer() override {
    ++m_liveObjects;
    auto* buffer = new QuietVertexBuffer(*this);
    m_vertexBuffers.push_back(buffer);
    return buffer;
  }
  ITexture* GetCachedTexture(ISurface* surface, bool) override {
    if (!surface) return nullptr;
    ++m_liveObjects;
    return new QuietTexture(*this, surface->HasAlpha());
  }
  bool SetDepthTest(bool) override { return true; }
  bool SetDepthWrite(bool) override { return true; }
  bool SetRasterizerState(int32_t) override { return true; }
  bool SetBlendMode(int32_t) override { return true; }
  bool BeginModelShader(IRenderParam*, IDrawParam*, IShaderParam*) override { return true; }
  bool EndShader() override { return true; }
};

}  // namespace benchrig
