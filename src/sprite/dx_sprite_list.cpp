// The scene renderer's sprite list: mirroring, ordering, the vertex ring and batched draws.
#include "sprite/dx_sprite_list.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "platform/codepage.h"

namespace tarvolin {

CDXSpriteList::~CDXSpriteList() {
  Clear();
  for (IVertexBuffer* buffer : m_ring) buffer->Release();
}

void CDXSpriteList::Clear() {
  m_draw.clear();
  m_sprites.clear();
}

void CDXSpriteList::RemovePlugin(IDrawD3DPlugin* plugin) {
  for (auto& [number, sprite] : m_sprites) sprite->ReleasePlugin(plugin);
}

bool CDXSpriteList::Mirror(const CSpriteList& sprites, IGraphEngine* engine) {
  for (auto it = m_sprites.begin(); it != m_sprites.end();) {
    CSprite* sprite = sprites.Find(it->first);
    it = sprite && sprite->GetSurface() ? std::next(it) : m_sprites.erase(it);
  }
  for (const auto& [number, sprite] : sprites.Entries()) {
    if (!sprite || !sprite->GetSurface()) continue;
    std::unique_ptr<CDXSprite>& slot = m_sprites[number];
    if (!slot) {
      // A sprite whose texture failed stays: the next build finds its surface unchanged and
      // goes on without a texture instead of failing again.
      slot.reset(new (std::nothrow) CDXSprite(m_factory));
      const bool made = slot != nullptr;
      if (!made) m_sprites.erase(number);  // slot is gone with its entry
      if (!made || !slot->Refresh(sprite, engine))
        return m_buildBox.Fail(platform::Sys("Direct3Dスプライトの作成に失敗しました"));
    } else if (!slot->Refresh(sprite, engine)) {
      return m_buildBox.Fail(platform::Sys("Direct3Dスプライトの再構築に失敗しました"));
    }
  }
  return true;
}

bool CDXSpriteList::WriteBuffer(IGraphEngine* engine) {
  if (m_ring.empty()) {
    for (size_t i = 0; i < kRingSize; ++i) {
      IVertexBuffer* buffer = engine->CreateVertexBuffer();
      if (!buffer) return false;
      m_ring.push_back(buffer);
    }
  }
  std::rotate(m_ring.begin(), m_ring.begin() + 1, m_ring.end());
  m_current = m_ring.back();
  if (m_draw.empty()) return true;
  const int64_t need = int64_t(m_draw.size()) * 6;
  if (need > INT32_MAX) return false;
  if (m_current->GetVertexCount() < need &&
      !m_current->CreateDynamic(int32_t(need), kSpriteVertexCodes,
                                int32_t(std::size(kSpriteVertexCodes)), 1))
    return false;
  auto* out = static_cast<SpriteVertex*>(m_current->Lock());
  if (!out) return false;
  const bool halfPixel = engine->NeedsHalfPixelOffset();
  int32_t next = 0;
  for (CDXSprite* sprite : m_draw) {
    sprite->m_firstVertex = next;
    next += sprite->WriteVertices(out + next, m_view, halfPixel);
  }
  return m_current->Unlock();
}

bool CDXSpriteList::Build(const CSpriteList& sprites, IGraphEngine* engine) {
  if (!engine) return false;
  if (!Mirror(sprites, engine)) return false;
  m_draw.clear();
  for (auto& [number, sprite] : m_sprites)
    if (sprite->Visible()) m_draw.push_back(sprite.get());
  // Stable: equal keys keep number order, so a frame always draws them the same way.
  std::stable_sort(m_draw.begin(), m_draw.end(), [](const CDXSprite* a, const CDXSprite* b) {
    const CSprite& s = *a->Sprite();
    const CSprite& t = *b->Sprite();
    if (s.m_z != t.m_z) return s.m_z < t.m_z;
    if (s.m_y != t.m_y) return s.m_y < t.m_y;
    return s.m_x < t.m_x;
  });
  if (!WriteBuffer(engine)) return false;
  for (auto& [number, sprite] : m_sprites) {
    if (sprite->Plugin() && !sprite->Plugin()->Build())
      return m_buildBox.Fail(platform::Sys("Direct3Dプラグインのビルドに失敗しました"));
  }
  m_buildBox.Succeed();
  return true;
}

bool CDXSpriteList::Flush(IGraphEngine* engine, CDXSprite* first, int32_t count) {
  if (!first || count < 1) return true;
  const CDXSprite* clip = nullptr;
  if (first->ClipSprite() != -1) {
    auto it = m_sprites.find(first->ClipSprite());
    if (it != m_sprites.end()) clip = it->second.get();
  }
  // A batch that cannot be set up is skipped; the frame goes on.
  if (!first->SetState(engine, m_view, clip)) return true;
  if (m_current->GetVertexCount() < first->m_firstVertex + 6 * count) return true;
  m_current->DrawTriangleList(first->m_firstVertex, 2 * count);
  return true;
}

bool CDXSpriteList::Draw(IGraphEngine* engine) {
  if (m_draw.empty() || !m_current || !m_current->IsFilled()) return true;
  if (!m_current->Bind()) return false;
  CDXSprite* first = nullptr;
  int32_t count = 0;
  for (CDXSprite* sprite : m_draw) {
    if (IDrawD3DPlugin* plugin = sprite->Plugin()) {
      Flush(engine, first, count);
      first = nullptr;
      count = 0;
      if (!plugin->Draw() || !m_current->Bind()) return false;
      continue;
    }
    if (first && s_batching && sprite->SameState(*first) &&
        sprite->m_firstVertex == first->m_firstVertex + 6 * count) {
      ++count;
      continue;
    }
    Flush(engine, first, count);
    first = sprite;
    count = 1;
  }
  Flush(engine, first, count);
  engine->ResetRenderState();
  return true;
}

}  // namespace tarvolin
