// The recording model engine with what the post effects and shadow maps ask of it: effect
// programs and the alpha test logged with their arguments, render textures logged under their
// creation number ("RT2.Begin"), index buffers and vertex buffers that keep their bytes at the
// stride of their element codes, and the view size a test sets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/draw_param.h"
#include "graphics/graph_engine/graph_engine_states.h"
#include "graphics/render_param.h"
#include "support/engine3d/recording_model_engine.h"

namespace omrtest {

// Formats the values as "(1,0.5)", the form that log comparisons must match. Bools passed as
// doubles show as 1 or 0, and %g keeps six significant digits, so 1234567 appears as 1.23457e+06.
inline std::string EffectArgs(std::initializer_list<double> values) {
  std::string text = "(";
  for (double v : values) {
    // A length above 1 means that a value already follows the opening parenthesis, so a comma is
    // due.
    if (text.size() > 1) text += ",";
    char number[32];
    std::snprintf(number, sizeof number, "%g", v);
    text += number;
  }
  return text + ")";
}

class NumberedRenderTexture : public RecordingRenderTexture {
 public:
  NumberedRenderTexture(RecordingGraphEngine& engine, int number)
      : RecordingRenderTexture(engine), m_engine(engine), m_name("RT" + std::to_string(number)) {}
  // The unnamed third argument is left out of the log, so a test cannot see it there. As in the
  // methods below, Record's result is the answer given to the caller.
  bool SetToStage(int32_t stage, int32_t filter, int32_t, bool clamp) override {
    return m_engine.Record(m_name + ".SetToStage" +
                           EffectArgs({double(stage), double(filter), double(clamp)}));
  }
  bool Begin() override { return m_engine.Record(m_name + ".Begin"); }
  bool End() override { return m_engine.Record(m_name + ".End"); }
  bool UnbindStage(int32_t stage) override {
    return m_engine.Record(m_name + ".UnbindStage" + EffectArgs({double(stage)}));
  }

 private:
  RecordingGraphEngine& m_engine;
  std::string m_name;
};

class StridedVertexBuffer : public LosableVertexBuffer {
 public:
  using LosableVertexBuffer::LosableVertexBuffer;
  bool CreateDynamic(int32_t count, const int32_t* codes, int32_t codeCount,
                     int32_t flag) override {
    if (!LosableVertexBuffer::CreateDynamic(count, codes, codeCount, flag)) return false;
    // Sized after the base call has succeeded, so a refused creation leaves the old bytes alone.
    // Four vertices with a stride of 20 give 80 zero bytes.
    m_bytes.assign(size_t(count) * size_t(graphengined3d11::VertexStride(codes, codeCount)), 0);
    return true;
  }
};

// Starts with one reference, owned by whoever called CreateIndexBuffer, and deletes itself when
// the last one is released. The engine must outlive it, because that last release writes to the
// engine's log and live count.
class RecordingIndexBuffer : public IIndexBuffer {
 public:
  explicit RecordingIndexBuffer(RecordingGraphEngine& engine) : m_engine(engine) {}
  int AddRef() override { return ++m_refs; }
  int Release() override {
    // The new count is kept in a local because m_refs is gone once the object has deleted itself.
    const int count = --m_refs;
    if (count == 0) {
      m_engine.Record("IndexBuffer.Release");
      --m_engine.m_liveObjects;
      delete this;
    }
    return count;
  }
  bool CreateDynamic(int32_t count, bool bits32) override {
    // Count, width and bytes change after the engine has accepted the call. Six indices take 24
    // bytes at 32 bits and 12 at 16.
    if (!m_engine.Record("IndexBuffer.CreateDynamic" + EffectArgs({double(count), double(bits32)})))
      return false;
    m_count = count;
    m_bits32 = bits32;
    m_bytes.assign(size_t(count) * (bits32 ? 4 : 2), 0);
    return true;
  }
  // Logs the call and stores nothing, so IsCreated and GetIndexCount answer as they did before it.
  bool CreateStatic(int32_t, bool, const void*) override {
    return m_engine.Record("IndexBuffer.CreateStatic");
  }
  void Destroy() override {}
  bool IsFilled() override { return m_filled; }
  // The pointer leads straight into m_bytes, so what the caller writes can be read there
  // afterwards. Another CreateDynamic may move the storage and leave the pointer dangling.
  void* Lock() override { return m_engine.Record("IndexBuffer.Lock") ? m_bytes.data() : nullptr; }
  // The single = is an assignment: the buffer counts as filled exactly when the latest Unlock was
  // accepted, and a refused one clears the flag.
  bool Unlock() override { return m_filled = m_engine.Record("IndexBuffer.Unlock"); }
  bool IsCreated() override { return !m_bytes.empty(); }
  int32_t GetIndexCount() override { return m_count; }
  bool Is16Bit() override { return !m_bits32; }
  bool Bind() override { return m_engine.Record("IndexBuffer.Bind"); }

  std::vector<uint8_t> m_bytes;
  bool m_filled = false;

 private:
  RecordingGraphEngine& m_engine;
  std::atomic<int> m_refs{1};
  int32_t m_count = 0;
  bool m_bits32 = false;
};

class RecordingEffectEngine : public RecordingModelEngine {
 public:
  int32_t GetWidth() override { return m_viewWidth; }
  int32_t GetHeight() override { return m_viewHeight; }

  IRenderTexture* CreateRenderTexture() override {
    if (!Record("CreateRenderTexture")) return nullptr;
    ++m_liveObjects;
    // The number rises after the call is accepted, so refused calls leave no gap and the first
    // texture is "RT1".
    return new NumberedRenderTexture(*this, ++m_renderTextures);
  }
  IVertexBuffer* CreateVertexBuffer() override {
    // The call is logged before the limit is tested, so a refusal shows in the log too. With a
    // limit of 2 the third buffer is refused; the default -1 equals no size and so sets no limit.
    if (!Record("CreateVertexBuffer") || int(m_vertexBuffers.size()) == m_vertexBufferLimit)
      return nullptr;
    ++m_liveObjects;
    auto* buffer = new StridedVertexBuffer(*this);
    m_lastVertexBuffer = buffer;
    m_vertexBuffers.push_back(buffer);
    return buffer;
  }
  IIndexBuffer* CreateIndexBuffer() override {
    if (!Record("CreateIndexBuffer")) return nullptr;
    ++m_liveObjects;
    m_lastIndexBuffer = new RecordingIndexBuffer(*this);
    return m_lastIndexBuffer;
  }

  bool ClearAll(uint32_t argb, float depth) override {
    char colour[16];
    std::snprintf(colour, sizeof colour, "%08X", argb);
    // substr(1) drops the parenthesis that EffectArgs opens, as one is already written before the
    // colour: the entry reads "ClearAll(FF000000,1)".
    return Record("ClearAll(" + std::string(colour) + "," + EffectArgs({depth}).substr(1));
  }
  bool SetAlphaTest(bool enable, int32_t reference) override {
    return Record("SetAlphaTest" + EffectArgs({double(enable), double(reference)}));
  }
  bool BeginModelShader(IRenderParam* render, IDrawParam* draw, IShaderParam* shader) override {
    // Takes the matrices by value before the base class handles the call, so a test can check them
    // after the parameter objects have changed. The palette is kept as a pointer and is good just
    // as long as the list behind it lives.
    m_casterView = *render->GetViewMatrix();
    m_casterProjection = *render->GetProjectionMatrix();
    m_casterWorld = *draw->GetWorldMatrix();
    m_casterSkinned = draw->IsSkinned();
    m_casterPalette = draw->GetMatrixList();
    return RecordingModelEngine::BeginModelShader(render, draw, shader);
  }
  bool BeginBlurShader(bool g, bool w, int32_t taps, bool horizontal, int32_t width,
                       int32_t height) override {
    return Record("BeginBlurShader" +
                  EffectArgs({double(g), double(w), double(taps), double(horizontal), double(width),
                              double(height)}));
  }
  bool BeginDepthOfFieldShader(float farZ, float a, float b, float c, float width,
                               float height) override {
    return Record("BeginDepthOfFieldShader" + EffectArgs({farZ, a, b, c, width, height}));
  }
  bool BeginSSAOShader(int32_t w, int32_t h, float fov, float nearZ, float farZ, float v3, float v4,
                       float v5, float v6, float v7, float v8, int32_t width,
                       int32_t height) override {
    return Record("BeginSSAOShader" + EffectArgs({double(w), double(h), fov, nearZ, farZ, v3, v4,
                                                  v5, v6, v7, v8, double(width), double(height)}));
  }

  int32_t m_viewWidth = 640;
  int32_t m_viewHeight = 480;
  int m_renderTextures = 0;
  int m_vertexBufferLimit = -1;  // vertex buffers made before the engine refuses more
  // Alive while the test's objects hold them; in the order made.
  RecordingIndexBuffer* m_lastIndexBuffer = nullptr;
  std::vector<StridedVertexBuffer*> m_vertexBuffers;
  math::Matrix4 m_casterView, m_casterProjection, m_casterWorld;
  bool m_casterSkinned = false;
  IMatrixList* m_casterPalette = nullptr;
};

}  // namespace omrtest
