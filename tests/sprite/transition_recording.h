// The recording graph engine for the transition effect tests: it names the two targets ("scene",
// made first by Init, and "snapshot") and numbers the vertex buffers in creation order, keeps the
// buffers readable after the effect let them go, and sums each draw up in one line.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sprite/view_transition.h"
#include "support/recording_graph_engine.h"

namespace omrtest::transition {

using viewtrans::TransformedVertex;

class NamedTarget : public RecordingRenderTexture {
 public:
  NamedTarget(RecordingGraphEngine& engine, std::string name)
      : RecordingRenderTexture(engine), m_engine(engine), m_name(std::move(name)) {}
  bool SetToStage(int32_t stage, int32_t filter, int32_t ignored, bool clamp) override {
    m_engine.Record("texture " + m_name + " " + std::to_string(filter));
    return RecordingRenderTexture::SetToStage(stage, filter, ignored, clamp);
  }

 private:
  RecordingGraphEngine& m_engine;
  std::string m_name;
};

class NumberedBuffer : public RecordingVertexBuffer {
 public:
  NumberedBuffer(RecordingGraphEngine& engine, int number)
      : RecordingVertexBuffer(engine), m_engine(engine), m_number(number) {}
  bool Bind() override {
    m_engine.Record("buffer " + std::to_string(m_number));
    return RecordingVertexBuffer::Bind();
  }
  bool DrawTriangleList(int32_t start, int32_t triangles) override {
    m_engine.Record("list " + std::to_string(start) + " " + std::to_string(triangles));
    return RecordingVertexBuffer::DrawTriangleList(start, triangles);
  }
  bool DrawTriangleStrip() override {
    m_engine.Record("strip");
    return RecordingVertexBuffer::DrawTriangleStrip();
  }

 private:
  RecordingGraphEngine& m_engine;
  int m_number;
};

class TransitionEngine : public RecordingGraphEngine {
 public:
  ~TransitionEngine() override {
    for (RecordingVertexBuffer* buffer : m_kept) buffer->Release();
  }
  IRenderTexture* CreateRenderTexture() override {
    if (!Record("CreateRenderTexture")) return nullptr;
    ++m_liveObjects;
    return new NamedTarget(*this, m_targetsMade++ % 2 == 0 ? "scene" : "snapshot");
  }
  IVertexBuffer* CreateVertexBuffer() override {
    if (!Record("CreateVertexBuffer")) return nullptr;
    ++m_liveObjects;
    auto* buffer = new NumberedBuffer(*this, int(m_kept.size()));
    buffer->AddRef();  // the test's own, released with the engine
    m_kept.push_back(buffer);
    return buffer;
  }

  // The vertices buffer `number` holds now.
  std::vector<TransformedVertex> Vertices(size_t number) const {
    const std::vector<uint8_t>& bytes = m_kept.at(number)->m_bytes;
    std::vector<TransformedVertex> vertices(bytes.size() / sizeof(TransformedVertex));
    if (!vertices.empty()) std::memcpy(vertices.data(), bytes.data(), bytes.size());
    return vertices;
  }
  // One line a draw: "<texture> <filter> <opaque|blended> buffer <n> <strip|list s t>".
  std::vector<std::string> DrawSummary() const {
    std::vector<std::string> lines;
    std::string texture = "none", blend = "?", buffer = "?";
    for (const std::string& call : m_calls) {
      if (call.rfind("texture ", 0) == 0) {
        texture = call.substr(8);
      } else if (call.rfind("SetTransformedSpriteShader", 0) == 0) {
        blend = call == "SetTransformedSpriteShader(1,0,1,0,0,-1)"   ? "blended"
                : call == "SetTransformedSpriteShader(1,0,0,0,0,-1)" ? "opaque"
                                                                     : call;
      } else if (call.rfind("buffer ", 0) == 0) {
        buffer = call;
      } else if (call == "strip" || call.rfind("list ", 0) == 0) {
        lines.push_back(texture + " " + blend + " " + buffer + " " + call);
      }
    }
    return lines;
  }

  std::vector<RecordingVertexBuffer*> m_kept;  // every buffer made, one reference each

 private:
  int m_targetsMade = 0;
};

// A position, alpha and texture coordinate, so that expected vertices read as one table row.
struct Corner {
  float x, y;
  int alpha;
  float u, v;
  bool operator==(const Corner&) const = default;
};
inline Corner CornerOf(const TransformedVertex& v) {
  return {v.x, v.y, int(v.colour >> 24), v.u, v.v};
}
inline void PrintTo(const Corner& c, std::ostream* out) {
  *out << "(" << c.x << ", " << c.y << ") a" << c.alpha << " uv(" << c.u << ", " << c.v << ")";
}

}  // namespace omrtest::transition
