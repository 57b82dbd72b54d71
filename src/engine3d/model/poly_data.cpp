// Model data: the load steps from the model file's records to materials, bones, vertex and
// corner records and meshes, and the queries the drawables and the skeleton ask.
#include "engine3d/model/poly_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/pol_file.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace murlengine {

namespace {

/* Corner welding. A record joins an earlier one exactly when all six values are equal with ==;
   the hash therefore treats -0.0 as 0.0, and a NaN, equal to nothing, always makes a new record.
   The table (open addressing over record indices) holds one record of each value, the first, so
   the records and their order are those of a linear search over all records made so far. */
size_t FloatBits(float value) {
  // Catches -0.0, whose bits differ from those of 0.0 although the two compare equal. Equal
  // records must hash alike, or the weld would miss a match.
  if (value == 0.0f) return 0;
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Mixes exactly the fields that SameCorner compares. Coordinates and colours are in neither, as
// they live in the face corners; corners that differ only in those share a record.
size_t HashCorner(const CPolyCornerRecord& r) {
  uint64_t h = FloatBits(r.m_normal[0]);
  for (uint64_t part : {uint64_t(FloatBits(r.m_normal[1])), uint64_t(FloatBits(r.m_normal[2])),
                        uint64_t(uint32_t(r.m_vertex)), uint64_t(uint32_t(r.m_object)),
                        uint64_t(uint32_t(r.m_subMaterial))})
    h = (h ^ part) * 0x9E3779B97F4A7C15ull;
  // The table masks the low bits, while a product's low bits depend only on the low bits of its
  // factors, and those are zero for floats such as 1.0 or 0.5. Folding the high half down lets the
  // other bits choose the slot too.
  return size_t(h ^ (h >> 32));
}

bool SameCorner(const CPolyCornerRecord& a, const CPolyCornerRecord& b) {
  return a.m_normal[0] == b.m_normal[0] && a.m_normal[1] == b.m_normal[1] &&
         a.m_normal[2] == b.m_normal[2] && a.m_vertex == b.m_vertex && a.m_object == b.m_object &&
         a.m_subMaterial == b.m_subMaterial;
}

// The part before the last backslash, without it: "data\\a.pol" gives "data". A path with no
// backslash gives an empty folder; a forward slash does not count as a separator.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Converts the tree recursively and keeps the children in file order. The depth limit of the POL
// reader bounds the recursion. Textures with an empty name are left out, so texture positions can
// shift against the file.
std::unique_ptr<CPolyMaterial> ConvertMaterial(const CPOLMaterial& from) {
  std::vector<CPolyTexture> textures;
  for (const CPOLTexture& texture : from.textures)
    if (!texture.name.empty()) textures.emplace_back(texture);
  auto material = std::make_unique<CPolyMaterial>(from.name, from.flag, std::move(textures));
  for (const CPOLMaterial& child : from.children)
    material->GetChildren().push_back(ConvertMaterial(child));
  return material;
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

// The state of one load's mesh building: the weld table over all corner records (-1: empty).
struct CPolyData::Builder {
  std::vector<int32_t> slots;

  // Returns the index of the equal record, adding the record first if there is none. Probing goes
  // slot by slot from the hash and stops at the first match or empty slot.
  int32_t Weld(std::vector<CPolyCornerRecord>& corners, const CPolyCornerRecord& record) {
    // Keeps the table at most half full, so the probe below finds an empty slot and ends. The
    // first call has no slots and grows to 1024; the next growth comes when 512 records exist.
    if ((corners.size() + 1) * 2 > slots.size()) Grow(corners);
    const size_t mask = slots.size() - 1;
    for (size_t i = HashCorner(record) & mask;; i = (i + 1) & mask) {
      const int32_t slot = slots[i];
      if (slot >= 0 && SameCorner(corners[size_t(slot)], record)) return slot;
      if (slot < 0) {
        // The size before the push is the index the new record is about to get.
        slots[i] = int32_t(corners.size());
        corners.push_back(record);
        return slots[i];
      }
    }
  }

  // Rehashes every record into a table twice as large. Records themselves do not move, so indices
  // already handed out stay valid. No comparison is needed, because the weld has put only
  // differing records in the list. Sizes are 1024 times a power of two, which the mask relies on.
  void Grow(const std::vector<CPolyCornerRecord>& corners) {
    slots.assign(std::max<size_t>(1024, slots.size() * 2), -1);
    const size_t mask = slots.size() - 1;
    for (size_t n = 0; n < corners.size(); ++n) {
      size_t i = HashCorner(corners[n]) & mask;
      while (slots[i] >= 0) i = (i + 1) & mask;
      slots[i] = int32_t(n);
    }
  }
};

CPolyData::CPolyData(std::string name, CGameTextureManager* textures, CResourceCacheBase* cache)
    : CCachedResource(std::move(name), cache), m_textures(textures) {}

CPolyData::~CPolyData() = default;

// Meshes, vertices and corner records are dropped together, since the faces hold indices into the
// other two.
void CPolyData::Clear() {
  m_meshes.clear();
  m_bones.clear();
  m_vertices.clear();
  m_corners.clear();
  m_tangents.clear();
  m_materials.Clear();
  m_polPath.clear();
  m_faceCount = 0;
  m_heightDetection.Clear();
}

// Runs the steps in a fixed order: the later ones work on the meshes that LoadPOL has built, and
// the first failing step ends the load.
bool CPolyData::Load(const void* model, size_t modelSize, const void* properties,
                     size_t propertiesSize, const std::string& polPath, ISurfaceFactory* factory,
                     IGraph* graph, bool mergeMeshes) {
  Clear();
  m_polPath = polPath;
  if (!LoadPOL(model, modelSize)) return false;
  if (m_materials.HasNormalMap()) ComputeTangents();
  if (properties && propertiesSize > 0) ApplyProperties(properties, propertiesSize);
  if (!CombineTextures(factory, graph)) return false;
  // Brings meshes of the same material, sub-material, alpha and sprite state next to each other.
  // Within one material and sub-material false sorts before true, so meshes without alpha come
  // first. Meshes equal in all four keep their relative order.
  std::stable_sort(m_meshes.begin(), m_meshes.end(), [](const auto& a, const auto& b) {
    return std::tie(a->m_material, a->m_subMaterial, a->m_alpha, a->m_sprite) <
           std::tie(b->m_material, b->m_subMaterial, b->m_alpha, b->m_sprite);
  });
  if (mergeMeshes) CombineMeshes();
  // Comes after sorting and merging, when the mesh list is final. One flagged mesh is enough; the
  // build runs once for the whole model and its result becomes the result of the load.
  for (const auto& mesh : m_meshes)
    if (mesh->m_heightDetection) return m_heightDetection.Build(this);
  return true;
}

// The parsed file lives only for this call; what is needed later is copied out. Materials come
// before the meshes, because BuildMeshes looks them up to group faces and to tell sprites.
bool CPolyData::LoadPOL(const void* model, size_t modelSize) {
  if (!model || modelSize == 0) return false;
  auto pol = std::make_unique<CPOLData>();
  if (!pol->Load(model, modelSize)) return false;
  if (!CreateMaterials(*pol)) return false;
  CreateBones(*pol);
  if (!BuildMeshes(*pol)) return false;
  m_faceCount = CountFaces();
  return true;
}

/* ===== materials and bones ===== */

bool CPolyData::CreateMaterials(const CPOLData& pol) {
  // Keys from kPolyFirstAtlasKey on belong to the atlases.
  if (pol.GetMaterials().size() >= size_t(kPolyFirstAtlasKey)) return false;
  const std::string folder = FolderOf(m_polPath);
  for (size_t i = 0; i < pol.GetMaterials().size(); ++i) {
    std::unique_ptr<CPolyMaterial> material = ConvertMaterial(pol.GetMaterials()[i]);
    if (!material->LoadTextures(folder, m_textures)) return false;
    // The key is the material's position in the file, which is the number the objects'
    // materialIndex refers to.
    m_materials.Store(int32_t(i), std::move(material));
  }
  return true;
}

// Bones keep their file order, so the bone indices stored in the vertices are valid as positions
// in m_bones.
void CPolyData::CreateBones(const CPOLData& pol) {
  m_bones.reserve(pol.GetBones().size());
  for (const CPOLBone& from : pol.GetBones()) {
    CPolyBone bone;
    bone.m_name = from.name;
    // Turns the parent's id into a position. An id that no bone has gives -1, which marks a root
    // for FindRootBone.
    bone.m_parent = pol.FindBoneIndex(from.parentId);
    const float* r = from.pose.rotation;
    const float* t = from.pose.translation;
    bone.m_pose = CSQT({r[0], r[1], r[2], r[3]}, {t[0], t[1], t[2]});
    m_bones.push_back(std::move(bone));
  }
}

/* ===== meshes ===== */

bool CPolyData::CheckVertex(const CPolyVertex& corner, const std::string& objectName) const {
  // Also refuses the -1 that BuildMeshes stores for an index that does not fit an int32.
  if (corner.m_vertex >= 0 && size_t(corner.m_vertex) < m_vertices.size()) return true;
  return ReportError(platform::Sys("オブジェクト名【 %s 】\n頂点インデックスが無効です"),
                     objectName.c_str());
}

bool CPolyData::BuildMeshes(const CPOLData& pol) {
  m_meshes.clear();
  const auto& objects = pol.GetObjects();
  // Sorts positions instead of the objects: the parsed data is const, and GetVertex, GetFace and
  // the corner records need the object's own number. Objects of the same material keep their file
  // order.
  std::vector<size_t> order(objects.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return objects[a].materialIndex < objects[b].materialIndex;
  });
  Builder builder;
  for (size_t o : order) {
    const CPOLObject& object = objects[o];
    if (object.materialIndex >= kPolyFirstAtlasKey) return false;
    const CPolyMaterial* material = m_materials.Get(object.materialIndex);
    // Sub-material numbers count only for a material with children. Otherwise, or when no material
    // is found, all faces go to group 0.
    const bool multi = material && !material->GetChildren().empty();
    const bool both = Contains(object.name, "(both)");
    // All objects share one vertex array. If 100 vertices are already there, this object's vertex
    // 5 becomes 105. The sum is kept in 64 bits and range-checked before it is narrowed.
    const int64_t base = int64_t(m_vertices.size());
    m_vertices.reserve(m_vertices.size() + object.vertices.size());
    for (size_t v = 0; v < object.vertices.size(); ++v) {
      CPolyVertexRecord record;
      float* p = record.m_position;
      // GetVertex appends, so each vertex needs its own fresh record.
      pol.GetVertex(o, v, p[0], p[1], p[2], record.m_bones, record.m_weights);
      m_vertices.push_back(std::move(record));
    }
    // Faces are large records: each group is sized once, from its count in the file.
    std::map<int32_t, std::vector<CPolyFace>> groups;
    std::map<int32_t, size_t> counts;
    for (const CPOLFace& face : object.faces) ++counts[multi ? face.subMaterial : 0];
    // Also creates the groups, so an object without faces has none and yields no mesh, though its
    // vertices are still stored. The size is doubled for "(both)", where every face gets a back.
    for (const auto& [sub, count] : counts) groups[sub].reserve(both ? 2 * count : count);
    for (size_t f = 0; f < object.faces.size(); ++f) {
      CPOLFace from;
      pol.GetFace(o, f, from);
      const int32_t sub = multi ? from.subMaterial : 0;
      CPolyFace face;
      for (int k = 0; k < 3; ++k) {
        const CPOLCorner& c = from.corners[k];
        const int64_t vertex = base + c.vertex;
        CPolyVertex& corner = face.m_corners[k];
        corner.m_vertex = vertex >= 0 && vertex <= INT32_MAX ? int32_t(vertex) : -1;
        // Object and sub-material are part of the record, so corners of different objects or
        // groups do not share one even if their normals agree.
        corner.m_corner = builder.Weld(
            m_corners, {{c.normal[0], c.normal[1], c.normal[2]}, corner.m_vertex, int32_t(o), sub});
      }
      for (CPolyVertex& corner : face.m_corners) {
        if (!CheckVertex(corner, object.name)) return false;
        const auto& bones = m_vertices[size_t(corner.m_vertex)].m_bones;
        for (size_t b = 0; b < 4 && b < bones.size(); ++b) corner.m_bones[b] = bones[b];
      }
      for (int k = 0; k < 3; ++k) {
        const CPOLCorner& c = from.corners[k];
        for (int set = 0; set < 3; ++set) {
          const int32_t index = c.coord[set];
          // Checks all three sets, including those the file lacks. Their index is the default 0,
          // so they take the table's first entry, and an object with faces but no coordinates
          // fails here.
          if (index < 0 || size_t(index) >= object.coords.size()) return false;
          face.m_corners[k].m_uv[set][0] = object.coords[size_t(index)].u;
          // Shifts v by one whole unit: a stored -0.25 becomes 0.75.
          face.m_corners[k].m_uv[set][1] = object.coords[size_t(index)].v + 1.0f;
        }
        face.m_corners[k].m_colour = c.colour;
        face.m_corners[k].m_cornerByte = c.cornerByte;
      }
      std::vector<CPolyFace>& group = groups[sub];
      group.push_back(face);
      if (!both) continue;
      // The back of a two-sided face: corners 0, 2, 1 with their normals negated.
      CPolyFace back;
      static constexpr int kBackOrder[3] = {0, 2, 1};
      for (int k = 0; k < 3; ++k) {
        const int m = kBackOrder[k];
        const float* n = from.corners[m].normal;
        // Copies vertex, bones, coordinates and colour from the front. Only the corner record
        // differs, as it carries the negated normal, so it is welded anew.
        back.m_corners[k] = face.m_corners[m];
        back.m_corners[k].m_corner = builder.Weld(
            m_corners, {{-n[0], -n[1], -n[2]}, face.m_corners[m].m_vertex, int32_t(o), sub});
      }
      // ComputeTangents skips faces with this mark.
      back.m_backFace = 1;
      group.push_back(back);
    }
    // The map yields ascending sub-material numbers, so the meshes of an object appear in that
    // order. The call may empty the list it is given, which is not used again.
    for (auto& [sub, faces] : groups)
      if (!BuildGroupMeshes(object.name, object.materialIndex, sub, object.hasSecondSet,
                            object.hasThirdSet, faces))
        return false;
  }
  return true;
}

bool CPolyData::BuildGroupMeshes(const std::string& name, int32_t material, int32_t subMaterial,
                                 bool hasSecondSet, bool hasThirdSet,
                                 std::vector<CPolyFace>& faces) {
  // Where each mesh ends: a face that would take the set past the limit starts the next mesh.
  // A weight whose bone matched nothing (-1) names no palette entry, so it is not counted.
  std::vector<size_t> ends;
  std::set<int32_t> bones;
  size_t first = 0;
  // f moves on only when a face is accepted. When one does not fit, the set is emptied and the
  // same face is tried again as the first of the next mesh. Faces are not reordered, so each mesh
  // keeps the ascending lowest y of the file data.
  for (size_t f = 0; f < faces.size();) {
    std::vector<int32_t> added;
    for (const CPolyVertex& corner : faces[f].m_corners) {
      if (!CheckVertex(corner, name)) return false;
      for (int32_t bone : m_vertices[size_t(corner.m_vertex)].m_bones)
        if (bone >= 0 && !bones.count(bone) &&
            std::find(added.begin(), added.end(), bone) == added.end())
          added.push_back(bone);
    }
    // A face always fits an empty mesh (at most 12 bones), so the loop moves on.
    if (bones.size() + added.size() <= size_t(kPolyBoneLimit) || f == first) {
      bones.insert(added.begin(), added.end());
      ++f;
      continue;
    }
    ends.push_back(f);
    first = f;
    bones.clear();
  }
  // The last mesh ends with the list. Ends of 40 and 100 give faces 0 to 39 and 40 to 99.
  ends.push_back(faces.size());

  const CPolyMaterial* found = m_materials.Find(material, subMaterial);
  const bool sprite = found && found->IsSprite();
  first = 0;
  for (size_t last : ends) {
    auto mesh =
        std::make_unique<CPolyMesh>(material, subMaterial, hasSecondSet, hasThirdSet, sprite);
    mesh->SetName(name);
    // Faces are large records: a group that makes one mesh hands its list over whole.
    if (ends.size() == 1)
      mesh->m_faces.swap(faces);
    else
      mesh->m_faces.assign(faces.begin() + ptrdiff_t(first), faces.begin() + ptrdiff_t(last));
    // Called once the mesh has its faces.
    mesh->CollectUsedBones();
    m_meshes.push_back(std::move(mesh));
    first = last;
  }
  return true;
}

// Backs of two-sided faces count as faces of their own. The sum is kept in 64 bits and capped at
// INT32_MAX.
int32_t CPolyData::CountFaces() const {
  int64_t count = 0;
  for (const auto& mesh : m_meshes) count += int64_t(mesh->m_faces.size());
  return count > INT32_MAX ? INT32_MAX : int32_t(count);
}

// Adds up a unit tangent per front face at its three vertices and normalises the sums, so each
// face weighs the same whatever its size. Vertex indices are used unchecked here because
// BuildMeshes has refused the invalid ones.
void CPolyData::ComputeTangents() {
  m_tangents.assign(m_vertices.size(), {0.0f, 0.0f, 0.0f});
  auto normalise = [](std::array<float, 3>& t) {
    const float length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    if (length > 0.0f)
      for (float& c : t) c /= length;
  };
  for (const auto& mesh : m_meshes)
    for (const CPolyFace& face : mesh->m_faces) {
      // A back face swaps corners 1 and 2, which negates the formula below. Its tangent would
      // cancel the front's at all three vertices.
      if (face.m_backFace) continue;
      const float* a = m_vertices[size_t(face.m_corners[0].m_vertex)].m_position;
      const float* b = m_vertices[size_t(face.m_corners[1].m_vertex)].m_position;
      const float* c = m_vertices[size_t(face.m_corners[2].m_vertex)].m_position;
      const float va = face.m_corners[0].m_uv[0][1];
      const float vb = face.m_corners[1].m_uv[0][1];
      const float vc = face.m_corners[2].m_uv[0][1];
      std::array<float, 3> t;
      // Weights the two edges so that the change in v cancels, leaving the direction along which v
      // is constant. With edges (1,0,0) and (0,1,0) and v of 0, 0, 1 the result is (1,0,0). The 1
      // added to every v drops out of the differences.
      for (int i = 0; i < 3; ++i) t[i] = (b[i] - a[i]) * (vc - va) - (c[i] - a[i]) * (vb - va);
      // A triangle without area, or with the same v at all corners, gives no direction, so the x
      // axis stands in.
      if (t[0] == 0.0f && t[1] == 0.0f && t[2] == 0.0f)
        t = {1.0f, 0.0f, 0.0f};
      else
        normalise(t);
      for (const CPolyVertex& corner : face.m_corners)
        for (int i = 0; i < 3; ++i) m_tangents[size_t(corner.m_vertex)][i] += t[i];
    }
  for (auto& t : m_tangents) {
    normalise(t);
    // After normalising, the squared length is about 1, or 0 when no face used the vertex or its
    // tangents cancelled out. The threshold only separates these cases, and the second gets the x
    // axis.
    if (t[0] * t[0] + t[1] * t[1] + t[2] * t[2] < 0.25f) t = {1.0f, 0.0f, 0.0f};
  }
}

/* ===== queries ===== */

bool CPolyData::GetBoneName(int32_t n, std::string& name) const {
  if (n < 0 || size_t(n) >= m_bones.size()) return false;
  name = m_bones[size_t(n)].m_name;
  return true;
}

// A parent of -1 together with true means the bone is a root; false means n is out of range and
// leaves parent untouched.
bool CPolyData::GetBoneParent(int32_t n, int32_t& parent) const {
  if (n < 0 || size_t(n) >= m_bones.size()) return false;
  parent = m_bones[size_t(n)].m_parent;
  return true;
}

// Tries in turn: the first bone named with "(Root)", whatever its parent; the first parentless
// bone with "Root" in its name; the first parentless bone; and last 0. Parentless "Base" at 0 and
// "Root1" at 1 give 1. The result is 0 for an empty skeleton too, so it does not prove that a bone
// exists.
int32_t CPolyData::FindRootBone() const {
  for (size_t i = 0; i < m_bones.size(); ++i)
    if (Contains(m_bones[i].m_name, "(Root)")) return int32_t(i);
  int32_t first = -1;
  for (size_t i = 0; i < m_bones.size(); ++i) {
    if (m_bones[i].m_parent != -1) continue;
    if (Contains(m_bones[i].m_name, "Root")) return int32_t(i);
    if (first < 0) first = int32_t(i);
  }
  return first < 0 ? 0 : first;
}

bool CPolyData::GetBoundingBox(float& minX, float& minY, float& minZ, float& maxX, float& maxY,
                               float& maxZ) const {
  if (m_vertices.empty()) return false;
  float lo[3], hi[3];
  // Starting from the first vertex instead of zero keeps the origin out of the box unless the
  // model reaches it.
  for (int i = 0; i < 3; ++i) lo[i] = hi[i] = m_vertices[0].m_position[i];
  for (const CPolyVertexRecord& v : m_vertices)
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], v.m_position[i]);
      hi[i] = std::max(hi[i], v.m_position[i]);
    }
  minX = lo[0], minY = lo[1], minZ = lo[2];
  maxX = hi[0], maxY = hi[1], maxZ = hi[2];
  return true;
}

bool CPolyData::HasCollisionMesh() const {
  for (const auto& mesh : m_meshes)
    if (mesh->m_collision) return true;
  return false;
}

// Empty text selects every mesh in either mode. The pointers refer to meshes that m_meshes still
// owns, so they must not be deleted or used after Clear.
std::vector<CPolyMesh*> CPolyData::SelectMeshes(const std::string& text, bool partial) const {
  std::vector<CPolyMesh*> out;
  for (const auto& mesh : m_meshes)
    if (text.empty() || (partial ? Contains(mesh->m_name, text.c_str()) : mesh->m_name == text))
      out.push_back(mesh.get());
  return out;
}

std::string CPolyData::GetInfoText() const {
  std::string text = FormatString(platform::Sys("頂点数 = %d\n"), int(m_vertices.size()));
  // Prints the number of welded corner records, so a normal used at two vertices counts twice.
  text += FormatString(platform::Sys("法線数 = %d\n"), int(m_corners.size()));
  text += FormatString(platform::Sys("ボーン数 = %d\n"), int(m_bones.size()));
  text += "\n";
  // Counts the meshes after any splitting or merging, not the objects in the file.
  text += FormatString(platform::Sys("オブジェクト数 = %d\n"), int(m_meshes.size()));
  const char* line = platform::Sys(
      " \"%s\" 統合(%d)\n    Mat(%2d, %2d), Alpha(%d), Sprite(%d), UVWrap(%d), 使用ボーン数 = "
      "%3d, ポリゴン数 = %4d\n");
  for (size_t i = 0; i < m_meshes.size(); ++i) {
    const CPolyMesh& mesh = *m_meshes[i];
    text += FormatString("[%3d]", int(i));
    // The arguments must follow the order of the format above: the name, then eight integers.
    // Flags are turned into 0 or 1, and sizes are cast to int for %d.
    text += FormatString(line, mesh.m_name.c_str(), mesh.m_mergeCount, mesh.m_material,
                         mesh.m_subMaterial, mesh.m_alpha ? 1 : 0, mesh.m_sprite ? 1 : 0,
                         mesh.HasTexCoordOutsideUnit() ? 1 : 0, int(mesh.m_usedBones.size()),
                         int(mesh.m_faces.size()));
  }
  return text;
}

}  // namespace murlengine
