// Writes MOT motion images for tests, benches and fuzz seeds, field by field and apart from the
// reader, with the header counts overridable and a cut after any number of bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

struct MotFrame {
  std::array<float, 3> position{};                // file units (times 0.0254 once read)
  std::array<float, 4> rotationWxyz{1, 0, 0, 0};  // stored w first
  std::array<uint8_t, 16> unread{};               // the bytes the reader skips
};

struct MotBone {
  std::string name;
  int32_t id = 0;
  int32_t parentId = -1;
  std::vector<MotFrame> frames;  // as many as the header's frame count for a sound file
};

struct MotSpec {
  std::string tag = "MOT";  // written with its NUL
  int32_t version = 0;
  std::optional<int32_t> frameCount;  // else the first bone's frames (0 without bones)
  std::optional<int32_t> boneCount;   // else the bones given
  std::vector<MotBone> bones;
  size_t keepBytes = std::numeric_limits<size_t>::max();  // the image is cut after this many
};

// The image, and per bone where its frame block starts and ends (before any cut).
struct MotImage {
  std::vector<uint8_t> bytes;
  std::vector<size_t> frameBlockStarts, frameBlockEnds;
};

MotImage WriteMot(const MotSpec& spec);
inline std::vector<uint8_t> MakeMot(const MotSpec& spec) { return WriteMot(spec).bytes; }

/* A skeleton of boneCount bones "b0", "b1", ... (ids 100 + index) in chains of depth bones each
   (each chain's first bone a root), with frameCount frames of distinct unit rotations and
   positions. */
MotSpec ChainMotion(int32_t boneCount, int32_t frameCount, int32_t depth);

}  // namespace omrtest
