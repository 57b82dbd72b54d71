// Writes bone file images for tests and fuzz seeds, field by field and apart from the reader,
// with every count overridable and a cut after any number of bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

struct BoneRecord {
  int32_t physics = 0;
  std::array<float, 3> lower{-180.0f, -180.0f, -180.0f};
  std::array<float, 3> upper{180.0f, 180.0f, 180.0f};
  float drag = 0.5f, mass = 1.0f, damping = 0.2f;
};

struct BoneShapeRecord {
  int32_t kind = 0;
  std::array<float, 3> point1{}, point2{};
  float radius = 1.0f;
  int32_t bone = 0;
  std::vector<int32_t> indices;
  std::optional<int32_t> indexCount;  // written instead of the list's length
};

struct BoneFileSpec {
  std::string tag = "BON";  // written with its NUL
  int32_t version = 0;
  std::vector<BoneRecord> bones;
  std::vector<BoneShapeRecord> shapes;
  std::optional<int32_t> boneCount, shapeCount;
  size_t keepBytes = std::numeric_limits<size_t>::max();  // the image is cut after this many
};

// The image and the offset after each record (header, each bone, the shape count, each shape).
struct BoneImage {
  std::vector<uint8_t> bytes;
  std::vector<size_t> recordEnds;
};

BoneImage WriteBoneFile(const BoneFileSpec& spec);

}  // namespace omrtest
