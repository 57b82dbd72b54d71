// Model data: one POL model with its OPR properties, shared through the resource manager's model
// cache by every instance that shows it. Loading turns the file's records into materials with
// their textures, bones, vertex records, welded corner records and meshes; afterwards the data
// is only read (by the drawables, the skeleton and the collision maps).
//
// The model/ folder: the property-text lexer (token_file.h), the property define lists
// (prp_data.h), the POL reader (pol_file.h, versions 0 to 5) and the model data built from it
// (materials, meshes split at 112 bones, welded corners, tangents, atlases), the MOT motion reader
// and motion data, motion playback state and the boned model's drawable (motion_object.h), bones
// and skeletons, and collision (collision/).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/resource_cache_manager.h"
#include "engine3d/model/collision/height_detection.h"
#include "engine3d/model/poly_material.h"
#include "engine3d/model/poly_mesh.h"
#include "engine3d/model/sqt.h"
#include "iface/graph.h"
#include "iface/surface.h"

namespace murlengine {

class CCombineSurfaceList;
class CGameTextureManager;
class CPOLData;

// The most distinct bone indices one mesh may use (one bone palette).
inline constexpr int32_t kPolyBoneLimit = 112;
// Texture atlases are stored from this material key on; model material indices stay below it.
inline constexpr int32_t kPolyFirstAtlasKey = 1000;

struct CPolyBone {
  std::string m_name;
  int32_t m_parent = -1;  // index into the bones, -1 for a root
  CSQT m_pose;
};

struct CPolyVertexRecord {
  float m_position[3] = {0.0f, 0.0f, 0.0f};
  std::vector<int32_t> m_bones;  // at most 4, in weight order; -1 where the bone id matched nothing
  std::vector<float> m_weights;  // as many as bones
};

// Two face corners share a record exactly when all six values are equal (floats with ==, so
// -0.0 matches 0.0 and a NaN matches nothing). Counted as the model's normals.
struct CPolyCornerRecord {
  float m_normal[3] = {0.0f, 0.0f, 0.0f};
  int32_t m_vertex = 0;  // into the vertex records
  int32_t m_object = 0;  // the model file's object
  int32_t m_subMaterial = 0;
};

// Counted under its own lock; cached under its name (the cache key). Made only through the
// creation table, and every operation the core calls is virtual so that tests can fake it.
class CPolyData : public CCachedResource {
 public:
  CPolyData(std::string name, CGameTextureManager* textures, CResourceCacheBase* cache);

  // Clears, reads the model (materials with their textures, bones, meshes), computes tangents
  // when a material has a normal map, applies the properties (a fault there is reported and never
  // fails the load), packs texture atlases, sorts the meshes and merges them when asked. False on
  // a damaged model, a texture that cannot be loaded, a bad vertex or coordinate index, material
  // keys that reach the atlas keys, or an atlas picture or texture that cannot be made.
  virtual bool Load(const void* model, size_t modelSize, const void* properties,
                    size_t propertiesSize, const std::string& polPath, ISurfaceFactory* factory,
                    IGraph* graph, bool mergeMeshes);
  void Clear();

  bool GetBoneName(int32_t n, std::string& name) const;
  bool GetBoneParent(int32_t n, int32_t& parent) const;
  // The first bone named with "(Root)"; else among the roots (parent -1): none gives 0, one gives
  // it, several the first named with "Root" or else the first.
  int32_t FindRootBone() const;
  // Least and greatest coordinates over the vertex records; false (outputs untouched) without.
  bool GetBoundingBox(float& minX, float& minY, float& minZ, float& maxX, float& maxY,
                      float& maxZ) const;
  bool HasCollisionMesh() const;
  // All meshes for an empty text; else those named exactly the text, or containing it (partial).
  std::vector<CPolyMesh*> SelectMeshes(const std::string& text, bool partial) const;
  std::string GetInfoText() const;
  // Applies a property text to the meshes; false when it stopped (reported for a parse fault or
  // an unknown key, silent for a value of the wrong form). Keys applied before a stop stay.
  bool ApplyProperties(const void* text, size_t length);

  const std::string& GetName() const { return GetCacheName(); }
  const std::string& GetPolPath() const { return m_polPath; }
  const std::vector<CPolyBone>& GetBones() const { return m_bones; }
  const std::vector<std::unique_ptr<CPolyMesh>>& GetMeshes() const { return m_meshes; }
  const std::vector<CPolyVertexRecord>& GetVertices() const { return m_vertices; }
  const std::vector<CPolyCornerRecord>& GetCorners() const { return m_corners; }
  const std::vector<std::array<float, 3>>& GetTangents() const { return m_tangents; }
  const CPolyMaterialList& GetMaterials() const { return m_materials; }
  CPolyMaterialList& GetMaterials() { return m_materials; }
  int32_t GetFaceCount() const { return m_faceCount; }
  // The ground-height grid (built while loading when a mesh asks for it); the scene's height
  // picks run against it.
  virtual const CHeightDetection* GetHeightDetection() const { return &m_heightDetection; }

 protected:
  ~CPolyData() override;

 private:
  struct Builder;

  bool LoadPOL(const void* model, size_t modelSize);
  bool CreateMaterials(const CPOLData& pol);
  void CreateBones(const CPOLData& pol);
  bool BuildMeshes(const CPOLData& pol);
  bool BuildGroupMeshes(const std::string& name, int32_t material, int32_t subMaterial,
                        bool hasSecondSet, bool hasThirdSet, std::vector<CPolyFace>& faces);
  bool CheckVertex(const CPolyVertex& corner, const std::string& objectName) const;
  int32_t CountFaces() const;
  void ComputeTangents();
  /* ===== atlases and merging (poly_data_atlas.cpp) ===== */
  // Packs the colour pictures of suitable meshes into 1024 × 1024 atlases (an atlas of one
  // picture is dropped), gives each atlas a material under 1000 + n, moves those meshes onto it
  // with their coordinates placed in the atlas, and deletes the materials no mesh reaches any
  // more. False only when an atlas picture or its texture cannot be made.
  bool CombineTextures(ISurfaceFactory* factory, IGraph* graph);
  bool CreateAtlasMaterials(const CCombineSurfaceList& list, ISurfaceFactory* factory,
                            IGraph* graph);
  void RemoveMaterial(const CPolyMaterial* material);
  // Each mesh absorbs every later one it can combine with (against its grown bone list); the
  // order of the rest is kept.
  void CombineMeshes();

  CGameTextureManager* m_textures;
  CPolyMaterialList m_materials;
  std::vector<CPolyBone> m_bones;
  std::vector<std::unique_ptr<CPolyMesh>> m_meshes;
  std::vector<CPolyVertexRecord> m_vertices;
  std::vector<CPolyCornerRecord> m_corners;
  std::vector<std::array<float, 3>> m_tangents;
  std::string m_polPath;
  int32_t m_faceCount = 0;
  CHeightDetection m_heightDetection;
};

}  // namespace murlengine
