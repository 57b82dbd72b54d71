// A motion's material animation applied to the meshes of a mesh list.
#include <string>
#include <vector>

#include "engine3d/model/draw_mesh.h"
#include "engine3d/model/motion_data.h"

namespace murlengine {

namespace {

// The keys of the mesh's name, or null when the map has none for it.
template <class Key>
const std::vector<Key>* KeysOf(const CMeshKeyMap<Key>& map, const std::string& name) {
  // The result points into the motion's map, so it is good only while that map is unchanged.
  const auto found = map.find(name);
  return found == map.end() ? nullptr : &found->second;
}

void SetColour(float (&to)[4], const std::array<float, 4>& from) {
  for (size_t i = 0; i < 4; ++i) to[i] = from[i];
}

}  // namespace

void CMeshList::ApplyMulDiffuse(const std::array<float, 4>& colour, const CMotionData* data,
                                float frame) {
  // Testing for an empty map once spares a name lookup per mesh. Each mesh is written on every
  // call, so no colour from an earlier motion lingers.
  const bool keyed = data && !data->GetMeshMulDiffuse().empty();
  for (const auto& mesh : m_meshes) {
    const auto* keys = keyed ? KeysOf(data->GetMeshMulDiffuse(), mesh->m_name) : nullptr;
    if (!keys) {
      SetColour(mesh->m_mulColour, colour);
      continue;
    }
    const CFrameMulColor k = EvaluateKeys(*keys, frame);
    // A red key of 0.5 with a default of 0.8 gives 0.4; the product is not clamped.
    SetColour(mesh->m_mulColour,
              {k.r * colour[0], k.g * colour[1], k.b * colour[2], k.a * colour[3]});
  }
}

void CMeshList::ApplyAddAmbient(const std::array<float, 4>& colour, const CMotionData* data,
                                float frame) {
  const bool keyed = data && !data->GetMeshAddAmbient().empty();
  for (const auto& mesh : m_meshes) {
    const auto* keys = keyed ? KeysOf(data->GetMeshAddAmbient(), mesh->m_name) : nullptr;
    if (!keys) {
      SetColour(mesh->m_addColour, colour);
      continue;
    }
    const CFrameAddColor k = EvaluateKeys(*keys, frame);
    // Alpha is added like the colour channels, again without a clamp: 0.75 plus 0.5 gives 1.25.
    SetColour(mesh->m_addColour,
              {k.r + colour[0], k.g + colour[1], k.b + colour[2], k.a + colour[3]});
  }
}

void CMeshList::ApplyMulAlpha(const CMotionData* data, float alpha, float frame) {
  const bool keyed = data && !data->GetMeshMulAlpha().empty();
  for (const auto& mesh : m_meshes) {
    const auto* keys = keyed ? KeysOf(data->GetMeshMulAlpha(), mesh->m_name) : nullptr;
    // The product also decides the draw passes, as CMesh::IsOpaque compares it with exactly 1. Key
    // 1 times default 1 stays opaque, 0.5 times 1 moves the mesh to the translucent passes, and 0
    // hides it unless other code changes it.
    mesh->m_alpha = keys ? EvaluateKeys(*keys, frame).alpha * alpha : alpha;
  }
}

void CMeshList::ApplyTextureAnime(const CMotionData* data, float frame) {
  const bool keyed = data && !data->GetMeshTextureAnime().empty();
  for (const auto& mesh : m_meshes) {
    const auto* keys = keyed ? KeysOf(data->GetMeshTextureAnime(), mesh->m_name) : nullptr;
    // The index is not checked against the material here; CMaterial::GetFrame falls back to frame
    // 0 when it lies outside the list.
    mesh->m_textureFrame = keys ? EvaluateIndexKeys(*keys, frame) : 0;
  }
}

}  // namespace murlengine
