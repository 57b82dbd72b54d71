// A graph engine for the transition and sprite tests: render textures and vertex buffers that
// record what they were made with and hold their locked vertices in memory; the rest is the
// device-less fake's.
#pragma once

#include <memory>
#include <vector>

#include "support/fake_graph_engine.h"

namespace omrtest {

class RecordingRenderTexture : public IRenderTexture {
 public:
  int AddRef() override { return ++m_refCount; }
  int Release() override { return --m_refCount; }
  bool Create(ISurface*, bool) override { return false; }
  bool Create(int32_t width, int32_t height, int32_t count, int32_t format, int32_t multisample,
              bool depth) override {
    m_width = width, m_height = height, m_count = count, m_format = format;
    m_multisample = multisample, m_depth = depth;
    return m_createWorks;
  }
  void Destroy() override {}
  bool IsCreated() override { return m_width > 0; }
  bool HasPixel() override { return true; }
  bool HasAlpha() override { return true; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetTextureWidth() override { return m_width; }
  int32_t GetTextureHeight() override { return m_height; }
  bool SetToStage(int32_t, int32_t, int32_t, bool) override { return true; }
  bool Begin() override { return ++m_begins, true; }
  bool End() override { return ++m_ends, true; }
  bool UnbindStage(int32_t) override { return true; }
  bool CopyToSurface(ISurface*) override { return false; }

  int m_refCount = 1;
  bool m_createWorks = true;
  int32_t m_width = 0, m_height = 0, m_count = 0, m_format = 0, m_multisample = 0;
  bool m_depth = false;
  int m_begins = 0, m_ends = 0;
};

class RecordingVertexBuffer : public IVertexBuffer {
 public:
  int AddRef() override { return ++m_refCount; }
  int Release() override { return --m_refCount; }
  bool CreateDynamic(int32_t count, const int32_t* codes, int32_t codeCount,
                     int32_t userFlag) override {
    m_codes.assign(codes, codes + codeCount);
    m_userFlag = userFlag;
    m_vertexCount = count;
    m_bytes.assign(size_t(count) * 28, 0);
    return true;
  }
  bool CreateStatic(int32_t, const int32_t*, int32_t, const void*) override { return false; }
  void Destroy() override {}
  bool IsCreated() override { return m_vertexCount > 0; }
  void* Lock() override { return m_lockWorks ? m_bytes.data() : nullptr; }
  bool Unlock() override { return ++m_unlocks, true; }
  int32_t GetVertexCount() override { return m_vertexCount; }
  bool Bind() override { return true; }
  bool DrawTriangleList(int32_t, int32_t) override { return true; }
  bool DrawIndexedTriangleList(int32_t, int32_t, int32_t, int32_t, int32_t) override {
    return true;
  }
  bool DrawTriangleStrip() override { return true; }
  bool DrawLineList() override { return true; }
  bool IsFilled() override { return true; }

  int m_refCount = 1;
  std::vector<int32_t> m_codes;
  int32_t m_userFlag = 0, m_vertexCount = 0;
  std::vector<uint8_t> m_bytes;
  bool m_lockWorks = true;
  int m_unlocks = 0;
};

class RecordingEngine : public FakeGraphEngine {
 public:
  IRenderTexture* CreateRenderTexture() override {
    if (!m_giveTargets) return nullptr;
    m_targets.push_back(std::make_unique<RecordingRenderTexture>());
    return m_targets.back().get();
  }
  IVertexBuffer* CreateVertexBuffer() override {
    m_buffers.push_back(std::make_unique<RecordingVertexBuffer>());
    return m_buffers.back().get();
  }
  bool ClearAll(uint32_t argb, float) override { return m_clears.push_back(argb), true; }
  int32_t GetMultisampleLevel() override { return 2; }
  bool NeedsHalfPixelOffset() override { return m_halfPixel; }

  bool m_giveTargets = true;
  bool m_halfPixel = false;
  std::vector<uint32_t> m_clears;
  std::vector<std::unique_ptr<RecordingRenderTexture>> m_targets;
  std::vector<std::unique_ptr<RecordingVertexBuffer>> m_buffers;
};

}  // namespace omrtest
