/*
 * Parses a POL image front to back into checked records of materials, objects and bones. Load
 * takes the header first, because the stored version decides the layout the later readers expect;
 * the sections then follow in file order through one shared reader, whose position each step moves
 * on. Each count is held against the bytes left before memory is sized from it, and a failed read
 * ends the load with false. Bones come last in the image, so vertex weights are linked to them in
 * a final pass. The getters then answer from the stored records.
 */
#include "engine3d/model/pol_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine3d/core/error_queue.h"
#include "platform/codepage.h"
#include "platform/file_image.h"

namespace murlengine {

namespace {

using fileimage::CFileImageAnalyser;

// Smallest records, for checking a count against the bytes left before anything is reserved.
constexpr int64_t kMinStringBytes = 1;
constexpr int64_t kCoordBytes = 8;
// The least a bone can take: 1 + 4 + 4 + 12 + 16 = 37 bytes, for the NUL of an empty name, two
// ids, the position and the rotation.
constexpr int64_t kBoneBytes = kMinStringBytes + 4 + 4 + 12 + 16;

// True when count records of at least recordBytes each can still follow.
bool Fits(const CFileImageAnalyser& in, int64_t count, int64_t recordBytes) {
  // The count arrives widened to 64 bits, so the product cannot overflow for an int32 count. With
  // 100 bytes left and 8-byte records, 12 records pass (96) and 13 fail (104).
  return count >= 0 && count * recordBytes <= int64_t(in.GetRemaining());
}

// Counts whose top bit set means "none".
int32_t TopBitAsZero(int32_t count) { return count < 0 ? 0 : count; }

bool ReadFloats(CFileImageAnalyser& in, float* out, int count) {
  for (int i = 0; i < count; ++i)
    if (!in.ReadFloat(out[i])) return false;
  return true;
}

// trunc(value x 255) as an int, defined for any float (the channel formula adds them unmasked).
uint32_t Channel(float value) {
  // 0.5 gives 127.5 and so 127; 1.0 gives 255. Nothing is clamped to 0..255: 2.0 gives 510, whose
  // ninth bit carries into the next channel when the caller adds the parts.
  const float product = value * 255.0f;
  // Written as a negated comparison so that NaN lands here too, and then yields 0. Casting NaN or
  // a value outside int32 to an int is undefined, hence both range tests before the cast.
  if (!(product > -2147483648.0f)) return product < 0.0f ? 0x80000000u : 0u;
  if (product >= 2147483648.0f) return 0x7FFFFFFFu;
  return uint32_t(int32_t(product));
}

// Little-endian fields from a range already checked to hold them.
int32_t TakeInt(const uint8_t*& p) {
  // Each byte is widened to uint32_t before its shift, so a top byte of 0x80 or more does not
  // shift into the sign of an int. Building the value bytewise also needs no alignment of p.
  uint32_t value =
      uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  p += 4;
  return int32_t(value);
}
float TakeFloat(const uint8_t*& p) {
  // Takes the four bytes as an integer first, which settles the byte order, then copies the bits
  // unchanged into the float.
  const uint32_t bits = uint32_t(TakeInt(p));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Exchange sort as the format's tools do it: the four largest first; then rescaled to sum 1
// unless they sum to 0.
void KeepFourWeights(std::vector<CPOLBoneWeight>& weights) {
  // Sorts in descending order. The caller passes more than four weights, so the resize below only
  // cuts. For 0.1, 0.3, 0.2, 0.2, 0.2 the 0.1 is dropped, the rest sum to 0.9, and the result is
  // about 0.333 and three times 0.222.
  for (size_t i = 0; i + 1 < weights.size(); ++i)
    for (size_t k = i + 1; k < weights.size(); ++k)
      if (weights[i].weight < weights[k].weight) std::swap(weights[i], weights[k]);
  weights.resize(4);
  float sum = 0.0f;
  for (const auto& w : weights) sum += w.weight;
  if (sum == 0.0f) return;
  const float factor = 1.0f / sum;
  for (auto& w : weights) w.weight *= factor;
}

}  // namespace

bool CPOLData::Load(const void* bytes, size_t length) {
  CFileImageAnalyser in(bytes, length);
  std::string tag;
  if (!in.ReadString(tag) || tag != "POL") return false;
  // Must be read before any section: the readers below branch on m_version.
  if (!in.ReadUInt(m_version) || m_version > 5) return false;
  if (!ReadMaterialList(in)) return false;
  if (!ReadObjectList(in)) return false;
  if (!ReadBones(in)) return false;
  // Needs both the objects and the id table that ReadBones builds, so it can only run last.
  return LinkWeights();
}

bool CPOLData::ReadTextures(CFileImageAnalyser& in, std::vector<CPOLTexture>& out) {
  int32_t count = 0;
  // 5 bytes at least before version 3 and 13 from then on, when two floats follow the slot.
  const int64_t recordBytes = kMinStringBytes + 4 + (m_version >= 3 ? 8 : 0);
  if (!in.ReadInt(count) || !Fits(in, count, recordBytes)) return false;
  out.resize(size_t(count));
  for (auto& texture : out) {
    if (!in.ReadString(texture.name) || !in.ReadInt(texture.slot)) return false;
    if (m_version >= 3) {
      if (!ReadFloats(in, texture.values, 2)) return false;
    } else {
      texture.values[0] = texture.values[1] = 1.0f;
    }
  }
  return true;
}

bool CPOLData::ReadMaterialRecord(CFileImageAnalyser& in, CPOLMaterial& out, int depth) {
  // The list passes depth 1 for its top materials and each level adds one. The limit bounds the
  // recursion, which a file could otherwise drive as deep as its bytes allow.
  if (depth > kPOLMaxMaterialDepth) return false;
  int32_t flag = 0;
  int32_t children = 0;
  if (!in.ReadString(out.name) || !in.ReadInt(flag) || !ReadTextures(in, out.textures) ||
      !in.ReadInt(children))
    return false;
  out.flag = flag != 0;
  children = TopBitAsZero(children);
  // 13 bytes is the least a child record takes: an empty name, the flag, the texture count and its
  // own child count.
  if (!Fits(in, children, kMinStringBytes + 12)) return false;
  out.children.resize(size_t(children));
  for (auto& child : out.children)
    if (!ReadMaterialRecord(in, child, depth + 1)) return false;
  return true;
}

bool CPOLData::ReadMaterialList(CFileImageAnalyser& in) {
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  count = TopBitAsZero(count);
  // From version 4 materials nest through ReadMaterialRecord. Older files have exactly two levels
  // and store no flag, so the code below reads them in place and derives the flag.
  if (m_version >= 4) {
    if (!Fits(in, count, kMinStringBytes + 12)) return false;
    m_materials.resize(size_t(count));
    for (auto& material : m_materials)
      if (!ReadMaterialRecord(in, material, 1)) return false;
    return true;
  }
  if (!Fits(in, count, kMinStringBytes + 8)) return false;
  m_materials.resize(size_t(count));
  for (auto& material : m_materials) {
    int32_t children = 0;
    if (!in.ReadString(material.name) || !ReadTextures(in, material.textures) ||
        !in.ReadInt(children))
      return false;
    // A negative child count still marks the material, though no child follows.
    material.flag = children != 0;
    children = TopBitAsZero(children);
    // Children in these versions hold only a name and a texture list, so 5 bytes is the minimum
    // and their own flag keeps its default.
    if (!Fits(in, children, kMinStringBytes + 4)) return false;
    material.children.resize(size_t(children));
    for (auto& child : material.children)
      if (!in.ReadString(child.name) || !ReadTextures(in, child.textures)) return false;
  }
  return true;
}

bool CPOLData::ReadObjectList(CFileImageAnalyser& in) {
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  count = TopBitAsZero(count);
  // An entry may be just its 4-byte marker, so that is all a count can be checked against here.
  if (!Fits(in, count, 4)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t marker = 0;
    if (!in.ReadInt(marker)) return false;
    // An empty entry adds nothing to m_objects, so positions there can be lower than positions in
    // the file. With markers 0, -1, 0 the third entry becomes object 1. No discarded block is read
    // for it either.
    if (marker == -1) continue;
    if (marker != 0) return false;
    CPOLObject object;
    if (!ReadObject(in, object)) return false;
    m_objects.push_back(std::move(object));
    // The block must be consumed although nothing keeps it, or the next marker would be read from
    // its middle.
    if (m_version <= 1 && !ReadDiscardedBlock(in)) return false;
  }
  return true;
}

// Object records have no stored length, so the only way past them is to parse each in full. Damage
// inside a dropped object therefore fails the load as well.
bool CPOLData::ReadDiscardedBlock(CFileImageAnalyser& in) {
  int32_t one = 0;
  int32_t count = 0;
  if (!in.ReadInt(one) || one != 1 || !in.ReadInt(count)) return false;
  count = TopBitAsZero(count);
  if (!Fits(in, count, 4)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t zero = 0;
    if (!in.ReadInt(zero) || zero != 0) return false;
    CPOLObject dropped;
    if (!ReadObject(in, dropped)) return false;
  }
  return true;
}

bool CPOLData::ReadVertices(CFileImageAnalyser& in, CPOLObject& out) {
  // Before version 2 both the weight count and the bone ids are int32, afterwards int16. One
  // switch serves both fields and the minimum sizes.
  const bool wide = m_version < 2;
  const int64_t fieldBytes = wide ? 4 : 2;
  int32_t count = 0;
  if (!in.ReadInt(count) || !Fits(in, count, 12 + fieldBytes)) return false;
  out.vertices.resize(size_t(count));
  for (auto& vertex : out.vertices) {
    if (!ReadFloats(in, vertex.position, 3)) return false;
    // Scaled at once, so everything derived later, such as a face's lowest y, is in scaled units.
    // A stored 100 becomes 2.54.
    for (float& p : vertex.position) p *= m_scale;
    int32_t weights = 0;
    if (wide) {
      if (!in.ReadInt(weights)) return false;
    } else {
      int16_t narrow = 0;
      if (!in.ReadShort(narrow)) return false;
      weights = narrow;
    }
    if (!Fits(in, weights, fieldBytes + 4)) return false;
    vertex.weights.resize(size_t(weights));
    float sum = 0.0f;
    for (auto& weight : vertex.weights) {
      if (wide) {
        if (!in.ReadInt(weight.boneId)) return false;
      } else {
        int16_t id = 0;
        if (!in.ReadShort(id)) return false;
        weight.boneId = id;
      }
      if (!in.ReadFloat(weight.weight)) return false;
      sum += weight.weight;
    }
    // Sums from 0.95 to 1.05 are left as stored. Weights 0.5 and 0.3 sum to 0.8 and become 0.625
    // and 0.375. A sum of 0 or less is left alone, which also avoids dividing by zero.
    if (!vertex.weights.empty() && (sum < 0.95f || sum > 1.05f) && sum > 0.0f)
      for (auto& weight : vertex.weights) weight.weight /= sum;
  }
  return true;
}

// Appends to the one table shared by all sets, and hands the set's own count back for ReadObject
// to tell which sets exist. If the first set has 10 entries, the second starts at index 10, and
// face indices count from the table's start.
bool CPOLData::ReadCoords(CFileImageAnalyser& in, CPOLObject& out, int32_t& count) {
  if (!in.ReadInt(count) || !Fits(in, count, kCoordBytes)) return false;
  const size_t first = out.coords.size();
  out.coords.resize(first + size_t(count));
  for (size_t i = first; i < out.coords.size(); ++i)
    if (!in.ReadFloat(out.coords[i].u) || !in.ReadFloat(out.coords[i].v)) return false;
  return true;
}

bool CPOLData::ReadObject(CFileImageAnalyser& in, CPOLObject& out) {
  if (!in.ReadString(out.name) || !in.ReadInt(out.materialIndex)) return false;
  if (!ReadVertices(in, out)) return false;
  int32_t n1 = 0;
  int32_t n2 = 0;
  int32_t n3 = 0;
  if (!ReadCoords(in, out, n1)) return false;
  if (m_version >= 1 && !ReadCoords(in, out, n2)) return false;
  if (m_version >= 3 && !ReadCoords(in, out, n3)) return false;

  int32_t colourCount = 0;
  const bool floatColours = m_version < 2;
  if (!in.ReadInt(colourCount) || !Fits(in, colourCount, floatColours ? 12 : 4)) return false;
  std::vector<uint32_t> colours(static_cast<size_t>(colourCount));
  for (auto& colour : colours) {
    if (floatColours) {
      float rgb[3];
      if (!ReadFloats(in, rgb, 3)) return false;
      // Opaque alpha plus the three channels: (1.0, 0.5, 0.0) gives 0xFFFF7F00. The parts are
      // added, not or-ed, so values outside 0..1 spill into neighbouring channels with unsigned
      // wrap-around.
      colour = 0xFF000000u + (Channel(rgb[0]) << 16) + (Channel(rgb[1]) << 8) + Channel(rgb[2]);
    } else if (!in.ReadUInt(colour)) {
      return false;
    }
  }
  std::vector<uint8_t> alphas;
  std::vector<uint8_t> cornerBytes;
  int32_t count = 0;
  if (m_version >= 2) {
    if (!in.ReadInt(count) || !Fits(in, count, 1)) return false;
    alphas.resize(size_t(count));
    if (count > 0 && !in.ReadBytes(alphas.data(), count)) return false;
  }
  if (m_version >= 3) {
    if (!in.ReadInt(count) || !Fits(in, count, 1)) return false;
    cornerBytes.resize(size_t(count));
    if (count > 0 && !in.ReadBytes(cornerBytes.data(), count)) return false;
  }
  out.hasSecondSet = n2 > 0;
  // Third-set coordinates count only together with corner bytes. ReadFaces still gets n3 itself,
  // because the index triples are in the record whenever n3 is at least 1.
  out.hasThirdSet = n3 >= 1 && !cornerBytes.empty();
  return ReadFaces(in, out, colours, alphas, cornerBytes, n2, n3);
}

bool CPOLData::ReadFaces(CFileImageAnalyser& in, CPOLObject& out,
                         const std::vector<uint32_t>& colours, const std::vector<uint8_t>& alphas,
                         const std::vector<uint8_t>& cornerBytes, int32_t n2, int32_t n3) {
  // Each index triple is 12 bytes: vertex and first set (2), the optional sets, colour (1),
  // optional alpha and corner byte. The normals count as 3 triples, and 4 bytes hold the
  // sub-material. That is 76 bytes at least and 124 at most. The sum must match what the loop
  // takes, since the loop itself checks no bounds.
  const int64_t faceBytes =
      12 * (2 + (n2 >= 1) + (n3 >= 1) + 1 + !alphas.empty() + !cornerBytes.empty() + 3) + 4;
  int32_t count = 0;
  if (!in.ReadInt(count) || !Fits(in, count, faceBytes)) return false;
  out.faces.resize(size_t(count));
  const size_t vertexCount = out.vertices.size();
  for (auto& face : out.faces) {
    // The whole record is in range: its fields are taken straight from the bytes.
    const uint8_t* p = in.GetPosition();
    auto& c = face.corners;
    for (auto& corner : c) corner.vertex = TakeInt(p);
    for (auto& corner : c) corner.coord[0] = TakeInt(p);
    if (n2 >= 1)
      for (auto& corner : c) corner.coord[1] = TakeInt(p);
    if (n3 >= 1)
      for (auto& corner : c) corner.coord[2] = TakeInt(p);
    for (auto& corner : c) {
      // Taken even when there is no colour table, because the indices are stored regardless and p
      // has to move past them. The corner then keeps its default white.
      const int32_t index = TakeInt(p);
      if (colours.empty()) continue;
      if (index < 0 || size_t(index) >= colours.size()) return false;
      corner.colour = colours[size_t(index)];
    }
    if (!alphas.empty()) {
      for (auto& corner : c) {
        const int32_t index = TakeInt(p);
        if (index < 0 || size_t(index) >= alphas.size()) return false;
        // Replaces only the top byte: 0xFF102030 with alpha 0x80 becomes 0x80102030.
        corner.colour = (corner.colour & 0x00FFFFFFu) | uint32_t(alphas[size_t(index)]) << 24;
      }
    }
    if (!cornerBytes.empty()) {
      for (auto& corner : c) {
        const int32_t index = TakeInt(p);
        if (index < 0 || size_t(index) >= cornerBytes.size()) return false;
        corner.cornerByte = cornerBytes[size_t(index)];
      }
    }
    for (auto& corner : c)
      for (float& n : corner.normal) n = TakeFloat(p);
    face.subMaterial = TakeInt(p);
    // The reader has stood at the record's start until now; this moves it to the next face, where
    // the next turn picks up p.
    in.Skip(p - in.GetPosition());

    // The lowest y needs the vertices: a face naming a vertex the object lacks is damage.
    for (int k = 0; k < 3; ++k) {
      // Only vertex indices are checked here. Coordinate indices stay as read, and
      // CPolyData::BuildMeshes checks them against the table.
      if (c[k].vertex < 0 || size_t(c[k].vertex) >= vertexCount) return false;
      const float y = out.vertices[size_t(c[k].vertex)].position[1];
      if (k == 0 || y < face.lowestY) face.lowestY = y;
    }
  }
  // NaN heights go last, so the order stays strict. The keys are sorted apart from the large
  // face records, which then move once; a file already in order moves nothing.
  const auto lower = [](float a, float b) {
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan) return !aNan && bNan;
    return a < b;
  };
  const auto faceLower = [&](const CPOLFace& a, const CPOLFace& b) {
    return lower(a.lowestY, b.lowestY);
  };
  if (!std::is_sorted(out.faces.begin(), out.faces.end(), faceLower)) {
    std::vector<std::pair<float, uint32_t>> keys(out.faces.size());
    // For heights 2, 0, 1 the keys are (2,0), (0,1), (1,2); sorted, they pick faces 1, 2, 0. Faces
    // of equal height keep their file order because the sort is stable.
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = {out.faces[i].lowestY, uint32_t(i)};
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const auto& a, const auto& b) { return lower(a.first, b.first); });
    std::vector<CPOLFace> sorted;
    sorted.reserve(keys.size());
    for (const auto& key : keys) sorted.push_back(out.faces[key.second]);
    out.faces.swap(sorted);
  }
  // From here on no vertex has more than four weights, so the four bone slots BuildMeshes fills
  // per corner lose none.
  for (auto& vertex : out.vertices)
    if (vertex.weights.size() > 4) KeepFourWeights(vertex.weights);
  return true;
}

bool CPOLData::ReadBones(CFileImageAnalyser& in) {
  int32_t count = 0;
  if (!in.ReadInt(count) || !Fits(in, count, kBoneBytes)) return false;
  m_bones.resize(size_t(count));
  for (auto& bone : m_bones) {
    float position[3];
    float wxyz[4];
    if (!in.ReadString(bone.name) || !in.ReadInt(bone.id) || !in.ReadInt(bone.parentId) ||
        !ReadFloats(in, position, 3) || !ReadFloats(in, wxyz, 4))
      return false;
    // The same factor as the vertex positions, so that skeleton and mesh stay in one unit.
    for (int i = 0; i < 3; ++i) bone.pose.translation[i] = position[i] * m_scale;
    // The file stores w first and the pose holds it last: a stored 1, 0, 0, 0 becomes 0, 0, 0, 1,
    // the identity.
    bone.pose.rotation[0] = wxyz[1];
    bone.pose.rotation[1] = wxyz[2];
    bone.pose.rotation[2] = wxyz[3];
    bone.pose.rotation[3] = wxyz[0];
  }
  IndexBoneIds();
  return true;
}

bool CPOLData::LinkWeights() {
  // A model without bones may have vertices without weights. Once there is a bone, every vertex of
  // every object needs at least one, and this is checked before any link is set.
  if (!m_bones.empty()) {
    for (const auto& object : m_objects)
      for (const auto& vertex : object.vertices)
        if (vertex.weights.empty())
          return ReportError(
              platform::Sys("ボーンが存在するPOLデータにおいて、ボーン関連づけが存在しない頂点が"
                            "含まれていました\n\nオブジェクト名 = [%s]"),
              object.name.c_str());
  }
  // An id that no bone has is not an error: its index becomes -1 and the weight stays in the list.
  for (auto& object : m_objects)
    for (auto& vertex : object.vertices)
      for (auto& weight : vertex.weights) weight.boneIndex = FindBoneIndex(weight.boneId);
  return true;
}

void CPOLData::IndexBoneIds() {
  m_boneIds.clear();
  m_boneIds.reserve(m_bones.size());
  // Bones with ids 7, 3, 7 give (3,1), (7,0), (7,2) once sorted, so a search for 7 finds bone 0.
  for (size_t i = 0; i < m_bones.size(); ++i) m_boneIds.emplace_back(m_bones[i].id, int32_t(i));
  std::sort(m_boneIds.begin(), m_boneIds.end());
}

int32_t CPOLData::FindBoneIndex(int32_t id) const {
  // Sorted by id, then position: the first entry of an id is its first bone.
  const auto found = std::lower_bound(m_boneIds.begin(), m_boneIds.end(),
                                      std::pair<int32_t, int32_t>(id, INT32_MIN));
  // INT32_MIN lies below every stored position, so the search stops at the id's first entry, or at
  // a larger id or the end when the id is absent; both of these give -1.
  return found != m_boneIds.end() && found->first == id ? found->second : -1;
}

bool CPOLData::GetVertex(size_t object, size_t vertex, float& x, float& y, float& z,
                         std::vector<int32_t>& boneIndices, std::vector<float>& weights) const {
  if (object >= m_objects.size() || vertex >= m_objects[object].vertices.size()) return false;
  const CPOLVertex& v = m_objects[object].vertices[vertex];
  x = v.position[0];
  y = v.position[1];
  z = v.position[2];
  // Appends without clearing, so the caller passes empty vectors to get this vertex alone. Equal
  // positions in both lists belong together.
  for (const auto& weight : v.weights) {
    boneIndices.push_back(weight.boneIndex);
    weights.push_back(weight.weight);
  }
  return true;
}

bool CPOLData::GetFace(size_t object, size_t face, CPOLFace& out) const {
  if (object >= m_objects.size() || face >= m_objects[object].faces.size()) return false;
  const CPOLFace& f = m_objects[object].faces[face];
  out = f;
  // Reads from the stored face rather than from out, where corner 0 would be overwritten before it
  // was needed. Reversing the corners flips the winding; their own normals and colours travel with
  // them.
  for (int k = 0; k < 3; ++k) out.corners[k] = f.corners[2 - k];
  return true;
}

}  // namespace murlengine
