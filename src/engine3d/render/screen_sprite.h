// murlengine::CSprite: a screen-aligned textured quad in pre-transformed pixel coordinates, for
// the post effects, the background pictures and the shadow-map display. The caller binds the
// shader, texture and target before drawing it.
#pragma once

#include <cstdint>

class IGraphEngine;
class IVertexBuffer;

namespace murlengine {

// One vertex: pre-transformed position (z 0.5, rhw 1), colour, texture coordinate.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

class CSprite {
 public:
  CSprite() = default;
  virtual ~CSprite() { Release(); }
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // A quad at (x, y) of width x height pixels whose texture coordinates run from 0 to u and v.
  bool Create(IGraphEngine* engine, float x, float y, float width, float height, bool flag, float u,
              float v);
  // Draws the four vertices as one strip, writing them again first when the engine lost them
  // with its device objects.
  bool Draw();
  // Writes the vertices again when the buffer exists but lost them; true when there is nothing
  // to do, also for a sprite never made.
  bool Restore();
  void Release();

  bool IsCreated() const { return m_created; }
  bool GetFlag() const { return m_flag; }
  uint32_t GetColor() const { return m_color; }

 private:
  bool WriteVertices();

  IGraphEngine* m_engine = nullptr;   // one reference while created
  IVertexBuffer* m_buffer = nullptr;  // one reference
  float m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  bool m_flag = false;
  uint32_t m_color = 0xFFFFFFFF;
  float m_u = 0, m_v = 0;
  bool m_created = false;
};

}  // namespace murlengine
