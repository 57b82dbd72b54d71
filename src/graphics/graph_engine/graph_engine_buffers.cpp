// Vertex and index buffers of the engine.
#include "graphics/graph_engine/graph_engine_buffers.h"

#include "graphics/graph_engine/graph_engine.h"

namespace graphengined3d11 {

using platform::GpuBufferKind;
using platform::GpuTopology;
using platform::GpuUsage;

namespace {

// Byte sizes stay within 32 bits; a larger request fails instead of wrapping.
bool SizeOf(int64_t count, int64_t unit, int32_t* bytes) {
  // The product is formed in 64 bits, so it can be compared before narrowing: 1,073,741,823
  // two-byte indices give 2,147,483,646 bytes and pass, one index more gives 2,147,483,648 and
  // fails. Zero and negative counts fail too, and *bytes is then left untouched.
  if (count < 1 || unit < 1 || count * unit > INT32_MAX) return false;
  *bytes = int32_t(count * unit);
  return true;
}

}  // namespace

/* ===== vertex buffers ===== */

bool CVertexBuffer::Make(int32_t vertexCount, const int32_t* codes, int32_t codeCount,
                         const void* data) {
  // Overwrites m_buffer without freeing an old one, so both Create methods call Destroy first.
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  int32_t bytes = 0;
  if (!gpu || !SizeOf(vertexCount, VertexStride(codes, codeCount), &bytes)) return false;
  // Data decides the usage: with data the buffer is immutable and complete at once, without it the
  // buffer is dynamic and waits for Lock and Unlock.
  m_buffer = gpu->CreateBuffer(GpuBufferKind::kVertex,
                               data ? GpuUsage::kImmutable : GpuUsage::kDynamic, bytes, data);
  if (!m_buffer) return false;
  // The description is stored only once the device buffer exists. After a failure the object
  // therefore stays as Destroy left it: no codes, no size, no vertices.
  m_codes.assign(codes, codes + codeCount);
  m_byteSize = bytes;
  m_vertexCount = vertexCount;
  return true;
}

bool CVertexBuffer::CreateDynamic(int32_t vertexCount, const int32_t* codes, int32_t codeCount,
                                  int32_t userFlag) {
  // The old buffer goes before the new one is tried, so a failed call leaves an empty object
  // rather than the previous contents.
  Destroy();
  if (!Make(vertexCount, codes, codeCount, nullptr)) return false;
  // Set after Destroy, which zeroes it; it is kept so that Restore can pass it on again.
  m_userFlag = userFlag;
  return true;
}

bool CVertexBuffer::CreateStatic(int32_t vertexCount, const int32_t* codes, int32_t codeCount,
                                 const void* data) {
  Destroy();
  // Null data must be caught here, because Make would take it as a request for a dynamic buffer.
  if (!data || !Make(vertexCount, codes, codeCount, data)) return false;
  auto* bytes = static_cast<const uint8_t*>(data);
  // This copy is what Restore rebuilds from, and a non-empty m_kept is also how Restore tells a
  // static buffer from a dynamic one.
  m_kept.assign(bytes, bytes + m_byteSize);
  m_filled = true;
  return true;
}

// Drops only what lives on the device. Codes, sizes, user flag and the kept copy survive for
// Restore. Calling it twice does no harm, since the id is zeroed the first time.
void CVertexBuffer::ReleaseDeviceObject() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (m_buffer && gpu) gpu->Destroy(m_buffer);
  m_buffer = 0;
  m_filled = false;
  // Bind skips the device call when the record names this object. Left in place, the entry would
  // make a rebuilt buffer look bound although its new id never reached the device.
  if (m_engine && m_engine->Record().vertexBuffer == this)
    m_engine->Record().vertexBuffer = nullptr;
}

void CVertexBuffer::Destroy() {
  ReleaseDeviceObject();
  m_kept.clear();
  m_codes.clear();
  m_byteSize = 0;
  m_vertexCount = 0;
  m_userFlag = 0;
}

// An object that was never filled, or was destroyed, has nothing to rebuild, and that counts as
// success.
bool CVertexBuffer::Restore() {
  if (m_vertexCount < 1) return true;
  // Both Create methods start with Destroy, which clears m_codes, so the codes are passed from a
  // copy.
  std::vector<int32_t> codes = m_codes;
  if (!m_kept.empty()) {
    // Moved out for the same reason: Destroy clears m_kept, and CreateStatic still has to read the
    // bytes and make a fresh copy of them.
    std::vector<uint8_t> kept = std::move(m_kept);
    return CreateStatic(m_vertexCount, codes.data(), int32_t(codes.size()), kept.data());
  }
  // Contents written through Lock are not kept, so IsFilled answers false until the next Unlock.
  return CreateDynamic(m_vertexCount, codes.data(), int32_t(codes.size()), m_userFlag);
}

// Returns null without an engine, an open device or a buffer, so callers must test the pointer
// before writing.
void* CVertexBuffer::Lock() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  return m_buffer && gpu ? gpu->MapBuffer(m_buffer) : nullptr;
}

bool CVertexBuffer::Unlock() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_buffer || !gpu) return false;
  gpu->UnmapBuffer(m_buffer);
  // For a dynamic buffer this is the one place that marks it filled; Lock alone does not.
  m_filled = true;
  return true;
}

bool CVertexBuffer::Bind() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  // The vertex count is the divisor of the stride below, so it must be at least 1.
  if (!m_buffer || !gpu || m_vertexCount < 1) return false;
  RenderStateRecord& record = m_engine->Record();
  if (record.vertexBuffer == this) return true;
  // The stride is recovered from the totals, and the division is exact because Make multiplied the
  // two: 80 bytes for 4 vertices give 20 bytes each.
  if (!gpu->BindVertexBuffer(m_buffer, m_byteSize / m_vertexCount)) return false;
  // Recorded only after the device accepted the buffer, so a failed bind is tried again next time.
  record.vertexBuffer = this;
  return true;
}

// Issues the draw without binding anything, so Bind has to come first. Two triangles become 6
// vertices, counted from startVertex.
bool CVertexBuffer::DrawTriangleList(int32_t startVertex, int32_t triangleCount) {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_buffer || !gpu) return false;
  if (m_vertexCount > 0) gpu->Draw(GpuTopology::kTriangleList, startVertex, triangleCount * 3);
  return true;
}

// The three unnamed arguments are ignored. Indices come from the index buffer bound on the device,
// so both buffers need their Bind first; 2 triangles read 6 indices from startIndex on.
bool CVertexBuffer::DrawIndexedTriangleList(int32_t, int32_t, int32_t, int32_t startIndex,
                                            int32_t triangleCount) {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_buffer || !gpu) return false;
  if (m_vertexCount > 0)
    gpu->DrawIndexed(GpuTopology::kTriangleList, startIndex, triangleCount * 3);
  return true;
}

// Draws the whole buffer as one strip: 4 vertices make 2 triangles.
bool CVertexBuffer::DrawTriangleStrip() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_buffer || !gpu) return false;
  if (m_vertexCount > 0) gpu->Draw(GpuTopology::kTriangleStrip, 0, m_vertexCount);
  return true;
}

// Each pair of vertices is a separate line, so 4 vertices make 2 lines.
bool CVertexBuffer::DrawLineList() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_buffer || !gpu) return false;
  if (m_vertexCount > 0) gpu->Draw(GpuTopology::kLineList, 0, m_vertexCount);
  return true;
}

/* ===== index buffers ===== */

bool CIndexBuffer::Make(int32_t indexCount, bool bits32, const void* data) {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  int32_t bytes = 0;
  if (!gpu || !SizeOf(indexCount, bits32 ? 4 : 2, &bytes)) return false;
  m_buffer = gpu->CreateBuffer(GpuBufferKind::kIndex,
                               data ? GpuUsage::kImmutable : GpuUsage::kDynamic, bytes, data);
  if (!m_buffer) return false;
  // As with vertex buffers, the fields change only on success, and Estimate depends on both of
  // them.
  m_indexCount = indexCount;
  m_bits32 = bits32;
  return true;
}

bool CIndexBuffer::CreateDynamic(int32_t indexCount, bool bits32) {
  Destroy();
  return Make(indexCount, bits32, nullptr);
}

bool CIndexBuffer::CreateStatic(int32_t indexCount, bool bits32, const void* data) {
  Destroy();
  if (!data || !Make(indexCount, bits32, data)) return false;
  auto* bytes = static_cast<const uint8_t*>(data);
  // Estimate is valid only after Make has set the count and the width: 6 indices of 16 bits give
  // 12 bytes to copy.
  m_kept.assign(bytes, bytes + Estimate());
  m_filled = true;
  return true;
}

void CIndexBuffer::ReleaseDeviceObject() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (m_buffer && gpu) gpu->Destroy(m_buffer);
  m_buffer = 0;
  m_filled = false;
  // Clears the record so that the next Bind of a rebuilt buffer reaches the device.
  if (m_engine && m_engine->Record().indexBuffer == this) m_engine->Record().indexBuffer = nullptr;
}

void CIndexBuffer::Destroy() {
  ReleaseDeviceObject();
  m_kept.clear();
  m_indexCount = 0;
  m_bits32 = false;
}

bool CIndexBuffer::Restore() {
  if (m_indexCount < 1) return true;
  if (!m_kept.empty()) {
    // Taken out of the member first, because CreateStatic calls Destroy, which would clear the
    // bytes before they are uploaded.
    std::vector<uint8_t> kept = std::move(m_kept);
    return CreateStatic(m_indexCount, m_bits32, kept.data());
  }
  // Count and width are passed by value, so the Destroy inside cannot change them; the buffer
  // comes back unfilled.
  return CreateDynamic(m_indexCount, m_bits32);
}

void* CIndexBuffer::Lock() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  return m_buffer && gpu ? gpu->MapBuffer(m_buffer) : nullptr;
}

bool CIndexBuffer::Unlock() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_buffer || !gpu) return false;
  gpu->UnmapBuffer(m_buffer);
  m_filled = true;
  return true;
}

bool CIndexBuffer::Bind() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_buffer || !gpu) return false;
  RenderStateRecord& record = m_engine->Record();
  if (record.indexBuffer == this) return true;
  // The device is told the index width here, since the draw calls do not pass it.
  if (!gpu->BindIndexBuffer(m_buffer, m_bits32)) return false;
  record.indexBuffer = this;
  return true;
}

}  // namespace graphengined3d11
