// The scene renderer's sprites: the GPU texture of a sprite's surface, and the Direct3D sprite
// that mirrors one numbered sprite with its vertices and draw state.
#pragma once

#include <cstdint>

#include "iface/graph_engine.h"
#include "sprite/failure_box.h"
#include "sprite/tesk_sprite.h"

namespace tarvolin {

// A texture from the graph engine's cache with the mip-map flag it was made with.
class CTexture {
 public:
  CTexture(ITexture* texture, bool mipmap) : m_texture(texture), m_mipmap(mipmap) {}
  ~CTexture() {
    if (m_texture) m_texture->Release();
  }
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;
  int AddRef() { return ++m_refCount; }
  int Release();
  ITexture* Get() const { return m_texture; }
  bool Mipmap() const { return m_mipmap; }

 private:
  int m_refCount = 1;
  ITexture* m_texture;  // one reference
  bool m_mipmap;
};

// Sprites sharing a surface share one texture through the engine's cache.
class CTextureFactory {
 public:
  // One reference for the caller; null when the engine makes none.
  CTexture* Create(IGraphEngine* engine, ISurface* surface, bool mipmap);
};

// The scene's place and view size, shared by every sprite of a list.
struct CViewPlacement {
  int32_t offsetX = 0, offsetY = 0;
  int32_t viewWidth = 0, viewHeight = 0;
};

// Seven floats: x, y, z, u, v, w, 0 (element codes 1, 6, 7).
struct SpriteVertex {
  float x, y, z, u, v, w, zero;
};
static_assert(sizeof(SpriteVertex) == 28);
inline constexpr int32_t kSpriteVertexCodes[] = {1, 6, 7};
inline constexpr int32_t kMaxTextureSize = 2048;

class CDXSprite {
 public:
  explicit CDXSprite(CTextureFactory* factory) : m_factory(factory) {}
  ~CDXSprite();
  CDXSprite(const CDXSprite&) = delete;
  CDXSprite& operator=(const CDXSprite&) = delete;

  // Takes the sprite's current state; false (after its error box) when a texture cannot be made.
  // A surface refused for its size shows its boxes once per surface change and leaves no
  // texture.
  bool Refresh(CSprite* sprite, IGraphEngine* engine);
  // Writes the six vertices; nothing without a texture. Answers the vertices written.
  int32_t WriteVertices(SpriteVertex* out, const CViewPlacement& view, bool halfPixel) const;
  // The batching rule: same texture and every state the shader set-up reads.
  bool SameState(const CDXSprite& other) const;
  // Binds the texture (and the clip sprite's) and selects the sprite shader; false when any
  // step fails. A shader set-up that fails shows its box once for this sprite and that shader
  // state, until the sprite's set-up succeeds again or fails with another state: a failing
  // sprite beside good ones does not show it every frame.
  bool SetState(IGraphEngine* engine, const CViewPlacement& view, const CDXSprite* clip) const;
  void ReleasePlugin(IDrawD3DPlugin* plugin);

  CSprite* Sprite() const { return m_sprite; }
  CTexture* Texture() const { return m_texture; }
  IDrawD3DPlugin* Plugin() const { return m_plugin; }
  int32_t ClipSprite() const { return m_clipSprite; }
  bool Visible() const { return m_show && m_alpha > 0; }
  int32_t m_firstVertex = 0;

 private:
  bool RefreshTexture(CSprite* sprite, IGraphEngine* engine);
  void Copy(const CSprite& sprite);

  CTextureFactory* m_factory;
  CSprite* m_sprite = nullptr;         // one reference
  ISurface* m_surface = nullptr;       // one reference: what the texture was made from
  CTexture* m_texture = nullptr;       // one reference
  IDrawD3DPlugin* m_plugin = nullptr;  // one reference
  float m_x = 0, m_y = 0;
  int32_t m_z = 0, m_width = 0, m_height = 0, m_alpha = 255, m_drawFilter = 0;
  CColour4 m_multiply{255, 255, 255, 255}, m_add{0, 0, 0, 0};
  CRect m_area;
  bool m_show = true;
  uint8_t m_variant = 0;
  int32_t m_transformMode = 0;
  CCorner m_corners[4];
  CTexel m_texels[4];
  int32_t m_projectionWidth = 0, m_projectionHeight = 0;
  mutable CFailureBox m_shaderBox;
  mutable uint64_t m_failedShader = 0;  // the shader state of the box shown
  int32_t m_textureFilter = 1, m_clipSprite = -1;
  bool m_wholePixel = false;
};

}  // namespace tarvolin
