// The bone file writer for tests.
#include "support/engine3d/bone_writer.h"

#include <cstring>

namespace omrtest {

namespace {

void Int(std::vector<uint8_t>& out, int32_t v) {
  const auto u = uint32_t(v);
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
}

void Float(std::vector<uint8_t>& out, float f) {
  int32_t v;
  // Copies the bit pattern instead of converting the number: 1.0f is written as 00 00 80 3F.
  std::memcpy(&v, &f, 4);
  Int(out, v);
}

void Floats(std::vector<uint8_t>& out, const std::array<float, 3>& v) {
  for (float f : v) Float(out, f);
}

}  // namespace

BoneImage WriteBoneFile(const BoneFileSpec& spec) {
  BoneImage image;
  auto& out = image.bytes;
  out.insert(out.end(), spec.tag.begin(), spec.tag.end());
  out.push_back(0);
  Int(out, spec.version);
  Int(out, spec.boneCount.value_or(int32_t(spec.bones.size())));
  // With the default tag the header ends at 12 (4 tag bytes and two integers); each bone then adds
  // 40, so the first one ends at 52.
  image.recordEnds.push_back(out.size());
  for (const BoneRecord& b : spec.bones) {
    Int(out, b.physics);  // flag
    Floats(out, b.lower);
    Floats(out, b.upper);
    Float(out, b.drag);
    Float(out, b.mass);
    Float(out, b.damping);
    image.recordEnds.push_back(out.size());
  }
  Int(out, spec.shapeCount.value_or(int32_t(spec.shapes.size())));
  image.recordEnds.push_back(out.size());
  for (const BoneShapeRecord& s : spec.shapes) {
    Int(out, s.kind);
    Floats(out, s.point1);
    Floats(out, s.point2);
    Float(out, s.radius);
    Int(out, s.bone);
    // An override changes the number alone; the loop after it still writes the whole list.
    Int(out, s.indexCount.value_or(int32_t(s.indices.size())));
    for (int32_t v : s.indices) Int(out, v);
    image.recordEnds.push_back(out.size());
  }
  // The cut comes last, so recordEnds keeps the offsets of the uncut image and may point past the
  // end of bytes.
  if (out.size() > spec.keepBytes) out.resize(spec.keepBytes);
  return image;
}

}  // namespace omrtest
