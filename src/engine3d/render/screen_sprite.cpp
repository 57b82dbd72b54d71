// The screen sprite.
#include "engine3d/render/screen_sprite.h"

#include <cstring>

#include "iface/graph_engine.h"

namespace murlengine {

namespace {

// Keeps a four-vertex quad in a dynamic engine buffer and draws it as a strip. Create stores the
// geometry, and WriteVertices rebuilds the vertices from it whenever the buffer reports itself
// unfilled, so the caller need not supply it again.
constexpr int32_t kElementCodes[] = {0, 4, 6};  // transformed position, colour, coordinate
constexpr int32_t kVertexCount = 4;
constexpr int32_t kLockable = 1;

}  // namespace

bool CSprite::Create(IGraphEngine* engine, float x, float y, float width, float height, bool flag,
                     float u, float v) {
  Release();
  if (!engine) return false;
  m_buffer = engine->CreateVertexBuffer();
  if (!m_buffer) return false;
  m_engine = engine;
  m_engine->AddRef();
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
  m_u = u;
  m_v = v;
  // The position, size and engine must be set before this, because WriteVertices reads them. On
  // failure the buffer and engine references stay held until Release, while m_created stays false
  // and Draw refuses.
  if (!m_buffer->CreateDynamic(kVertexCount, kElementCodes, 3, kLockable) || !WriteVertices())
    return false;
  m_flag = flag;
  m_color = 0xFFFFFFFF;
  m_created = true;
  return true;
}

bool CSprite::WriteVertices() {
  void* target = m_buffer->Lock();
  if (!target) return false;
  // On engines that ask for it, the quad moves half a pixel up and left so that texels line up
  // with pixel centres: x 0 and width 256 then span -0.5 to 255.5.
  const float offset = m_engine->NeedsHalfPixelOffset() ? 0.5f : 0.0f;
  const float x0 = m_x - offset, y0 = m_y - offset;
  const float x1 = x0 + m_width, y1 = y0 + m_height;
  // Strip order is top left, top right, bottom left, bottom right; swapping two would break the
  // quad's two triangles.
  const ScreenVertex vertices[kVertexCount] = {
      {x0, y0, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
      {x1, y0, 0.5f, 1.0f, 0xFFFFFFFF, m_u, 0},
      {x0, y1, 0.5f, 1.0f, 0xFFFFFFFF, 0, m_v},
      {x1, y1, 0.5f, 1.0f, 0xFFFFFFFF, m_u, m_v},
  };
  std::memcpy(target, vertices, sizeof(vertices));
  return m_buffer->Unlock();
}

bool CSprite::Draw() {
  if (!m_created) return false;
  if (!m_buffer->IsFilled() && !WriteVertices()) return false;
  return m_buffer->Bind() && m_buffer->DrawTriangleStrip();
}

bool CSprite::Restore() {
  if (!m_buffer || m_buffer->IsFilled()) return true;
  return m_engine && WriteVertices();
}

void CSprite::Release() {
  if (m_buffer) m_buffer->Release();
  if (m_engine) m_engine->Release();
  m_buffer = nullptr;
  m_engine = nullptr;
  m_created = false;
}

}  // namespace murlengine
