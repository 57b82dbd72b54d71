// Vertex and index buffers that keep what CreateStatic was handed (count, element codes, bytes,
// index width) and count as made and filled afterwards; the vertex buffer also keeps the
// arguments of every indexed draw.
#pragma once

#include <cstdint>
#include <vector>

#include "support/engine3d/recording_effect_engine.h"

namespace omrtest {

class StaticVertexBuffer : public StridedVertexBuffer {
 public:
  using StridedVertexBuffer::StridedVertexBuffer;
  bool CreateStatic(int32_t count, const int32_t* codes, int32_t codeCount,
                    const void* data) override {
    m_count = count;
    m_codes.assign(codes, codes + codeCount);
    m_bytes.assign(static_cast<const uint8_t*>(data),
                   static_cast<const uint8_t*>(data) + size_t(count) * 88);
    m_filled = true;
    return StridedVertexBuffer::CreateStatic(count, codes, codeCount, data);
  }
  bool DrawIndexedTriangleList(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override {
    m_draws.push_back({a, b, c, d, e});
    return StridedVertexBuffer::DrawIndexedTriangleList(a, b, c, d, e);
  }
  std::vector<std::vector<int32_t>> m_draws;
};

class StaticIndexBuffer : public RecordingIndexBuffer {
 public:
  using RecordingIndexBuffer::RecordingIndexBuffer;
  bool CreateStatic(int32_t count, bool bits32, const void* data) override {
    m_count = count;
    m_bits32 = bits32;
    m_bytes.assign(static_cast<const uint8_t*>(data),
                   static_cast<const uint8_t*>(data) + size_t(count) * (bits32 ? 4 : 2));
    return RecordingIndexBuffer::CreateStatic(count, bits32, data);
  }
  int32_t m_count = -1;
  bool m_bits32 = false;
};

}  // namespace omrtest
