// The sprite model: sprites, sprite lists and the model's writable surfaces.
#include "sprite/tesk_sprite.h"

#include <new>

#include "graphics/picture_limits.h"
#include "platform/check.h"

namespace tarvolin {

/* ===== CSprite ===== */

CSprite::~CSprite() {
  SetSurface(nullptr);
  SetPlugin(nullptr);
}

int CSprite::Release() {
  OMR_CHECK(m_refCount > 0);
  // Held in a local because the member is gone after the delete.
  int count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

void CSprite::CopyFrom(const CSprite& o) {
  // The reference count is left out: it belongs to the holders of this object, not to its
  // contents.
  m_number = o.m_number;
  m_x = o.m_x;
  m_y = o.m_y;
  m_z = o.m_z;
  m_alpha = o.m_alpha;
  m_drawFilter = o.m_drawFilter;
  m_clipSprite = o.m_clipSprite;
  m_show = o.m_show;
  m_transformMode = o.m_transformMode;
  for (int i = 0; i < 4; ++i) {
    m_corners[i] = o.m_corners[i];
    m_cornerTexels[i] = o.m_cornerTexels[i];
  }
  m_projectionWidth = o.m_projectionWidth;
  m_projectionHeight = o.m_projectionHeight;
  m_multiplyColour = o.m_multiplyColour;
  m_addColour = o.m_addColour;
  m_textureFilter = o.m_textureFilter;
  m_shaderVariant = o.m_shaderVariant;
  m_mipmap = o.m_mipmap;
  m_surfaceArea = o.m_surfaceArea;
  // Must come before the two sizes below, as it overwrites both with the surface's own.
  SetSurface(o.m_surface);
  // The cached size is copied as it stands, also when it was written directly.
  m_width = o.m_width;
  m_height = o.m_height;
  SetPlugin(o.m_plugin);
}

void CSprite::SetSurface(ISurface* surface) {
  // The new reference is taken before the old one is dropped, so setting the same surface again
  // cannot destroy it when the sprite is its last holder.
  if (surface) surface->AddRef();
  if (m_surface) m_surface->Release();
  m_surface = surface;
  m_width = surface ? surface->GetWidth() : 0;
  m_height = surface ? surface->GetHeight() : 0;
}

void CSprite::SetPlugin(IDrawD3DPlugin* plugin) {
  // Same order as in SetSurface, for a plug-in that is set again.
  if (plugin) plugin->AddRef();
  if (m_plugin) m_plugin->Release();
  m_plugin = plugin;
}

/* ===== CSpriteList ===== */

CSprite* CSpriteList::Find(int32_t number) const {
  auto it = m_entries.find(number);
  return it == m_entries.end() ? nullptr : it->second;
}

void CSpriteList::Insert(CSprite* sprite) {
  // The key is read once, here: m_number must be right before the call, and changing it later does
  // not move the entry. A new key starts with a null slot. m_filledBelow stays true, since
  // inserting only adds numbers.
  CSprite*& slot = m_entries[sprite->m_number];
  if (slot) slot->Release();
  slot = sprite;
}

void CSpriteList::Erase(int32_t number) {
  auto it = m_entries.find(number);
  if (it == m_entries.end()) return;
  CSprite* sprite = it->second;
  // Removed before the release, so code run by the sprite's destruction finds the list already
  // without it.
  m_entries.erase(it);
  // Keeps the promise of m_filledBelow: with 1 to 5 taken and the mark at 5, erasing 3 lowers it
  // to 3, the next free number.
  if (number >= 1 && number < m_filledBelow) m_filledBelow = number;
  if (sprite) sprite->Release();
}

void CSpriteList::Clear() {
  // The entries move to a local map, so the list is already empty and consistent while the sprites
  // are released.
  Map entries;
  entries.swap(m_entries);
  m_filledBelow = 1;
  for (auto& [number, sprite] : entries)
    if (sprite) sprite->Release();
}

int32_t CSpriteList::GetFreeNumber() const {
  // Numbers 0 and below may sit before 1: the walk starts at the first number not known to be
  // taken, so making sprites one after another does not walk the whole list each time.
  auto first = m_entries.find(m_filledBelow);
  if (first == m_entries.end()) return m_filledBelow;
  int32_t last = m_filledBelow;
  // Follows consecutive keys up to the first gap: entries 1, 2, 3 and 7 stop at 3 and give 4.
  for (auto it = std::next(first); it != m_entries.end(); ++it) {
    if (it->first != last + 1) break;
    last = it->first;
  }
  // The last taken number, not the free one, is remembered, so the next call finds an entry there
  // and walks on from it.
  m_filledBelow = last;
  return last + 1;
}

bool CSpriteList::CopyFrom(const CSpriteList& other) {
  // The source must be another list, as this one is emptied first.
  Clear();
  for (const auto& [number, sprite] : other.m_entries) {
    if (!sprite) continue;
    CSprite* copy = new (std::nothrow) CSprite(number);
    if (!copy) return false;
    copy->CopyFrom(*sprite);
    // CopyFrom also took the source's m_number, a public field that may differ from its key; the
    // key wins, so both lists file the sprite alike.
    copy->m_number = number;
    Insert(copy);
  }
  return true;
}

/* ===== CTeskModel ===== */

void CTeskModel::SetServices(ISurfaceFactory* factory, IGraph* graph) {
  if (factory) factory->AddRef();
  if (m_factory) m_factory->Release();
  m_factory = factory;
  m_graph = graph;
}

void CTeskModel::Reset() {
  m_current.Clear();
  m_snapshot.Clear();
  SetServices(nullptr, nullptr);
}

CSprite* CTeskModel::GetSprite(int32_t number) {
  if (CSprite* sprite = m_current.Find(number)) return sprite;
  // Find also gives null for an entry without a sprite; such an entry is cleared away here.
  m_current.Erase(number);
  CSprite* sprite = new (std::nothrow) CSprite(number);
  if (!sprite) return nullptr;
  // The list takes over the reference from construction, so the caller's pointer is good only
  // while the entry stays.
  m_current.Insert(sprite);
  return sprite;
}

ISurface* CTeskModel::CreateSurfaceLike(ISurface* model, int32_t width, int32_t height) const {
  if (!m_factory || !model || !decodecg::IsPictureSizeAllowed(width, height)) return nullptr;
  // Both planes are tested first; the single tests below would match too and lose one of them.
  if (model->HasPixel() && model->HasAlpha()) return m_factory->CreateSurface(width, height, 32);
  if (model->HasPixel()) return m_factory->CreatePixelSurface(width, height, 32);
  if (model->HasAlpha()) return m_factory->CreateAlphaSurface(width, height);
  return nullptr;
}

ISurface* CTeskModel::GetWritableSurface(int32_t number) {
  CSprite* sprite = m_current.Find(number);
  ISurface* surface = sprite ? sprite->GetSurface() : nullptr;
  if (!surface) return nullptr;
  // AddRef is used to read the count: 2 means the sprite's reference and this temporary one. A
  // snapshot or cache sharing the surface makes it 3 or more, and writing would change their
  // picture too.
  int holders = surface->AddRef();
  surface->Release();
  if (holders == 2) return surface;
  if (!m_graph) return nullptr;
  int32_t w = surface->GetWidth(), h = surface->GetHeight();
  RefPtr<ISurface> copy = RefPtr<ISurface>::Adopt(CreateSurfaceLike(surface, w, h));
  if (!copy) return nullptr;
  m_graph->CopyPixelAlpha(copy.get(), 0, 0, surface, 0, 0, w, h);
  // The sprite takes its own reference, which keeps the returned pointer alive after the local one
  // ends.
  sprite->SetSurface(copy.get());
  return copy.get();
}

}  // namespace tarvolin
