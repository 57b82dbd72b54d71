// One mesh of a loaded model: the faces of one model object that share a material and a
// sub-material within the bone limit, with the draw settings its properties and its name give it.
// Beside it the face and face-corner records the meshes hold by value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace murlengine {

class CPolyMaterialList;

// One face corner. A fresh corner refers to nothing (indices -1) and holds zeros.
class CPolyVertex {
 public:
  CPolyVertex() = default;
  virtual ~CPolyVertex() = default;
  CPolyVertex(const CPolyVertex&) = default;
  CPolyVertex& operator=(const CPolyVertex&) = default;

  int32_t m_vertex = -1;                        // into the vertex records
  int32_t m_corner = -1;                        // into the welded corner records
  int32_t m_bones[4] = {-1, -1, -1, -1};        // the vertex's first four bone indices, -1 beyond
  uint32_t m_colour = 0;                        // ARGB
  float m_uv[3][2] = {{0, 0}, {0, 0}, {0, 0}};  // first, second and third coordinate sets
  uint8_t m_cornerByte = 0;
};

class CPolyFace {
 public:
  CPolyFace() = default;
  virtual ~CPolyFace() = default;
  CPolyFace(const CPolyFace&) = default;
  CPolyFace& operator=(const CPolyFace&) = default;

  CPolyVertex m_corners[3];
  int32_t m_backFace = 0;  // 1 for the reversed copy of a two-sided face
};

class CPolyMesh {
 public:
  CPolyMesh(int32_t material, int32_t subMaterial, bool hasSecondSet, bool hasThirdSet,
            bool sprite);
  virtual ~CPolyMesh() = default;
  CPolyMesh(const CPolyMesh&) = default;
  CPolyMesh& operator=(const CPolyMesh&) = default;

  // Stores the name and sets the flags its marks give (byte-wise, case-sensitive): collision
  // (the whole name is "collision"), "(water)", "(nolighting)", "(nomakeshadow)", "(alpha)",
  // "(env)".
  void SetName(const std::string& name);
  // Used bones = the distinct bone indices of every face corner, ascending; -1 (a weight whose
  // bone matched nothing) is no bone.
  void CollectUsedBones();
  void RemapTexCoords(float su, float ou, float sv, float ov);
  // Some first-set u or v of any corner is <= 0 or >= 1.
  bool HasTexCoordOutsideUnit() const;
  bool IsAtlasCandidate(const CPolyMaterialList& materials) const;
  // Equal settings (floats with ==, so a NaN never matches) and at most limit bones together.
  bool CanCombine(const CPolyMesh& other, int32_t limit) const;
  // Appends the other's faces, unions the used bones (sorted) and counts the merge.
  void Merge(const CPolyMesh& other);

  std::string m_name;
  int32_t m_material;
  int32_t m_subMaterial;
  bool m_hasSecondSet;
  bool m_hasThirdSet;
  bool m_sprite;
  bool m_skyDome = false;
  std::vector<CPolyFace> m_faces;
  std::vector<int32_t> m_usedBones;  // ascending, no repeats
  bool m_drawShadow = true;
  bool m_zWrite = true;
  float m_parallaxScale = 0.1f;
  float m_reliefScale = 0.1f;
  float m_uvScroll[2] = {0.0f, 0.0f};
  float m_specularColour[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  float m_specularPower = 0.0f;
  bool m_heightDetection = false;
  bool m_collision = false;
  int32_t m_blendMode = 0;  // 1 additive
  bool m_water = false;
  bool m_lighting = true;
  bool m_noMakeShadow = false;
  bool m_alpha = false;
  bool m_env = false;
  bool m_combinable = true;
  int32_t m_mergeCount = 0;
};

}  // namespace murlengine
