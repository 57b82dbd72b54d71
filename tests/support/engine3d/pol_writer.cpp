/*
 * Lays out a model description as a binary image for a chosen format version, and builds sample
 * descriptions, parent lists and property texts. WritePol passes one Writer through the helpers in
 * file order: tag and version, materials, objects, bones. Each value goes through the Writer,
 * which appends its bytes and notes where it ended. The version decides which fields exist and how
 * wide some are, so the same description gives different layouts. Counts can be forced apart from
 * the entries that follow them, and a cut is applied last, once all offsets are known.
 */
#include "support/engine3d/pol_writer.h"

#include <algorithm>
#include <cstring>

namespace omrtest {

namespace {

// Each typed method makes one call to Raw and so adds one entry to fieldEnds. Keep it that way:
// splitting a value over two calls would report a field boundary in its middle.
class Writer {
 public:
  void Int(int32_t v) { Raw(&v, 4); }
  void UInt(uint32_t v) { Raw(&v, 4); }
  void Short(int16_t v) { Raw(&v, 2); }
  void Float(float v) { Raw(&v, 4); }
  void Byte(uint8_t v) { Raw(&v, 1); }
  // The extra byte is the NUL that c_str() guarantees; text and terminator count as one field.
  void String(const std::string& s) { Raw(s.c_str(), s.size() + 1); }
  PolImage image;

 private:
  // The machine is little-endian, as the format.
  void Raw(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    image.bytes.insert(image.bytes.end(), p, p + size);
    image.fieldEnds.push_back(image.bytes.size());
  }
};

// A forced count wins even when it is 0 or negative. It changes just the number written, not how
// many entries follow.
int32_t CountOr(const std::optional<int32_t>& forced, size_t real) {
  return forced ? *forced : int32_t(real);
}

void WriteTextures(Writer& w, const PolMaterial& m, uint32_t version) {
  w.Int(CountOr(m.textureCount, m.textures.size()));
  for (const auto& t : m.textures) {
    w.String(t.name);
    w.Int(t.slot);
    if (version >= 3) {
      w.Float(t.values[0]);
      w.Float(t.values[1]);
    }
  }
}

// Writes depth first: a child's whole record, with its own children, comes before the next
// sibling. The version passes down unchanged, so all levels share one texture layout.
void WriteMaterialRecord(Writer& w, const PolMaterial& m, uint32_t version) {
  w.String(m.name);
  w.Int(m.flag);
  WriteTextures(w, m, version);
  w.Int(CountOr(m.childCount, m.children.size()));
  for (const auto& child : m.children) WriteMaterialRecord(w, child, version);
}

void WriteCoords(Writer& w, const std::vector<PolCoord>& coords,
                 const std::optional<int32_t>& forced) {
  w.Int(CountOr(forced, coords.size()));
  for (const auto& [u, v] : coords) {
    w.Float(u);
    w.Float(v);
  }
}

void WriteObject(Writer& w, const PolObject& o, uint32_t version) {
  // Before version 2 the weight counts and bone ids take four bytes, from then on two. The
  // narrowing keeps the low 16 bits, so a bone id of 70000 is written as 4464.
  const bool wide = version < 2;
  w.String(o.name);
  w.Int(o.materialIndex);
  w.Int(CountOr(o.vertexCount, o.vertices.size()));
  for (const auto& v : o.vertices) {
    for (float p : v.position) w.Float(p);
    const int32_t weights = CountOr(v.weightCount, v.weights.size());
    wide ? w.Int(weights) : w.Short(int16_t(weights));
    for (const auto& weight : v.weights) {
      wide ? w.Int(weight.boneId) : w.Short(int16_t(weight.boneId));
      w.Float(weight.weight);
    }
  }
  WriteCoords(w, o.coords1, o.n1);
  if (version >= 1) WriteCoords(w, o.coords2, o.n2);
  if (version >= 3) WriteCoords(w, o.coords3, o.n3);
  // Early versions store a colour as three floats. Later ones store a packed 32-bit value and
  // follow the colours with a separate alpha table that has its own count.
  if (wide) {
    w.Int(CountOr(o.colourCount, o.floatColours.size()));
    for (const auto& rgb : o.floatColours)
      for (float c : rgb) w.Float(c);
  } else {
    w.Int(CountOr(o.colourCount, o.colours.size()));
    for (uint32_t c : o.colours) w.UInt(c);
    w.Int(CountOr(o.alphaCount, o.alphas.size()));
    for (uint8_t a : o.alphas) w.Byte(a);
  }
  if (version >= 3) {
    w.Int(CountOr(o.cornerByteCount, o.cornerBytes.size()));
    for (uint8_t b : o.cornerBytes) w.Byte(b);
  }
  // The index fields follow the counts as written, as the reader sees them.
  const bool second = version >= 1 && CountOr(o.n2, o.coords2.size()) >= 1;
  // A forced n3 of 0 leaves the third indices out of the faces even if the object holds
  // coordinates, and a forced 1 writes them even if it holds none. Negative counts act like 0.
  const bool third = version >= 3 && CountOr(o.n3, o.coords3.size()) >= 1;
  const bool alphas = version >= 2 && CountOr(o.alphaCount, o.alphas.size()) >= 1;
  const bool corners = version >= 3 && CountOr(o.cornerByteCount, o.cornerBytes.size()) >= 1;
  w.Int(CountOr(o.faceCount, o.faces.size()));
  // The order of these fields is the file layout. A face takes 76 bytes without the optional index
  // triples and 124 with all four of them (4 × 12 more).
  for (const auto& f : o.faces) {
    for (int32_t i : f.vertex) w.Int(i);
    for (int32_t i : f.coord1) w.Int(i);
    if (second)
      for (int32_t i : f.coord2) w.Int(i);
    if (third)
      for (int32_t i : f.coord3) w.Int(i);
    for (int32_t i : f.colour) w.Int(i);
    if (alphas)
      for (int32_t i : f.alpha) w.Int(i);
    if (corners)
      for (int32_t i : f.cornerByte) w.Int(i);
    for (const auto& n : f.normal)
      for (float c : n) w.Float(c);
    w.Int(f.subMaterial);
  }
}

}  // namespace

PolImage WritePol(const PolSpec& spec) {
  Writer w;
  w.String(spec.tag);
  w.UInt(spec.version);
  w.Int(CountOr(spec.materialCount, spec.materials.size()));
  for (const auto& m : spec.materials) {
    if (spec.version >= 4) {
      WriteMaterialRecord(w, m, spec.version);
      continue;
    }
    w.String(m.name);
    WriteTextures(w, m, spec.version);
    w.Int(CountOr(m.childCount, m.children.size()));
    // A child in this form ends after its textures: it has no flag and no child count, so its own
    // children and childCount are ignored here.
    for (const auto& child : m.children) {
      w.String(child.name);
      WriteTextures(w, child, spec.version);
    }
  }
  w.Int(CountOr(spec.objectCount, spec.objects.size()));
  for (const auto& o : spec.objects) {
    w.Int(o.marker);
    // An entry with a nonzero marker still counts towards the object count written above, but has
    // no record behind it.
    if (o.marker != 0) continue;
    WriteObject(w, o, spec.version);
    if (spec.version <= 1) {
      w.Int(o.blockTag);
      w.Int(CountOr(o.droppedCount, o.dropped.size()));
      for (const auto& d : o.dropped) {
        // Unlike the marker of a main object, this value does not suppress the record after it.
        // WriteObject does not look at the dropped list, so nesting goes no deeper than this.
        w.Int(o.droppedMarker);
        WriteObject(w, d, spec.version);
      }
    }
  }
  w.Int(CountOr(spec.boneCount, spec.bones.size()));
  for (const auto& b : spec.bones) {
    w.String(b.name);
    w.Int(b.id);
    w.Int(b.parentId);
    for (float p : b.position) w.Float(p);
    for (float r : b.rotationWxyz) w.Float(r);
  }
  PolImage image = std::move(w.image);
  // Cuts the bytes alone; fieldEnds keeps the offsets of the whole image. A test can therefore
  // write once in full, pick an offset, and write again with keepBytes set to it.
  if (spec.keepBytes < image.bytes.size()) image.bytes.resize(spec.keepBytes);
  return image;
}

PolSpec SamplePol(uint32_t version) {
  PolSpec spec;
  spec.version = version;
  PolMaterial child;
  child.name = "child";
  child.textures = {PolTexture{"child.png", 7, {0.5f, 2.0f}}};
  PolMaterial first;
  first.name = "body";
  first.flag = 1;
  first.textures = {PolTexture{"body.png", 1, {1.5f, 0.25f}}, PolTexture{"body_n.png", 8, {1, 1}}};
  first.children = {child};
  PolMaterial second;
  second.name = "face";
  spec.materials = {first, second};

  PolObject o;
  o.name = "mesh";
  // The bone ids match the two bones below, and each vertex's weights add up to 1; the first
  // vertex is shared half and half.
  o.vertices = {PolVertex{{0, 0, 0}, {{1, 0.5f}, {2, 0.5f}}, {}},
                PolVertex{{1, 2, 3}, {{1, 1.0f}}, {}}, PolVertex{{4, -1, 5}, {{2, 1.0f}}, {}},
                PolVertex{{2, 5, 1}, {{1, 1.0f}}, {}}};
  o.coords1 = {{0, 0}, {1, 0}, {0, 1}};
  o.coords2 = {{0.5f, 0.5f}};
  o.coords3 = {{0.25f, 0.75f}};
  // Both colour forms are filled whatever the version, since WriteObject picks the one that
  // belongs to it.
  o.colours = {0xFF102030u, 0x80405060u};
  o.floatColours = {{1.0f, 0.5f, 0.0f}, {0.0f, 0.25f, 1.0f}};
  o.alphas = {0x40, 0xC0};
  o.cornerBytes = {3, 9};
  PolFace a;
  a.vertex[0] = 0, a.vertex[1] = 1, a.vertex[2] = 3;
  // Colour, alpha and corner byte each use their second entry at a different corner, so mixing up
  // tables or corners changes the result. Indices not set here stay 0.
  a.colour[1] = 1, a.alpha[2] = 1, a.cornerByte[0] = 1;
  PolFace b;
  b.vertex[0] = 1, b.vertex[1] = 2, b.vertex[2] = 3;
  b.coord1[1] = 1, b.coord1[2] = 2, b.subMaterial = 1;
  o.faces = {a, b};
  if (version <= 1) {
    // Copied before o.dropped is filled, so the copy's own dropped list is empty.
    PolObject dropped = o;
    dropped.name = "dropped";
    o.dropped = {dropped};
  }
  PolObject empty;
  empty.marker = -1;
  spec.objects = {o, empty};
  // The arm's rotation is a unit quaternion (4 × 0.25 = 1), a turn of 120 degrees about the
  // diagonal (1, 1, 1).
  spec.bones = {PolBone{"root", 1, -1, {0, 10, 0}, {1, 0, 0, 0}},
                PolBone{"arm", 2, 1, {5, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}}};
  return spec;
}

PolObject QuadObject(const std::string& name, int32_t materialIndex) {
  PolObject o;
  o.name = name;
  o.materialIndex = materialIndex;
  o.vertices = {PolVertex{{0, 0, 0}, {}, {}}, PolVertex{{1, 0, 0}, {}, {}},
                PolVertex{{1, 0, 1}, {}, {}}, PolVertex{{0, 0, 1}, {}, {}}};
  o.coords1 = {{0.1f, -0.9f}, {0.9f, -0.9f}, {0.9f, -0.1f}, {0.1f, -0.1f}};
  PolFace a, b;
  a.vertex[0] = 0, a.vertex[1] = 1, a.vertex[2] = 2;
  a.coord1[0] = 0, a.coord1[1] = 1, a.coord1[2] = 2;
  // The two faces share the diagonal from vertex 0 to vertex 2, and each corner's coordinate index
  // equals its vertex index.
  b.vertex[0] = 0, b.vertex[1] = 2, b.vertex[2] = 3;
  b.coord1[0] = 0, b.coord1[1] = 2, b.coord1[2] = 3;
  o.faces = {a, b};
  return o;
}

PolSpec ManyVertexPol(int32_t count) {
  PolSpec spec;
  spec.materials = {PolMaterial{}};
  PolObject o;
  o.name = "many";
  for (int32_t i = 0; i < count; ++i) {
    PolVertex v;
    v.position[0] = float(i);
    o.vertices.push_back(v);
  }
  o.coords1 = {{0, 0}};
  for (int32_t first = 0; first < count; first += 3) {
    PolFace face;
    // Clamping keeps the last face in range when count is not a multiple of 3: for 4 vertices the
    // faces are (0, 1, 2) and (3, 3, 3).
    for (int32_t k = 0; k < 3; ++k) face.vertex[k] = std::min(first + k, count - 1);
    o.faces.push_back(face);
  }
  spec.objects = {o};
  return spec;
}

PolSpec LargePol(int faceCount) {
  PolSpec spec;
  spec.materials = {PolMaterial{"m", 0, {PolTexture{}}, {}, {}, {}}};
  PolObject o;
  o.name = "big";
  const int side = 256;
  // Leaves room for the largest index, base + side. With 1000 faces there are 758 vertices, base
  // reaches 499 and the highest index used is 755.
  const int vertexCount = faceCount / 2 + side + 2;
  for (int i = 0; i < vertexCount; ++i)
    o.vertices.push_back(PolVertex{{float(i % side), float(i / side), 0.0f}, {{0, 1.0f}}, {}});
  o.coords1 = {{0, 0}, {1, 0}, {0, 1}};
  o.coords2 = {{0, 0}};
  o.coords3 = {{0, 0}};
  o.colours = {0xFFFFFFFFu};
  o.alphas = {0xFF};
  o.cornerBytes = {0};
  for (int f = 0; f < faceCount; ++f) {
    PolFace face;
    // Faces come in pairs with the same base, so faces 0 and 1 are both (0, 1, 256).
    const int base = (f / 2) % (vertexCount - side - 1);
    face.vertex[0] = base;
    face.vertex[1] = base + 1;
    face.vertex[2] = base + side;
    face.coord1[1] = 1, face.coord1[2] = 2;
    o.faces.push_back(face);
  }
  spec.objects = {o};
  return spec;
}

PolSpec SkeletonPol(const std::vector<int32_t>& parentIds) {
  PolSpec spec;
  spec.bones.reserve(parentIds.size());
  for (size_t i = 0; i < parentIds.size(); ++i)
    spec.bones.push_back(
        PolBone{"b" + std::to_string(i), int32_t(i), parentIds[i], {0, 1, 0}, {1, 0, 0, 0}});
  return spec;
}

std::vector<int32_t> RootParents(int32_t count) { return std::vector<int32_t>(size_t(count), -1); }

std::vector<int32_t> ChainParents(int32_t count) {
  std::vector<int32_t> parents = std::vector<int32_t>(size_t(count));
  // The first bone gets 0 - 1 = -1, which makes it the root without a special case.
  for (int32_t i = 0; i < count; ++i) parents[size_t(i)] = i - 1;
  return parents;
}

std::vector<int32_t> ChildFirstChainParents(int32_t count) {
  std::vector<int32_t> parents = std::vector<int32_t>(size_t(count));
  // For a count of 3 this gives 1, 2, -1: the last bone is the root.
  for (int32_t i = 0; i < count; ++i) parents[size_t(i)] = i + 1 < count ? i + 1 : -1;
  return parents;
}

std::string MakePrpText(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& defines) {
  std::string text;
  for (const auto& [name, values] : defines) {
    text += name + " = ";
    // A single value stands bare, as in "a = 1". Any other number gets parentheses, so an empty
    // list becomes "a = ()".
    if (values.size() == 1) {
      text += values[0];
    } else {
      text += "(";
      for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + values[i];
      text += ")";
    }
    text += "\n";
  }
  return text;
}

std::string LongListPrpText(int32_t count) {
  std::string text = "v = (";
  // The last value brings the closing parenthesis and the newline, so count must be at least 1 for
  // a complete line; 3 gives "v = (1,1,1)".
  for (int32_t i = 0; i < count; ++i) text += i + 1 < count ? "1," : "1)\n";
  return text;
}

std::string ManyDefinesPrpText(int32_t count) {
  std::string text;
  // The name is the same each time, so the text also exercises repeated defines.
  for (int32_t i = 0; i < count; ++i) text += "d = 1\n";
  return text;
}

}  // namespace omrtest
