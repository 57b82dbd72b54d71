// The materials of a loaded model: the texture names the model file gave each one, the textures
// loaded for them from the game-texture manager, and the child materials; the list holds them by
// key (model material index, or 1000 + n for the n-th texture atlas).
//
// Texture slots: 1 colour (its two floats are the colour parameters), 6 alpha map of the colour
// texture, 7 light map, 8 normal map, 11 height map of the normal map. Other slots are kept and
// have no effect.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine3d/core/game_texture.h"
#include "engine3d/model/pol_file.h"

namespace murlengine {

class CGameTextureManager;

inline constexpr int32_t kPolySlotColour = 1;
inline constexpr int32_t kPolySlotAlpha = 6;
inline constexpr int32_t kPolySlotLightMap = 7;
inline constexpr int32_t kPolySlotNormalMap = 8;
inline constexpr int32_t kPolySlotHeightMap = 11;

class CPolyTexture {
 public:
  CPolyTexture() = default;
  explicit CPolyTexture(const CPOLTexture& from)
      : m_name(from.name), m_slot(from.slot), m_values{from.values[0], from.values[1]} {}
  virtual ~CPolyTexture() = default;
  CPolyTexture(const CPolyTexture&) = default;
  CPolyTexture& operator=(const CPolyTexture&) = default;

  std::string m_name;  // relative to the model's folder
  int32_t m_slot = -1;
  float m_values[2] = {0.0f, 0.0f};
};

class CPolyMaterial {
 public:
  CPolyMaterial(std::string name, bool flag, std::vector<CPolyTexture> textures);
  // Releases the textures; the children go with their owners.
  virtual ~CPolyMaterial();
  CPolyMaterial(const CPolyMaterial&) = delete;
  CPolyMaterial& operator=(const CPolyMaterial&) = delete;

  // Releases what was loaded, then loads the colour list, the light map, the normal map and the
  // children's textures, stopping with false at the first failure (reported). Paths are the
  // folder, a backslash unless the folder is empty or ends in one, and the texture's name.
  bool LoadTextures(const std::string& folder, CGameTextureManager* textures);
  void ReleaseTextures();

  // The first texture of the slot: its name ("" when none) and its floats ((1, 1) when none).
  std::string GetTextureName(int32_t slot) const;
  void GetColorTextureParams(float& first, float& second) const;
  // This material or a descendant holds a loaded normal map.
  bool HasNormalMap() const;
  // Deletes the first descendant (depth first) that is the material and empties its slot.
  bool RemoveDescendant(const CPolyMaterial* material);
  // Every loaded texture of this material and its descendants, without references.
  void CollectTextures(std::set<CGameTexture*>& out) const;
  // Name line with depth times ">", four lines per texture (colour, light map, normal map), then
  // the children one level deeper.
  std::string GetInfoText(int depth) const;

  const std::string& GetName() const { return m_name; }
  bool GetFlag() const { return m_flag; }
  bool IsSprite() const { return m_sprite; }
  const std::vector<CPolyTexture>& GetTextures() const { return m_textures; }
  const CGameTextureList& GetColorTextures() const { return m_colour; }
  CGameTextureList& GetColorTextures() { return m_colour; }
  CGameTexture* GetLightMap() const { return m_lightMap; }
  CGameTexture* GetNormalMap() const { return m_normalMap; }
  // A slot may be empty once its material was removed.
  std::vector<std::unique_ptr<CPolyMaterial>>& GetChildren() { return m_children; }
  const std::vector<std::unique_ptr<CPolyMaterial>>& GetChildren() const { return m_children; }

 private:
  std::string MakePath(const std::string& folder, const std::string& name) const;
  bool LoadLightMap(const std::string& folder, CGameTextureManager* textures);
  bool LoadNormalMap(const std::string& folder, CGameTextureManager* textures);

  std::string m_name;
  bool m_flag;
  std::vector<CPolyTexture> m_textures;
  CGameTextureList m_colour;  // the colour texture, then its animation frames
  CGameTexture* m_lightMap = nullptr;
  CGameTexture* m_normalMap = nullptr;
  bool m_sprite;  // the name holds "(sprite)"
  std::vector<std::unique_ptr<CPolyMaterial>> m_children;
};

class CPolyMaterialList {
 public:
  CPolyMaterialList() = default;
  virtual ~CPolyMaterialList() = default;
  CPolyMaterialList(const CPolyMaterialList&) = delete;
  CPolyMaterialList& operator=(const CPolyMaterialList&) = delete;

  // No material under the key: none. A material without children: itself. Else the child at sub
  // when that slot exists and is filled, otherwise the first child (none when that slot is empty).
  CPolyMaterial* Find(int32_t key, int32_t sub) const;
  CPolyMaterial* Get(int32_t key) const;
  // False (and the material deleted) when the key is taken.
  bool Store(int32_t key, std::unique_ptr<CPolyMaterial> material);
  void Remove(int32_t key) { m_materials.erase(key); }
  void Clear() { m_materials.clear(); }

  bool HasNormalMap() const;
  std::string GetInfoText() const;
  // Over the distinct textures with a surface: width × height × 4 × 1.5 each, as a float cut to
  // an integer, summed (saturated at the int32 range).
  int32_t GetTextureMemorySize() const;

  const std::map<int32_t, std::unique_ptr<CPolyMaterial>>& GetMaterials() const {
    return m_materials;
  }
  size_t GetCount() const { return m_materials.size(); }

 private:
  std::map<int32_t, std::unique_ptr<CPolyMaterial>> m_materials;
};

}  // namespace murlengine
