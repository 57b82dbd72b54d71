// The motion harness: the input is a MOT file, up to the first "\n#MPR\n" when it holds one, and
// the rest the motion's MPR text. A motion that loads must hold exactly its frame count per
// track and parents that lead to a root; its poses and blends must give one entry per track at
// any frame; each bone must be found by its name; and a text whose parse succeeds must leave
// every key list in frame order.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/motion_data.h"
#include "harness/harness.h"

namespace omrfuzz {

namespace {

[[noreturn]] void Failed(const char* why) {
  std::fprintf(stderr, "mot: %s\n", why);
  std::abort();
}

struct Releaser {
  void operator()(murlengine::CMotionData* data) const { data->Release(); }
};

template <class Key>
bool InFrameOrder(const std::vector<Key>& keys) {
  for (size_t i = 1; i < keys.size(); ++i)
    if (keys[i].frame < keys[i - 1].frame) return false;
  return true;
}

template <class Map>
bool InFrameOrderEach(const Map& map) {
  for (const auto& entry : map)
    if (!InFrameOrder(entry.second)) return false;
  return true;
}

void CheckTracks(murlengine::CMotionData& motion) {
  const auto& tracks = motion.GetTracks();
  const auto count = int32_t(tracks.size());
  for (int32_t h = 0; h < count; ++h) {
    const auto& track = tracks[size_t(h)];
    if (track.m_frames.size() != size_t(motion.GetFrameCount()))
      Failed("a track without exactly the frame count");
    // Every walk up reaches a root within the track count.
    int32_t k = h, steps = 0;
    for (; k != -1 && steps <= count; ++steps) {
      if (k < -1 || k >= count) Failed("a parent index outside the tracks");
      k = tracks[size_t(k)].m_parentIndex;
    }
    if (k != -1) Failed("a parent loop was kept");
    if (motion.FindBone(track.m_name) > h) Failed("a bone is not found by its name");
  }
}

void CheckSampling(murlengine::CMotionData& motion) {
  const float frames[] = {0.0f,  1.5f,  float(motion.GetFrameCount()) + 3.0f,
                          -2.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()};
  std::vector<murlengine::CSQT> pose;
  std::vector<math::Matrix4> matrices;
  const size_t count = motion.GetTracks().size();
  for (float frame : frames) {
    motion.GetPose(frame, pose);
    if (pose.size() != count) Failed("a pose without one entry per track");
    if (motion.BlendPose(frame, 0.5f, &motion, 0.5f, matrices) != int(count) ||
        matrices.size() != count)
      Failed("a blend without one matrix per track");
  }
}

void CheckKeys(const uint8_t* text, size_t size) {
  auto* keys = new murlengine::CMotionData("fuzz/keys", nullptr);
  if (keys->ParseMPR(text, size) &&
      !(InFrameOrder(keys->GetObjectMulDiffuse()) && InFrameOrder(keys->GetObjectAddAmbient()) &&
        InFrameOrder(keys->GetObjectMulAlpha()) && InFrameOrderEach(keys->GetMeshMulDiffuse()) &&
        InFrameOrderEach(keys->GetMeshAddAmbient()) && InFrameOrderEach(keys->GetMeshMulAlpha()) &&
        InFrameOrderEach(keys->GetMeshTextureAnime())))
    Failed("keys out of frame order after a whole text applied");
  keys->Release();
}

}  // namespace

int RunMot(const uint8_t* data, size_t size) {
  static const char kSplit[] = "\n#MPR\n";
  const uint8_t* split = static_cast<const uint8_t*>(memmem(data, size, kSplit, sizeof kSplit - 1));
  const size_t motionSize = split ? size_t(split - data) : size;
  const uint8_t* text = split ? split + sizeof kSplit - 1 : nullptr;
  const size_t textSize = split ? size - motionSize - (sizeof kSplit - 1) : 0;
  {
    std::unique_ptr<murlengine::CMotionData, Releaser> motion(
        new murlengine::CMotionData("fuzz/motion", nullptr));
    if (motion->Load(data, motionSize, text, textSize)) {
      CheckTracks(*motion);
      CheckSampling(*motion);
    }
  }
  if (text) CheckKeys(text, textSize);
  murlengine::FlushErrors();
  return 0;
}

}  // namespace omrfuzz
