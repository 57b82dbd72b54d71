// One mesh of a loaded model: name marks, used bones, coordinates and merging.
#include "engine3d/model/poly_mesh.h"

#include <algorithm>
#include <iterator>

#include "engine3d/model/poly_material.h"

namespace murlengine {

CPolyMesh::CPolyMesh(int32_t material, int32_t subMaterial, bool hasSecondSet, bool hasThirdSet,
                     bool sprite)
    : m_material(material),
      m_subMaterial(subMaterial),
      m_hasSecondSet(hasSecondSet),
      m_hasThirdSet(hasThirdSet),
      m_sprite(sprite) {}

// Every flag is assigned afresh, so a new name also clears what the old one set. The marks are
// searched anywhere in the name and can be combined, while the collision flag needs the whole
// name: "collision(water)" sets m_water and leaves m_collision false.
void CPolyMesh::SetName(const std::string& name) {
  m_name = name;
  const auto has = [&](const char* mark) { return name.find(mark) != std::string::npos; };
  m_collision = name == "collision";
  m_water = has("(water)");
  m_lighting = !has("(nolighting)");
  m_noMakeShadow = has("(nomakeshadow)");
  m_alpha = has("(alpha)");
  m_env = has("(env)");
}

// CanCombine and Merge read m_usedBones as it stands, so this has to run after the faces are
// filled and before either of them.
void CPolyMesh::CollectUsedBones() {
  m_usedBones.clear();
  for (const CPolyFace& face : m_faces)
    for (const CPolyVertex& corner : face.m_corners)
      for (int32_t bone : corner.m_bones)
        if (bone >= 0) m_usedBones.push_back(bone);
  // std::unique drops only neighbouring repeats, hence the sort first: 3,1,1,3 becomes 1,1,3,3 and
  // then 1,3. UnionSize and Merge rely on the ascending order too.
  std::sort(m_usedBones.begin(), m_usedBones.end());
  m_usedBones.erase(std::unique(m_usedBones.begin(), m_usedBones.end()), m_usedBones.end());
}

// Scales first and then shifts, in the first coordinate set only. With su 0.5 and ou 0.25, a u of
// 1 becomes 0.75. The result overwrites the input, so a second call works on coordinates already
// remapped.
void CPolyMesh::RemapTexCoords(float su, float ou, float sv, float ov) {
  for (CPolyFace& face : m_faces)
    for (CPolyVertex& corner : face.m_corners) {
      corner.m_uv[0][0] = corner.m_uv[0][0] * su + ou;
      corner.m_uv[0][1] = corner.m_uv[0][1] * sv + ov;
    }
}

bool CPolyMesh::HasTexCoordOutsideUnit() const {
  for (const CPolyFace& face : m_faces)
    for (const CPolyVertex& corner : face.m_corners)
      for (float value : corner.m_uv[0])
        if (value <= 0.0f || value >= 1.0f) return true;
  return false;
}

bool CPolyMesh::IsAtlasCandidate(const CPolyMaterialList& materials) const {
  // Written as a negated equality so that a NaN scroll is refused along with any non-zero one.
  if (!(m_uvScroll[0] == 0.0f && m_uvScroll[1] == 0.0f)) return false;
  const CPolyMaterial* material = materials.Find(m_material, m_subMaterial);
  // A material without colour textures still passes; an unknown material or a second colour
  // texture rules the mesh out.
  if (!material || material->GetColorTextures().GetCount() > 1) return false;
  return !HasTexCoordOutsideUnit() && !m_env;
}

namespace {

// Counts the distinct bones of two ascending lists in one walk, without building the union. {1,3}
// and {3,5} give 3: the 1, the shared 3 that moves both indices on, and the 5.
size_t UnionSize(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  size_t count = 0, i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    // The test for a finished list comes before each element comparison, so neither list is read
    // past its end.
    if (j == b.size() || (i < a.size() && a[i] < b[j]))
      ++i;
    else if (i == a.size() || b[j] < a[i])
      ++j;
    else
      ++i, ++j;
    ++count;
  }
  return count;
}

}  // namespace

bool CPolyMesh::CanCombine(const CPolyMesh& other, int32_t limit) const {
  if (!m_combinable || !other.m_combinable) return false;
  if (m_material != other.m_material || m_subMaterial != other.m_subMaterial ||
      m_hasSecondSet != other.m_hasSecondSet || m_hasThirdSet != other.m_hasThirdSet ||
      m_sprite != other.m_sprite || m_skyDome != other.m_skyDome)
    return false;
  // The negative test must come first, because the cast would turn -1 into a huge limit. Shared
  // bones count once: {1,3} and {3,5} fit a limit of 3 but not of 2. A limit of 0 still lets two
  // meshes without bones combine.
  if (limit < 0 || UnionSize(m_usedBones, other.m_usedBones) > size_t(limit)) return false;
  return m_drawShadow == other.m_drawShadow && m_zWrite == other.m_zWrite &&
         m_parallaxScale == other.m_parallaxScale && m_reliefScale == other.m_reliefScale &&
         m_uvScroll[0] == other.m_uvScroll[0] && m_uvScroll[1] == other.m_uvScroll[1] &&
         m_specularColour[0] == other.m_specularColour[0] &&
         m_specularColour[1] == other.m_specularColour[1] &&
         m_specularColour[2] == other.m_specularColour[2] &&
         m_specularColour[3] == other.m_specularColour[3] &&
         m_specularPower == other.m_specularPower && m_heightDetection == other.m_heightDetection &&
         m_collision == other.m_collision && m_blendMode == other.m_blendMode &&
         m_water == other.m_water && m_lighting == other.m_lighting &&
         m_noMakeShadow == other.m_noMakeShadow && m_alpha == other.m_alpha && m_env == other.m_env;
}

// Checks nothing itself, so CanCombine has to be asked beforehand. The other must be a different
// mesh, as a vector cannot insert its own range.
void CPolyMesh::Merge(const CPolyMesh& other) {
  m_faces.insert(m_faces.end(), other.m_faces.begin(), other.m_faces.end());
  std::vector<int32_t> bones;
  bones.reserve(m_usedBones.size() + other.m_usedBones.size());
  // std::set_union needs both inputs sorted and an output apart from them, hence the separate
  // vector and the swap. Its result is sorted again, so merges can be chained.
  std::set_union(m_usedBones.begin(), m_usedBones.end(), other.m_usedBones.begin(),
                 other.m_usedBones.end(), std::back_inserter(bones));
  m_usedBones.swap(bones);
  ++m_mergeCount;
}

}  // namespace murlengine
