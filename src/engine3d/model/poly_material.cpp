// The materials of a loaded model: texture loads, lookups, information text and memory figures.
#include "engine3d/model/poly_material.h"

#include <climits>
#include <utility>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/game_texture_manager.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace murlengine {

// Turns a material's slot-tagged texture names into loaded textures and answers questions about
// the result. LoadTextures fills the colour list and the two map pointers, then descends into the
// children, so children have to be attached before it runs. Lookups by name or parameter work from
// the names alone, while the normal map test, the information text and the memory sum see only
// what has been loaded. The list at the end maps keys to top-level materials and resolves a key
// with a sub index to the one a mesh uses.
CPolyMaterial::CPolyMaterial(std::string name, bool flag, std::vector<CPolyTexture> textures)
    : m_name(std::move(name)),
      m_flag(flag),
      m_textures(std::move(textures)),
      m_sprite(m_name.find("(sprite)") != std::string::npos) {}

CPolyMaterial::~CPolyMaterial() { ReleaseTextures(); }

// The map pointers are nulled so that a reload followed by the destructor does not release them
// twice. Children are left alone and release their own textures.
void CPolyMaterial::ReleaseTextures() {
  if (m_lightMap) m_lightMap->Release();
  if (m_normalMap) m_normalMap->Release();
  m_lightMap = m_normalMap = nullptr;
  m_colour.Release();
}

std::string CPolyMaterial::MakePath(const std::string& folder, const std::string& name) const {
  if (folder.empty() || folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

// A failure leaves whatever was loaded before it in place, held until the next ReleaseTextures or
// the destructor.
bool CPolyMaterial::LoadTextures(const std::string& folder, CGameTextureManager* textures) {
  ReleaseTextures();
  const std::string colour = GetTextureName(kPolySlotColour);
  const std::string alpha = GetTextureName(kPolySlotAlpha);
  if (!m_colour.Load(colour.empty() ? "" : MakePath(folder, colour),
                     alpha.empty() ? "" : MakePath(folder, alpha), textures))
    return false;
  if (!LoadLightMap(folder, textures) || !LoadNormalMap(folder, textures)) return false;
  for (auto& child : m_children)
    if (child && !child->LoadTextures(folder, textures)) return false;
  return true;
}

bool CPolyMaterial::LoadLightMap(const std::string& folder, CGameTextureManager* textures) {
  const std::string name = GetTextureName(kPolySlotLightMap);
  // A missing name counts as success because the map is optional; a name without a manager ends in
  // the reported failure.
  if (name.empty()) return true;
  const std::string path = MakePath(folder, name);
  m_lightMap = textures ? textures->GetTexture(path, "", SizeWarning::kOn) : nullptr;
  if (m_lightMap) return true;
  return ReportError(platform::Sys("ライトマップテクスチャ【 %s 】\nの読み込みに失敗しました"),
                     path.c_str());
}

bool CPolyMaterial::LoadNormalMap(const std::string& folder, CGameTextureManager* textures) {
  const std::string name = GetTextureName(kPolySlotNormalMap);
  if (name.empty()) return true;
  const std::string path = MakePath(folder, name);
  // Read only once a normal map is named, so a height map on its own has no effect.
  const std::string height = GetTextureName(kPolySlotHeightMap);
  const std::string heightPath = height.empty() ? "" : MakePath(folder, height);
  m_normalMap = textures ? textures->GetNormalTexture(path, heightPath) : nullptr;
  if (m_normalMap) return true;
  if (!heightPath.empty())
    return ReportError(platform::Sys("法線テクスチャ【 %s / %s 】\nの読み込みに失敗しました"),
                       path.c_str(), heightPath.c_str());
  return ReportError(platform::Sys("法線テクスチャ【 %s 】\nの読み込みに失敗しました"),
                     path.c_str());
}

std::string CPolyMaterial::GetTextureName(int32_t slot) const {
  for (const CPolyTexture& texture : m_textures)
    if (texture.m_slot == slot) return texture.m_name;
  return "";
}

void CPolyMaterial::GetColorTextureParams(float& first, float& second) const {
  for (const CPolyTexture& texture : m_textures)
    if (texture.m_slot == kPolySlotColour) {
      first = texture.m_values[0];
      second = texture.m_values[1];
      return;
    }
  // Used only when no colour entry exists; an entry storing (0, 0) returns (0, 0).
  first = second = 1.0f;
}

bool CPolyMaterial::HasNormalMap() const {
  if (m_normalMap) return true;
  for (const auto& child : m_children)
    if (child && child->HasNormalMap()) return true;
  return false;
}

// Compares children only, never this material itself, so a caller has to check stored materials
// first.
bool CPolyMaterial::RemoveDescendant(const CPolyMaterial* material) {
  for (auto& child : m_children) {
    if (!child) continue;
    if (child.get() == material) {
      // The slot is emptied, not erased, because meshes address children by index: with slot 1
      // cleared, sub 2 still means the same child. The caller's pointer dangles afterwards.
      child.reset();
      return true;
    }
    if (child->RemoveDescendant(material)) return true;
  }
  return false;
}

void CPolyMaterial::CollectTextures(std::set<CGameTexture*>& out) const {
  m_colour.CollectTextures(out);
  if (m_lightMap) out.insert(m_lightMap);
  if (m_normalMap) out.insert(m_normalMap);
  for (const auto& child : m_children)
    if (child) child->CollectTextures(out);
}

namespace {

// Width, height, alpha (0 or 1) and the file-name part of the name, one a line.
std::string TextureInfo(CGameTexture* texture) {
  // Four empty lines keep the line count per texture constant.
  if (!texture) return "\n\n\n\n";
  const RefPtr<ISurface> surface = texture->GetSurface();
  const std::string& name = texture->GetName();
  const size_t slash = name.rfind('\\');
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  return FormatString("%d\n", surface ? surface->GetWidth() : 0) +
         FormatString("%d\n", surface ? surface->GetHeight() : 0) +
         FormatString("%d\n", surface && surface->HasAlpha() ? 1 : 0) + file + "\n";
}

}  // namespace

std::string CPolyMaterial::GetInfoText(int depth) const {
  // A negative depth is clamped, since converted to size_t it would ask for an enormous string.
  std::string text(size_t(depth > 0 ? depth : 0), '>');
  text += m_name + "\n";
  // Only the first colour texture is listed, not its animation frames.
  text += TextureInfo(m_colour.GetCount() ? m_colour.GetAt(0) : nullptr);
  text += TextureInfo(m_lightMap);
  text += TextureInfo(m_normalMap);
  for (const auto& child : m_children)
    if (child) text += child->GetInfoText(depth + 1);
  return text;
}

/* ===== the list ===== */

CPolyMaterial* CPolyMaterialList::Get(int32_t key) const {
  auto it = m_materials.find(key);
  return it == m_materials.end() ? nullptr : it->second.get();
}

// With three children and slot 1 emptied, sub 2 gives child 2, while sub 1, 7 or -1 gives child 0.
// Only one level is searched.
CPolyMaterial* CPolyMaterialList::Find(int32_t key, int32_t sub) const {
  CPolyMaterial* material = Get(key);
  if (!material) return nullptr;
  const auto& children = material->GetChildren();
  if (children.empty()) return material;
  if (sub >= 0 && size_t(sub) < children.size() && children[size_t(sub)])
    return children[size_t(sub)].get();
  return children[0].get();
}

bool CPolyMaterialList::Store(int32_t key, std::unique_ptr<CPolyMaterial> material) {
  // Refusing null keeps every stored pointer valid, which the loops below rely on when they
  // dereference without a check.
  if (!material || m_materials.count(key)) return false;
  m_materials.emplace(key, std::move(material));
  return true;
}

bool CPolyMaterialList::HasNormalMap() const {
  for (const auto& [key, material] : m_materials)
    if (material->HasNormalMap()) return true;
  return false;
}

std::string CPolyMaterialList::GetInfoText() const {
  std::string text;
  for (const auto& [key, material] : m_materials) text += material->GetInfoText(0);
  return text;
}

int32_t CPolyMaterialList::GetTextureMemorySize() const {
  // The set counts a texture shared by several materials once.
  std::set<CGameTexture*> textures;
  for (const auto& [key, material] : m_materials) material->CollectTextures(textures);
  int64_t total = 0;
  for (CGameTexture* texture : textures) {
    const RefPtr<ISurface> surface = texture->GetSurface();
    if (!surface) continue;
    // Widened before multiplying so large pictures cannot overflow 32 bits.
    const int64_t bytes = int64_t(surface->GetWidth()) * surface->GetHeight() * 4;
    total += int64_t(float(bytes) * 1.5f);
    // A 1024 × 1024 texture adds 6291456, so 341 of them still fit and the 342nd saturates the
    // result.
    if (total > INT32_MAX) return INT32_MAX;
  }
  return int32_t(total);
}

}  // namespace murlengine
