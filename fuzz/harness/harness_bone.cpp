// The bone file reader's harness: the input is read over skeletons of 0, 3 and 40 bones. Every
// index list kept must be ascending without repeats, and a skeleton whose read succeeded must
// write an image that reads back over a fresh skeleton to the same image.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine3d/model/skeleton.h"
#include "harness/harness.h"

namespace omrfuzz {

namespace {

[[noreturn]] void Failed(const char* why) {
  std::fprintf(stderr, "bone: %s\n", why);
  std::abort();
}

std::vector<int32_t> Chain(int32_t n) {
  std::vector<int32_t> parents;
  for (int32_t i = 0; i < n; ++i) parents.push_back(i / 2 - 1);
  return parents;
}

void CheckShapes(murlengine::CSkeleton& skeleton) {
  for (int32_t i = 0; i < skeleton.GetShapeCount(); ++i) {
    const auto& list = skeleton.GetShapes().Get(i).m_indices;
    for (size_t k = 1; k < list.size(); ++k)
      if (list[k - 1] >= list[k]) Failed("an index list out of order");
  }
}

}  // namespace

int RunBone(const uint8_t* data, size_t size) {
  for (int32_t bones : {0, 3, 40}) {
    murlengine::CSkeleton skeleton;
    if (!skeleton.CreateFromParents(Chain(bones), "m\\m.pol", nullptr)) Failed("no skeleton");
    const bool read = skeleton.ReadBoneImage(data, size);
    CheckShapes(skeleton);
    if (!read) continue;
    const std::vector<uint8_t> image = skeleton.MakeBoneImage();
    murlengine::CSkeleton again;
    if (!again.CreateFromParents(Chain(bones), "m\\m.pol", nullptr)) Failed("no skeleton");
    if (!again.ReadBoneImage(image.data(), image.size())) Failed("a saved image does not read");
    if (again.MakeBoneImage() != image) Failed("a saved image reads back different");
  }
  return 0;
}

}  // namespace omrfuzz
