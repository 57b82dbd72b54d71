// The transition tests' recording engine extended for the 3-D effects: buffers sized by their
// element list, every state, shader and draw call in the log, a list draw that can be made to
// fail, and scene targets that log which one is bound with which filter.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/draw_param.h"
#include "graphics/graph_engine/graph_engine_states.h"
#include "graphics/render_param.h"
#include "graphics/shader_param.h"
#include "sprite/recording_engine.h"

namespace omrtest::sprite {

// A scene target that logs "<name> <filter> <clamp>" at every stage bind.
class NamedTarget : public RecordingRenderTexture {
 public:
  NamedTarget(std::string name, std::vector<std::string>* log)
      : m_name(std::move(name)), m_log(log) {}
  // A target named "a" gives "a stage 0 filter 1 clamp 1"; the third argument is not logged.
  bool SetToStage(int32_t stage, int32_t filter, int32_t, bool clamp) override {
    m_log->push_back(m_name + " stage " + std::to_string(stage) + " filter " +
                     std::to_string(filter) + " clamp " + std::to_string(clamp));
    return true;
  }
  std::string m_name;
  std::vector<std::string>* m_log;
};

// Sizes its memory by the real vertex format, so that vertices of any layout can be read back as
// structs, and lets the engine decide whether a list draw succeeds.
class StrideVertexBuffer : public RecordingVertexBuffer {
 public:
  StrideVertexBuffer(std::vector<std::string>* log, RecordingVertexBuffer** lastLocked,
                     const bool* listWorks)
      : RecordingVertexBuffer(log, lastLocked), m_listWorks(listWorks) {}
  bool CreateDynamic(int32_t count, const int32_t* codes, int32_t codeCount,
                     int32_t userFlag) override {
    // The base call must come first: it records the codes and count but sizes the memory at 28
    // bytes a vertex, which the lines below replace. With 4 vertices and a stride of 32, 112 bytes
    // become 128.
    RecordingVertexBuffer::CreateDynamic(count, codes, codeCount, userFlag);
    m_stride = graphengined3d11::VertexStride(codes, codeCount);
    m_bytes.assign(size_t(count) * size_t(m_stride), 0);
    return true;
  }
  bool DrawTriangleList(int32_t start, int32_t triangles) override {
    // Logged before the result is given, so a draw made to fail still appears.
    RecordingVertexBuffer::DrawTriangleList(start, triangles);
    return *m_listWorks;
  }
  // The entry begins with "draw", so Draws() keeps it.
  bool DrawTriangleStrip() override { return m_log->push_back("draw strip"), true; }
  // The vertices as T (the buffer must hold T's size).
  template <typename T>
  std::vector<T> Vertices() const {
    std::vector<T> out(static_cast<size_t>(m_vertexCount));
    // On a size mismatch the copy is skipped, since it could run past the end of out, and the
    // caller gets m_vertexCount value-initialised elements. T must be trivially copyable.
    if (size_t(m_stride) == sizeof(T)) std::memcpy(out.data(), m_bytes.data(), m_bytes.size());
    return out;
  }
  // Points at the engine's flag instead of copying it, so a test can change the result for buffers
  // that already exist.
  const bool* m_listWorks;
  int32_t m_stride = 0;
};

// What one BeginModelShader call was given.
struct ModelShaderCall {
  int32_t shaderModel = 0;
  bool texture = false, lighting = false, skinned = false;
  float nearPlane = 0, farPlane = 0;
  // The lighting starts at -1 so that a value of 0 from the call can be told from one not filled
  // in.
  int32_t filter = 0, renderLighting = -1, width = 0, height = 0;
  // Kept without a reference; meant for comparing addresses.
  ITexture* drawTexture = nullptr;
  bool clamp = false, drawLighting = true;
  math::Matrix4 projection, view;
};

// Adds the model shader and the depth, rasterizer and clear states to the same log, so their order
// against binds and draws can be checked.
class Recording3DEngine : public RecordingEngine {
 public:
  // Replaces the base version so that every buffer made through this engine is a
  // StrideVertexBuffer, which the cast in Buffer relies on.
  IVertexBuffer* CreateVertexBuffer() override {
    if (!m_giveBuffers) return nullptr;
    m_buffers.push_back(std::make_unique<StrideVertexBuffer>(&m_log, &m_lastLocked, &m_listWorks));
    return m_buffers.back().get();
  }
  // Buffers are numbered from 0 in the order they were made; i must be below m_buffers.size().
  StrideVertexBuffer& Buffer(size_t i) { return static_cast<StrideVertexBuffer&>(*m_buffers[i]); }

  bool SetTransformedSpriteShader(int32_t textured, bool, bool alphaBlending, bool, int32_t,
                                  uint32_t color) override {
    m_log.push_back("transformed " + std::to_string(textured) + " blend " +
                    std::to_string(alphaBlending) + " " + std::to_string(color));
    return true;
  }
  bool SetDepthTest(bool on) override { return Log("depth test", on); }
  bool SetDepthWrite(bool on) override { return Log("depth write", on); }
  bool SetRasterizerState(int32_t mode) override {
    // Keeps the latest mode, so a test can check the state left behind without searching the log.
    m_rasterizer = mode;
    return Log("rasterizer", mode);
  }
  bool ClearAll(uint32_t argb, float depth) override {
    // The wide integer keeps the colour unsigned: 0xFF000000 is logged as 4278190080. The base
    // call then adds it to m_clears.
    Log("clear", int64_t(argb));
    return RecordingEngine::ClearAll(argb, depth);
  }
  bool BeginModelShader(IRenderParam* render, IDrawParam* draw, IShaderParam* shader) override {
    m_log.push_back("begin model");
    // The values are copied out during the call, matrices included, so they stay readable when the
    // caller changes its parameter objects afterwards. The three parameters and both matrix
    // pointers must not be null.
    ModelShaderCall call;
    call.shaderModel = shader->GetShaderModel();
    call.texture = shader->GetTexture();
    call.lighting = shader->GetLighting();
    call.skinned = shader->GetVertexOperation();
    call.nearPlane = render->GetNearPlane();
    call.farPlane = render->GetFarPlane();
    call.filter = render->GetTextureFilter();
    call.renderLighting = render->GetLighting();
    call.width = render->GetRenderWidth();
    call.height = render->GetRenderHeight();
    call.projection = *render->GetProjectionMatrix();
    call.view = *render->GetViewMatrix();
    call.drawTexture = draw->GetTexture();
    call.clamp = draw->IsTextureClamped();
    call.drawLighting = draw->IsLighting();
    m_modelCalls.push_back(call);
    // A begin that fails leaves no shader open, though its call is still recorded above.
    m_shaderBegun = m_beginWorks;
    return m_beginWorks;
  }
  bool EndShader() override {
    m_log.push_back("end shader");
    m_shaderBegun = false;
    return true;
  }

  // Returns true so that a state setter can log and report success in one statement.
  bool Log(const std::string& what, int64_t value) {
    m_log.push_back(what + " " + std::to_string(value));
    return true;
  }

  // Read through a pointer by the buffers at each list draw, so a change takes effect at once.
  bool m_listWorks = true;
  bool m_beginWorks = true;
  bool m_shaderBegun = false;
  int32_t m_rasterizer = 2;
  std::vector<ModelShaderCall> m_modelCalls;
};

}  // namespace omrtest::sprite
