// The MOT writer for tests.
#include "support/engine3d/mot_writer.h"

#include <cmath>
#include <cstring>

namespace omrtest {

namespace {

// Shifting the unsigned value puts the low byte first whatever the host's byte order: 1 becomes 01
// 00 00 00, and -1 becomes four FF bytes.
void Int(std::vector<uint8_t>& out, int32_t v) {
  const auto u = uint32_t(v);
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
}

void Float(std::vector<uint8_t>& out, float f) {
  int32_t v;
  std::memcpy(&v, &f, 4);
  Int(out, v);
}

}  // namespace

MotImage WriteMot(const MotSpec& spec) {
  MotImage image;
  auto& out = image.bytes;
  out.insert(out.end(), spec.tag.begin(), spec.tag.end());
  out.push_back(0);
  Int(out, spec.version);
  const int32_t frames =
      spec.frameCount.value_or(spec.bones.empty() ? 0 : int32_t(spec.bones[0].frames.size()));
  Int(out, frames);
  Int(out, spec.boneCount.value_or(int32_t(spec.bones.size())));
  for (const MotBone& bone : spec.bones) {
    out.insert(out.end(), bone.name.begin(), bone.name.end());
    out.push_back(0);
    Int(out, bone.id);
    Int(out, bone.parentId);
    // Both offsets are taken while the image is still whole, so after a cut by keepBytes they can
    // lie past the end of bytes.
    image.frameBlockStarts.push_back(out.size());
    for (const MotFrame& f : bone.frames) {
      for (float v : f.position) Float(out, v);
      for (float v : f.rotationWxyz) Float(out, v);
      out.insert(out.end(), f.unread.begin(), f.unread.end());
    }
    image.frameBlockEnds.push_back(out.size());
  }
  if (out.size() > spec.keepBytes) out.resize(spec.keepBytes);
  return image;
}

MotSpec ChainMotion(int32_t boneCount, int32_t frameCount, int32_t depth) {
  MotSpec spec;
  spec.frameCount = frameCount;
  for (int32_t b = 0; b < boneCount; ++b) {
    MotBone bone;
    bone.name = "b" + std::to_string(b);
    bone.id = 100 + b;
    // With depth 3, bones 0, 3 and 6 are roots and bone 4 gets parent id 103. A depth of 0 makes
    // all bones roots, and testing it first keeps the modulo from dividing by zero.
    bone.parentId = depth > 0 && b % depth != 0 ? 100 + b - 1 : -1;
    for (int32_t f = 0; f < frameCount; ++f) {
      // A turn about an axis that differs per bone, growing with the frame.
      const float half = 0.05f * float(f + 1) + 0.01f * float(b);
      // Exactly one of the three is 1, so the quaternion's squares add up to cos² + sin² = 1 and
      // the rotation has unit length.
      const float ax = float(b % 3 == 0), ay = float(b % 3 == 1), az = float(b % 3 == 2);
      MotFrame frame;
      frame.position = {float(b + f), 10.0f, -float(f)};
      frame.rotationWxyz = {std::cos(half), ax * std::sin(half), ay * std::sin(half),
                            az * std::sin(half)};
      bone.frames.push_back(frame);
    }
    spec.bones.push_back(bone);
  }
  return spec;
}

}  // namespace omrtest
