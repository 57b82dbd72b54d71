// graphengined3d11::CVertexBuffer and CIndexBuffer: vertex and index buffers made empty by the
// engine and filled by their own Create; static ones keep a copy of their data for rebuilding.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/graph_engine/graph_engine_objects.h"
#include "graphics/graph_engine/graph_engine_states.h"
#include "iface/graph_engine.h"

namespace graphengined3d11 {

// Begins empty with one reference for its maker. Every operation that needs the device goes
// through m_engine and fails once that is null or has no device open.
class CVertexBuffer : public IVertexBuffer, public graphengine::CManagedCount<CVertexBuffer> {
 public:
  explicit CVertexBuffer(CGraphEngine* engine) : m_engine(engine) {}
  ~CVertexBuffer() override { Destroy(); }
  int AddRef() override { return AddRefCount(); }
  // May delete the object when the count reaches 0, or park it with its manager at 1, so the
  // caller must not use the pointer after giving up its reference.
  int Release() override { return ReleaseCount(); }

  bool CreateDynamic(int32_t vertexCount, const int32_t* codes, int32_t codeCount,
                     int32_t userFlag) override;
  bool CreateStatic(int32_t vertexCount, const int32_t* codes, int32_t codeCount,
                    const void* data) override;
  void Destroy() override;
  // Follows the device buffer, so it is false between ReleaseDeviceObject and a successful
  // Restore, although GetVertexCount still gives the old count.
  bool IsCreated() override { return m_buffer != 0; }
  void* Lock() override;
  bool Unlock() override;
  int32_t GetVertexCount() override { return m_vertexCount; }
  bool Bind() override;
  bool DrawTriangleList(int32_t startVertex, int32_t triangleCount) override;
  bool DrawIndexedTriangleList(int32_t, int32_t, int32_t, int32_t startIndex,
                               int32_t triangleCount) override;
  bool DrawTriangleStrip() override;
  bool DrawLineList() override;
  bool IsFilled() override { return m_filled; }

  // Device loss: the buffer goes, everything else stays; Restore makes it again (static ones
  // from their copy, dynamic ones empty).
  void ReleaseDeviceObject();
  bool Restore();
  // The device object must go first: freeing it and clearing the bind record both need m_engine.
  // Afterwards Lock, Bind and the draws fail, and the destructor no longer touches the engine.
  void ForgetEngine() {
    ReleaseDeviceObject();
    m_engine = nullptr;
  }
  // Size in bytes from the last successful Create; it is not reset by device loss, only by
  // Destroy.
  int32_t Estimate() const { return m_byteSize; }

 private:
  bool Make(int32_t vertexCount, const int32_t* codes, int32_t codeCount, const void* data);

  // Not owned; null after ForgetEngine.
  CGraphEngine* m_engine;
  // 0 means there is no device buffer.
  GpuId m_buffer = 0;
  // The vertex layout as given to Create; it yields the stride and is needed again by Restore.
  std::vector<int32_t> m_codes;
  std::vector<uint8_t> m_kept;  // static buffers only
  int32_t m_byteSize = 0;
  int32_t m_vertexCount = 0;
  int32_t m_userFlag = 0;
  // True after CreateStatic or an Unlock, false again when the device buffer goes.
  bool m_filled = false;
};

// Follows the same life cycle as CVertexBuffer, with an index width in place of vertex codes and
// no draw calls of its own.
class CIndexBuffer : public IIndexBuffer, public graphengine::CManagedCount<CIndexBuffer> {
 public:
  explicit CIndexBuffer(CGraphEngine* engine) : m_engine(engine) {}
  ~CIndexBuffer() override { Destroy(); }
  int AddRef() override { return AddRefCount(); }
  int Release() override { return ReleaseCount(); }

  bool CreateDynamic(int32_t indexCount, bool bits32) override;
  bool CreateStatic(int32_t indexCount, bool bits32, const void* data) override;
  void Destroy() override;
  bool IsFilled() override { return m_filled; }
  void* Lock() override;
  bool Unlock() override;
  // Answers from the count, so it stays true while the device buffer is released; Lock and Bind
  // fail during that time.
  bool IsCreated() override { return m_indexCount > 0; }
  int32_t GetIndexCount() override { return m_indexCount; }
  bool Is16Bit() override { return !m_bits32; }
  bool Bind() override;

  void ReleaseDeviceObject();
  bool Restore();
  void ForgetEngine() {
    ReleaseDeviceObject();
    m_engine = nullptr;
  }
  // Computed rather than stored: 6 indices take 24 bytes at 32 bits and 12 at 16 bits.
  int32_t Estimate() const { return m_indexCount * (m_bits32 ? 4 : 2); }

 private:
  bool Make(int32_t indexCount, bool bits32, const void* data);

  CGraphEngine* m_engine;
  GpuId m_buffer = 0;
  // Filled for static buffers only; empty means that Restore makes a dynamic one.
  std::vector<uint8_t> m_kept;
  int32_t m_indexCount = 0;
  // Chooses 4 or 2 bytes per index for the size, the copy and the bind alike, so it must change
  // only together with the buffer.
  bool m_bits32 = false;
  bool m_filled = false;
};

}  // namespace graphengined3d11
