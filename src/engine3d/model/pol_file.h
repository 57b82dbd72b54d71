// POL model files: one static or skinned model as materials, triangle-mesh objects and bones,
// read from a file image into plain checked records, which the polygon data converts and drops.
//
// All numbers little-endian; int32, int16 (widened with its sign), float (IEEE 32-bit); string =
// bytes ended by NUL. Lengths are scaled by kPOLScale while reading.
//
//   header     "POL", uint32 version 0..5
//   materials  version <= 3: int32 count, per material: name, texture list, int32 child count,
//                and when it is above 0 that many (name, texture list); flag = child count != 0
//              version >= 4: int32 count, then material records:
//                name, int32 flag (nonzero = true), texture list, int32 child count, children
//   textures   int32 count, per texture: name, int32 slot, from version 3 two floats
//   objects    int32 count, per entry int32 marker: 0 = object record follows, -1 = empty entry;
//              before version 2 every record is followed by a discarded block:
//                int32 1, int32 count, per entry int32 0 and an object record
//   object     name, int32 material index, int32 vertex count,
//                per vertex: 3 floats, weight count (int32 before version 2, int16 from 2),
//                per weight: bone id (as the count), float weight
//              int32 n1 + n1 (u, v); from version 1 int32 n2 + n2 (u, v);
//              from version 3 int32 n3 + n3 (u, v);
//              int32 colour count + per colour 3 floats (before version 2) or uint32 ARGB;
//              from version 2 int32 alpha count + bytes; from version 3 int32 nb + corner bytes;
//              int32 face count + face records
//   face       3 x int32 vertex, 3 x int32 first-set coordinate,
//              3 x int32 second-set (when n2 >= 1), 3 x int32 third-set (when n3 >= 1),
//              3 x int32 colour, 3 x int32 alpha (when na >= 1), 3 x int32 corner byte (when
//              nb >= 1), 3 x 3 floats normal, int32 sub-material
//   bones      int32 count, per bone: name, int32 id, int32 parent id, 3 floats position,
//              4 floats rotation stored w, x, y, z
//
// Material, child, object and discarded-block counts with the top bit set read as 0; every other
// negative count fails the load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fileimage {
class CFileImageAnalyser;
}

namespace murlengine {

inline constexpr float kPOLScale = 0.0254f;
// Material trees nested deeper than this fail the load.
inline constexpr int kPOLMaxMaterialDepth = 64;

struct CPOLTexture {
  std::string name;  // relative to the model's folder
  int32_t slot = -1;
  float values[2] = {0.0f, 0.0f};  // both 1.0 in files before version 3
};

struct CPOLMaterial {
  std::string name;
  bool flag = false;
  std::vector<CPOLTexture> textures;
  std::vector<CPOLMaterial> children;
};

struct CPOLBoneWeight {
  int32_t boneId = 0;
  int32_t boneIndex = -1;  // set once the whole file is read; -1 when no bone has the id
  float weight = 0.0f;
};

struct CPOLVertex {
  float position[3] = {0.0f, 0.0f, 0.0f};  // scaled
  std::vector<CPOLBoneWeight> weights;
};

struct CPOLTexCoord {
  float u = 0.0f;
  float v = 0.0f;
};

struct CPOLCorner {
  int32_t vertex = 0;
  int32_t coord[3] = {0, 0, 0};   // first-, second- and third-set indices into the whole table
  uint32_t colour = 0xFFFFFFFFu;  // ARGB
  uint8_t cornerByte = 0;
  float normal[3] = {0.0f, 0.0f, 0.0f};
};

struct CPOLFace {
  CPOLCorner corners[3];
  int32_t subMaterial = 0;
  float lowestY = 0.0f;  // the least scaled y of the three vertices
};

struct CPOLObject {
  std::string name;
  int32_t materialIndex = -1;
  std::vector<CPOLVertex> vertices;
  std::vector<CPOLTexCoord> coords;  // first set, then second, then third
  bool hasSecondSet = false;
  bool hasThirdSet = false;
  std::vector<CPOLFace> faces;  // ascending lowest y
};

// A bone's pose: rotation held x, y, z, w and the scaled translation.
struct CPOLBonePose {
  float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float translation[3] = {0.0f, 0.0f, 0.0f};
};

struct CPOLBone {
  std::string name;
  int32_t id = 0;
  int32_t parentId = 0;  // an id no bone has makes the bone a root
  CPOLBonePose pose;
};

class CPOLData {
 public:
  virtual ~CPOLData() = default;

  // Reads the whole image once, on a fresh object; false on any damage (the one message is the
  // vertex without weight in a boned model).
  bool Load(const void* bytes, size_t length);

  // The position and, appended in weight order, the bone indices and weights.
  bool GetVertex(size_t object, size_t vertex, float& x, float& y, float& z,
                 std::vector<int32_t>& boneIndices, std::vector<float>& weights) const;
  // Every field of the face with its corners in reverse order (2, 1, 0).
  bool GetFace(size_t object, size_t face, CPOLFace& out) const;
  // The position of the first bone with the id, or -1.
  int32_t FindBoneIndex(int32_t id) const;

  float GetScale() const { return m_scale; }
  uint32_t GetVersion() const { return m_version; }
  const std::vector<CPOLMaterial>& GetMaterials() const { return m_materials; }
  const std::vector<CPOLObject>& GetObjects() const { return m_objects; }
  const std::vector<CPOLBone>& GetBones() const { return m_bones; }

 private:
  bool ReadMaterialList(fileimage::CFileImageAnalyser& in);
  bool ReadMaterialRecord(fileimage::CFileImageAnalyser& in, CPOLMaterial& out, int depth);
  bool ReadTextures(fileimage::CFileImageAnalyser& in, std::vector<CPOLTexture>& out);
  bool ReadObjectList(fileimage::CFileImageAnalyser& in);
  bool ReadDiscardedBlock(fileimage::CFileImageAnalyser& in);
  bool ReadObject(fileimage::CFileImageAnalyser& in, CPOLObject& out);
  bool ReadVertices(fileimage::CFileImageAnalyser& in, CPOLObject& out);
  bool ReadCoords(fileimage::CFileImageAnalyser& in, CPOLObject& out, int32_t& count);
  bool ReadFaces(fileimage::CFileImageAnalyser& in, CPOLObject& out, const std::vector<uint32_t>&,
                 const std::vector<uint8_t>& alphas, const std::vector<uint8_t>& cornerBytes,
                 int32_t n2, int32_t n3);
  bool ReadBones(fileimage::CFileImageAnalyser& in);
  // Fills the id table that FindBoneIndex searches, so that a model's links take n log n.
  void IndexBoneIds();
  bool LinkWeights();

  float m_scale = kPOLScale;
  uint32_t m_version = 0;
  std::vector<CPOLMaterial> m_materials;
  std::vector<CPOLObject> m_objects;
  std::vector<CPOLBone> m_bones;
  std::vector<std::pair<int32_t, int32_t>> m_boneIds;  // (id, position), ascending
};

}  // namespace murlengine
