// Writes POL model images for tests, fuzz seeds and the bench, field by field and apart from the
// reader, with every count overridable (negative, huge, top bit set) and a cut at any field.
// Beside it, property texts written from defines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace omrtest {

struct PolTexture {
  std::string name = "tex.png";
  int32_t slot = 1;
  float values[2] = {1.0f, 1.0f};  // written from version 3
};

// Version 0-3 files write the list form (the flag is not written, children have no children);
// version 4-5 files write the tree.
struct PolMaterial {
  std::string name = "mat";
  int32_t flag = 0;
  std::vector<PolTexture> textures;
  std::vector<PolMaterial> children;
  std::optional<int32_t> textureCount;  // written instead of the real counts
  std::optional<int32_t> childCount;
};

struct PolWeight {
  int32_t boneId = 0;  // int16 from version 2
  float weight = 1.0f;
};

struct PolVertex {
  float position[3] = {0.0f, 0.0f, 0.0f};
  std::vector<PolWeight> weights;
  std::optional<int32_t> weightCount;
};

struct PolFace {
  int32_t vertex[3] = {0, 1, 2};
  int32_t coord1[3] = {0, 0, 0};
  int32_t coord2[3] = {0, 0, 0};  // written when the object has a second set
  int32_t coord3[3] = {0, 0, 0};  // written when it has a third set
  int32_t colour[3] = {0, 0, 0};
  int32_t alpha[3] = {0, 0, 0};       // written when it has alphas
  int32_t cornerByte[3] = {0, 0, 0};  // written when it has corner bytes
  float normal[3][3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  int32_t subMaterial = 0;
};

using PolCoord = std::pair<float, float>;

struct PolObject {
  int32_t marker = 0;  // -1 writes an empty entry and nothing else
  std::string name = "obj";
  int32_t materialIndex = 0;
  std::vector<PolVertex> vertices;
  std::vector<PolCoord> coords1, coords2, coords3;  // sets 2 and 3 written from versions 1 / 3
  std::vector<uint32_t> colours;                    // ARGB, written from version 2
  std::vector<std::array<float, 3>> floatColours;   // red, green, blue, written before version 2
  std::vector<uint8_t> alphas;                      // from version 2
  std::vector<uint8_t> cornerBytes;                 // from version 3
  std::vector<PolFace> faces;
  // Written instead of the real counts (the entries written stay as many as held).
  std::optional<int32_t> vertexCount, n1, n2, n3, colourCount, alphaCount, cornerByteCount,
      faceCount;
  // Versions 0 and 1: the block after the record.
  int32_t blockTag = 1;
  std::vector<PolObject> dropped;
  std::optional<int32_t> droppedCount;
  int32_t droppedMarker = 0;
};

struct PolBone {
  std::string name = "bone";
  int32_t id = 0;
  int32_t parentId = -1;
  float position[3] = {0.0f, 0.0f, 0.0f};
  float rotationWxyz[4] = {1.0f, 0.0f, 0.0f, 0.0f};
};

struct PolSpec {
  std::string tag = "POL";
  uint32_t version = 5;
  std::vector<PolMaterial> materials;
  std::vector<PolObject> objects;
  std::vector<PolBone> bones;
  std::optional<int32_t> materialCount, objectCount, boneCount;
  size_t keepBytes = std::numeric_limits<size_t>::max();  // the image is cut after this many
};

// The image and the offset after each field written (the last one is the image's size).
struct PolImage {
  std::vector<uint8_t> bytes;
  std::vector<size_t> fieldEnds;
};

PolImage WritePol(const PolSpec& spec);
inline std::vector<uint8_t> MakePol(const PolSpec& spec) { return WritePol(spec).bytes; }

// A small whole model for the version: two materials (one with a child), one object of three
// weighted vertices with every table the version has and two faces, and two bones.
PolSpec SamplePol(uint32_t version);
// A quad of two faces over four unweighted vertices (first set only: u 0.1 … 0.9, v stored
// -0.9 … -0.1, so inside the unit square once read), normals (0, 1, 0).
PolObject QuadObject(const std::string& name, int32_t materialIndex = 0);
// One object of faceCount faces over a grid of vertices, every table of version 5, no bones.
PolSpec LargePol(int faceCount);
// One object of count distinct vertices along x, three to a face, no bones.
PolSpec ManyVertexPol(int32_t count);
// A model of bones only: bone i has the id i and the parent id given for it (-1, or an id that
// no bone has, makes a root).
PolSpec SkeletonPol(const std::vector<int32_t>& parentIds);
// Parent ids of count bones: every bone a root; each bone the child of the one before; each the
// child of the one after (so every child comes before its parent).
std::vector<int32_t> RootParents(int32_t count);
std::vector<int32_t> ChainParents(int32_t count);
std::vector<int32_t> ChildFirstChainParents(int32_t count);

// A property text: one "name = value" or "name = (v1, v2, ...)" line per define; the values are
// written as given (quote strings yourself).
std::string MakePrpText(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& defines);
// Property texts of many small pieces: one define "v = (1,1,...)" of count values; count
// defines "d = 1", one a line.
std::string LongListPrpText(int32_t count);
std::string ManyDefinesPrpText(int32_t count);

}  // namespace omrtest
