// Draw materials.
#include "engine3d/model/draw_material.h"

#include "engine3d/core/game_texture.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_material.h"
#include "iface/surface.h"

namespace murlengine {

namespace {

// The surface texture of a game texture's drawing surface (its reduced copy while the reduction
// shift is 1 or more, else the picture) with one reference, or null without a surface.
CSurfaceTexture* TextureOf(CGameTexture* texture, CSurfaceTextureManager& manager) {
  // The RefPtr keeps the surface alive while the manager looks it up by raw pointer.
  const RefPtr<ISurface> surface = texture ? texture->GetSurface() : nullptr;
  return surface ? manager.Get(surface.get()) : nullptr;
}

}  // namespace

CMaterial::~CMaterial() { ReleaseTextures(); }

void CMaterial::ReleaseTextures() {
  if (m_lightMap) m_lightMap->Release();
  if (m_normalMap) m_normalMap->Release();
  // Nulled so that a later call, such as the destructor's, does not release the same reference
  // twice.
  m_lightMap = m_normalMap = nullptr;
  m_frames.Resize(0);
}

bool CMaterial::Create(const CPolyMaterial& material, CSurfaceTextureManager* manager) {
  // Old textures and children go before the manager check, so a call without a manager leaves none
  // of them behind.
  ReleaseTextures();
  m_children.clear();
  if (!manager) return false;
  m_hasSubMaterials = material.GetFlag();
  material.GetColorTextureParams(m_colorParams[0], m_colorParams[1]);
  const CGameTextureList& colours = material.GetColorTextures();
  // Slots follow the texture indices even where a frame is missing: with pictures 0 and 2 present,
  // picture 2 stays at index 2.
  m_frames.Resize(colours.GetCount());
  for (size_t i = 0; i < colours.GetCount(); ++i) {
    CSurfaceTexture* frame = TextureOf(colours.GetAt(i), *manager);
    if (!frame) continue;
    m_frames.Set(i, frame);
    // The list holds its own reference after Set, so the one that came from TextureOf is given
    // back here.
    frame->Release();
  }
  m_lightMap = TextureOf(material.GetLightMap(), *manager);
  m_normalMap = TextureOf(material.GetNormalMap(), *manager);
  for (const auto& child : material.GetChildren()) {
    if (!child) {
      // An empty child keeps its place because meshes pick children by position.
      m_children.emplace_back();
      continue;
    }
    auto made = std::make_unique<CMaterial>();
    if (!made->Create(*child, manager)) return false;
    m_children.push_back(std::move(made));
  }
  m_name = material.GetName();
  return true;
}

CSurfaceTexture* CMaterial::GetFrame(int32_t index) const {
  if (m_frames.GetCount() == 0) return nullptr;
  // Of three frames, index 2 gives frame 2, while -1 or 3 gives frame 0; an empty slot inside the
  // range is returned as it is.
  if (index >= 0 && size_t(index) < m_frames.GetCount()) return m_frames.GetAt(size_t(index));
  return m_frames.GetAt(0);
}

// Also true when just a descendant has the map, so GetNormalMap on this material may still return
// null.
bool CMaterial::HasNormalMap() const {
  if (m_normalMap) return true;
  for (const auto& child : m_children)
    if (child && child->HasNormalMap()) return true;
  return false;
}

bool CMaterial::IsReady() const {
  if (!m_frames.IsReady()) return false;
  if (m_lightMap && !m_lightMap->IsReady()) return false;
  if (m_normalMap && !m_normalMap->IsReady()) return false;
  for (const auto& child : m_children)
    if (child && !child->IsReady()) return false;
  return true;
}

/* ===== list ===== */

bool CMaterialList::Create(const CPolyData& data, CSurfaceTextureManager* manager) {
  // Meshes keep raw pointers to these materials, so a mesh list built from them has to be rebuilt
  // after this.
  Clear();
  for (const auto& [key, material] : data.GetMaterials().GetMaterials()) {
    if (!material) return false;
    auto made = std::make_unique<CMaterial>();
    if (!made->Create(*material, manager)) return false;
    m_materials.emplace(key, std::move(made));
  }
  return true;
}

bool CMaterialList::IsReady() const {
  for (const auto& [key, material] : m_materials)
    if (!material->IsReady()) return false;
  return true;
}

bool CMaterialList::HasNormalMap() const {
  for (const auto& [key, material] : m_materials)
    if (material->HasNormalMap()) return true;
  return false;
}

CMaterial* CMaterialList::Find(int32_t key) const {
  auto found = m_materials.find(key);
  return found == m_materials.end() ? nullptr : found->second.get();
}

}  // namespace murlengine
