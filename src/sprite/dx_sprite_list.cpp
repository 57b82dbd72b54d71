// The scene renderer's sprite list: mirroring, ordering, the vertex ring and batched draws.
#include "sprite/dx_sprite_list.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <new>
#include <tuple>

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

// One walk over both lists in number order: an entry of ours without a sprite with a surface
// goes, a new one is made in place, so a frame costs a step per sprite and no lookups.
bool CDXSpriteList::Mirror(const CSpriteList& sprites, IGraphEngine* engine) {
  auto mine = m_sprites.begin();
  for (const auto& [number, sprite] : sprites.Entries()) {
    while (mine != m_sprites.end() && mine->first < number) mine = m_sprites.erase(mine);
    const bool here = mine != m_sprites.end() && mine->first == number;
    if (!sprite || !sprite->GetSurface()) {
      if (here) mine = m_sprites.erase(mine);
      continue;
    }
    if (here) {
      if (!mine->second->Refresh(sprite, engine))
        return m_buildBox.Fail(platform::Sys("Direct3Dスプライトの再構築に失敗しました"));
      ++mine;
      continue;
    }
    // A sprite whose texture failed stays: the next build finds its surface unchanged and goes
    // on without a texture instead of failing again.
    std::unique_ptr<CDXSprite> made(new (std::nothrow) CDXSprite(m_factory));
    if (!made) return m_buildBox.Fail(platform::Sys("Direct3Dスプライトの作成に失敗しました"));
    CDXSprite& slot = *m_sprites.emplace_hint(mine, number, std::move(made))->second;
    if (!slot.Refresh(sprite, engine))
      return m_buildBox.Fail(platform::Sys("Direct3Dスプライトの作成に失敗しました"));
  }
  while (mine != m_sprites.end()) mine = m_sprites.erase(mine);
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

namespace {

// A float's order as an unsigned integer: larger floats give larger keys, both zeros the same key,
// and a NaN a key of its own beyond infinity, so that every value has a place.
uint32_t FloatOrder(float value) {
  if (value != value) return UINT32_MAX;
  const uint32_t bits = std::bit_cast<uint32_t>(value + 0.0f);  // -0 becomes +0
  return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

}  // namespace

void CDXSpriteList::SortDrawOrder() {
  m_keys.clear();
  for (auto& [number, sprite] : m_sprites) {
    if (!sprite->Visible()) continue;
    const CSprite& s = *sprite->Sprite();
    m_keys.push_back({uint32_t(s.m_z) ^ 0x80000000u, FloatOrder(s.m_y), FloatOrder(s.m_x),
                      uint32_t(m_keys.size()), sprite.get()});
  }
  // The keys end in the number order, so they are all distinct: the order is the one a stable
  // sort gives, and a list already in order (as a frame like the last one mostly is) is kept.
  auto less = [](const DrawKey& a, const DrawKey& b) {
    return std::tie(a.z, a.y, a.x, a.rank) < std::tie(b.z, b.y, b.x, b.rank);
  };
  if (!std::is_sorted(m_keys.begin(), m_keys.end(), less))
    std::sort(m_keys.begin(), m_keys.end(), less);
  m_draw.clear();
  for (const DrawKey& key : m_keys) m_draw.push_back(key.sprite);
}

bool CDXSpriteList::Build(const CSpriteList& sprites, IGraphEngine* engine) {
  if (!engine) return false;
  m_draw.clear();  // nothing of a list that fails to build is drawn
  if (!Mirror(sprites, engine)) return false;
  SortDrawOrder();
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
