// One list of the scene renderer: the Direct3D sprites mirroring a sprite list, their draw order,
// the vertex-buffer ring and the batched draw.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "sprite/dx_sprite.h"

namespace tarvolin {

class CDXSpriteList {
 public:
  static constexpr size_t kRingSize = 5;

  explicit CDXSpriteList(CTextureFactory* factory) : m_factory(factory) {}
  ~CDXSpriteList();
  CDXSpriteList(const CDXSpriteList&) = delete;
  CDXSpriteList& operator=(const CDXSpriteList&) = delete;

  void SetPlacement(const CViewPlacement& placement) { m_view = placement; }
  // Mirrors the list: sprites with a surface, drawn when shown with alpha above 0, in z, y, x
  // order (equal keys keep number order); writes their vertices into the next ring buffer and
  // builds their plug-ins. False after the failing step's box.
  bool Build(const CSpriteList& sprites, IGraphEngine* engine);
  // One draw per run of equal state; a plug-in sprite is drawn by its plug-in between runs.
  bool Draw(IGraphEngine* engine);
  void Clear();
  void RemovePlugin(IDrawD3DPlugin* plugin);

  // Off: every sprite is its own draw, to compare with the batched picture.
  static void SetBatching(bool on) { s_batching = on; }
  const std::vector<CDXSprite*>& DrawOrder() const { return m_draw; }
  const std::map<int32_t, std::unique_ptr<CDXSprite>>& Sprites() const { return m_sprites; }

 private:
  // The order key of a shown sprite: z, y, x as unsigned integers in the same order, then its
  // rank in number order.
  struct DrawKey {
    uint32_t z, y, x, rank;
    CDXSprite* sprite;
  };

  bool Mirror(const CSpriteList& sprites, IGraphEngine* engine);
  // The shown sprites into m_draw in draw order.
  void SortDrawOrder();
  bool WriteBuffer(IGraphEngine* engine);
  bool Flush(IGraphEngine* engine, CDXSprite* first, int32_t count);

  static inline bool s_batching = true;
  CTextureFactory* m_factory;
  std::map<int32_t, std::unique_ptr<CDXSprite>> m_sprites;
  std::vector<CDXSprite*> m_draw;
  std::vector<DrawKey> m_keys;         // kept from frame to frame, so a frame allocates nothing
  std::vector<IVertexBuffer*> m_ring;  // one reference each
  IVertexBuffer* m_current = nullptr;  // one of the ring
  CViewPlacement m_view;
  CFailureBox m_buildBox;  // sprite and plug-in build failures
};

}  // namespace tarvolin
