// Model data: texture atlases (the single colour pictures of suitable meshes packed into shared
// pictures with a material of their own) and the merging of meshes whose settings are equal.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine3d/core/combine_surface.h"
#include "engine3d/core/game_texture.h"
#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/resource_surface.h"
#include "engine3d/model/poly_data.h"
#include "platform/format_string.h"

namespace murlengine {

namespace {

constexpr int32_t kAtlasSize = 1024;

/* The picture a mesh would give to an atlas, null unless the mesh is suitable: its material has
   no light or normal map, colour parameters of 1.0 only, the mesh no third set, no scrolling, at
   most one colour picture, first-set coordinates strictly inside the unit square and no
   environment mapping, and the picture is loaded. */
ISurface* AtlasSurfaceOf(const CPolyMesh& mesh, const CPolyMaterialList& materials) {
  const CPolyMaterial* material = materials.Find(mesh.m_material, mesh.m_subMaterial);
  if (!material || material->GetLightMap() || material->GetNormalMap()) return nullptr;
  for (const CPolyTexture& texture : material->GetTextures())
    if (!(texture.m_values[0] == 1.0f && texture.m_values[1] == 1.0f)) return nullptr;
  if (mesh.m_hasThirdSet || !mesh.IsAtlasCandidate(materials)) return nullptr;
  const CGameTextureList& colours = material->GetColorTextures();
  if (colours.GetCount() == 0 || !colours.GetAt(0)) return nullptr;
  return colours.GetAt(0)->GetResourceSurface();
}

}  // namespace

bool CPolyData::CombineTextures(ISurfaceFactory* factory, IGraph* graph) {
  CCombineSurfaceList list(kAtlasSize, kAtlasSize);
  std::vector<const CPolyMaterial*> candidates;
  for (const auto& mesh : m_meshes) {
    ISurface* surface = AtlasSurfaceOf(*mesh, m_materials);
    if (!surface || !(list.Contains(surface) || list.Add(surface))) continue;
    const CPolyMaterial* material = m_materials.Find(mesh->m_material, mesh->m_subMaterial);
    if (std::find(candidates.begin(), candidates.end(), material) == candidates.end())
      candidates.push_back(material);
  }
  list.Finish();
  if (!CreateAtlasMaterials(list, factory, graph)) return false;
  for (const auto& mesh : m_meshes) {
    ISurface* surface = AtlasSurfaceOf(*mesh, m_materials);
    const int atlas = surface ? list.IndexOf(surface) : -1;
    if (atlas < 0) continue;
    mesh->m_material = kPolyFirstAtlasKey + atlas;
    mesh->m_subMaterial = 0;
    float su, ou, sv, ov;
    if (list.GetTexCoordTransform(surface, su, ou, sv, ov)) mesh->RemapTexCoords(su, ou, sv, ov);
  }
  // A candidate no mesh reaches any more goes: a stored one with its key, a child leaving its
  // slot empty. Removing one never changes what another mesh reaches.
  std::set<const CPolyMaterial*> reached;
  for (const auto& mesh : m_meshes)
    reached.insert(m_materials.Find(mesh->m_material, mesh->m_subMaterial));
  for (const CPolyMaterial* candidate : candidates)
    if (!reached.count(candidate)) RemoveMaterial(candidate);
  return true;
}

void CPolyData::RemoveMaterial(const CPolyMaterial* material) {
  for (const auto& [key, stored] : m_materials.GetMaterials())
    if (stored.get() == material) {
      m_materials.Remove(key);
      return;
    }
  for (const auto& [key, stored] : m_materials.GetMaterials())
    if (stored->RemoveDescendant(material)) return;
}

bool CPolyData::CreateAtlasMaterials(const CCombineSurfaceList& list, ISurfaceFactory* factory,
                                     IGraph* graph) {
  for (size_t n = 0; n < list.GetCount(); ++n) {
    const CCombineSurface& atlas = list.GetAt(n);
    ISurface* surface = atlas.CreateSurface(factory, graph);
    if (!surface) return false;
    const std::string name = FormatString("Combine(%d) Numof(%d)", int(n), int(atlas.GetCount()));
    auto material = std::make_unique<CPolyMaterial>(name, false, std::vector<CPolyTexture>{});
    // The atlas is reduced for the texture level as the manager's pictures are.
    auto* texture = new CGameTexture(0);
    if (m_textures) {
      texture->SetResourceManager(m_textures->GetResourceManager());
      texture->SetManagerLevel(m_textures->GetMipLevel());
    }
    texture->TakeSurface(surface);
    surface->Release();
    if (!texture->CreateTexture(texture->GetResourceSurface())) {
      texture->Release();
      return false;
    }
    texture->SetName(name);
    texture->UpdateNameCRC();
    material->GetColorTextures().Append(texture);
    // Model keys stay below the atlas keys, so the key is free; a taken one drops the material.
    m_materials.Store(kPolyFirstAtlasKey + int32_t(n), std::move(material));
  }
  return true;
}

void CPolyData::CombineMeshes() {
  for (size_t k = 0; k + 1 < m_meshes.size(); ++k) {
    if (!m_meshes[k]) continue;
    for (size_t j = k + 1; j < m_meshes.size(); ++j)
      if (m_meshes[j] && m_meshes[k]->CanCombine(*m_meshes[j], kPolyBoneLimit)) {
        m_meshes[k]->Merge(*m_meshes[j]);
        m_meshes[j].reset();
      }
  }
  m_meshes.erase(std::remove(m_meshes.begin(), m_meshes.end(), nullptr), m_meshes.end());
}

}  // namespace murlengine
