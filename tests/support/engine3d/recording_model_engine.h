// The recording graph engine with what 3-D model draws ask of it: anisotropic filtering as a
// test sets it, model shaders begun (their variants kept) and textures whose stage binds are
// logged as "Texture.SetToStage <name>(stage,filter,clamp)".
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "graphics/shader_param.h"
#include "support/recording_graph_engine.h"

namespace omrtest {

class RecordingModelEngine : public RecordingGraphEngine {
 public:
  bool SupportsAnisotropicFilter() override { return m_anisotropic; }
  int32_t GetMaxAnisotropy() override { return m_maxAnisotropy; }
  bool SupportsRenderLevel3() override { return m_level3; }
  bool BeginModelShader(IRenderParam*, IDrawParam*, IShaderParam* shader) override {
    m_variants.push_back(ReadShaderVariant(*shader));
    return Record("BeginModelShader");
  }

  // Vertex buffers whose contents the engine can lose, as at a device re-make.
  IVertexBuffer* CreateVertexBuffer() override;

  bool m_anisotropic = true;
  int32_t m_maxAnisotropy = 16;
  bool m_level3 = true;
  std::vector<ShaderVariant> m_variants;  // one per BeginModelShader
};

// A recording vertex buffer that reports its contents lost until it is unlocked again.
class LosableVertexBuffer : public RecordingVertexBuffer {
 public:
  using RecordingVertexBuffer::RecordingVertexBuffer;
  bool Unlock() override {
    m_filled = RecordingVertexBuffer::Unlock();
    return m_filled;
  }
  bool IsFilled() override { return m_filled; }
  bool m_filled = false;
};

inline IVertexBuffer* RecordingModelEngine::CreateVertexBuffer() {
  if (!Record("CreateVertexBuffer")) return nullptr;
  ++m_liveObjects;
  m_lastVertexBuffer = new LosableVertexBuffer(*this);
  return m_lastVertexBuffer;
}

// A texture of a test; lives on the test's stack (its count is kept, never deleting).
class NamedTexture : public ITexture {
 public:
  NamedTexture(RecordingGraphEngine& engine, std::string name, bool alpha = true)
      : m_engine(engine), m_name(std::move(name)), m_alpha(alpha) {}
  int AddRef() override { return ++m_refs; }
  int Release() override { return --m_refs; }
  bool Create(ISurface*, bool) override { return false; }
  void Destroy() override {}
  bool IsCreated() override { return true; }
  bool HasPixel() override { return true; }
  bool HasAlpha() override { return m_alpha; }
  int32_t GetWidth() override { return 2; }
  int32_t GetHeight() override { return 2; }
  int32_t GetTextureWidth() override { return 2; }
  int32_t GetTextureHeight() override { return 2; }
  bool SetToStage(int32_t stage, int32_t filter, int32_t, bool clamp) override {
    return m_engine.Record("Texture.SetToStage " + m_name + "(" + std::to_string(stage) + "," +
                           std::to_string(filter) + "," + std::to_string(clamp) + ")");
  }

 private:
  RecordingGraphEngine& m_engine;
  std::string m_name;
  bool m_alpha;
  std::atomic<int> m_refs{1};
};

}  // namespace omrtest
