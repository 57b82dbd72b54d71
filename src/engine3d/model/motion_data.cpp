// Motion data: loading the tracks, sampling poses and blending two motions.
#include "engine3d/model/motion_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine3d/core/math3d.h"
#include "engine3d/model/mot_file.h"

namespace murlengine {

namespace {

// The two frames a sample blends and the blend between them.
struct FrameSpan {
  size_t i = 0, j = 0;
  float t = 0.0f;
};

/* i is the frame truncated and clamped to the frames held, j the frame after it clamped the
   same way, t the frame less i. The clamp happens in floating point, before the conversion, so
   that a frame beyond the integers or NaN (which gives index 0) converts defined. frameCount
   must be above 0. */
FrameSpan SpanAt(float frame, int32_t frameCount) {
  const size_t last = size_t(frameCount - 1);
  float whole = std::trunc(frame);
  if (!(whole >= 0.0f)) whole = 0.0f;
  if (whole > float(last)) whole = float(last);
  FrameSpan span;
  span.i = std::min(size_t(whole), last);  // a large count may round up as a float
  span.j = std::min(span.i + 1, last);
  span.t = frame - float(span.i);
  return span;
}

/* The track's pose at the span; the identity when the motion has no frames. At or past the last
   frame both ends are that frame, which then holds as it is: blending a frame with itself by a t
   that grows with the frame would cancel the rotation to zero in floating point. */
void SampleTrack(const CMotionTrack& track, bool hasFrames, const FrameSpan& span, CSQT& out) {
  if (!hasFrames) {
    out = CSQT();
    return;
  }
  if (span.i == span.j) {
    out = track.m_frames[span.i];
    return;
  }
  track.m_frames[span.i].Interpolate(out, track.m_frames[span.j], span.t);
}

}  // namespace

CMotionData::CMotionData(std::string key, CResourceCacheBase* cache)
    : CCachedResource(std::move(key), cache) {}

bool CMotionData::Load(const void* motion, size_t motionSize, const void* properties,
                       size_t propertiesSize) {
  Clear();
  CMOTData mot;
  if (!mot.Load(motion, motionSize)) return false;
  if (!CopyTracks(mot) || !ResolveParents()) return false;
  // A faulty text has reported itself and keeps what it read; the motion plays regardless.
  if (properties && propertiesSize > 0) ParseMPR(properties, propertiesSize);
  return true;
}

int CMotionData::GetBoneCount() { return int(m_tracks.size()); }

void CMotionData::Clear() {
  m_frameCount = 0;
  m_tracks.clear();
  m_parentsFirst.clear();
  m_objectMulDiffuse.clear();
  m_objectAddAmbient.clear();
  m_objectMulAlpha.clear();
  m_meshMulDiffuse.clear();
  m_meshAddAmbient.clear();
  m_meshMulAlpha.clear();
  m_meshTextureAnime.clear();
}

bool CMotionData::CopyTracks(const CMOTData& mot) {
  m_frameCount = mot.m_frameCount;
  m_tracks.resize(mot.m_tracks.size());
  for (size_t h = 0; h < m_tracks.size(); ++h) {
    const CMOTTrack& from = mot.m_tracks[h];
    CMotionTrack& to = m_tracks[h];
    if (from.m_frames.size() < size_t(m_frameCount)) return false;
    to.m_name = mot.GetTrackName(int32_t(h));
    to.m_id = from.m_id;
    to.m_parentId = from.m_parentId;
    to.m_frames.assign(from.m_frames.begin(), from.m_frames.begin() + m_frameCount);
  }
  return true;
}

/* A bone named as its own ancestor (a MOT file may give a bone its own id as parent) would make
   the upward walk of a blend endless: such a motion is refused. The walk marks each chain once,
   so the check takes time in proportion to the tracks. */
bool CMotionData::ResolveParents() {
  TrackIndex firstWithId;
  for (size_t h = 0; h < m_tracks.size(); ++h) firstWithId.emplace(m_tracks[h].m_id, int32_t(h));
  for (CMotionTrack& track : m_tracks) {
    track.m_parentIndex = -1;
    if (track.m_parentId == -1) continue;
    const auto found = firstWithId.find(track.m_parentId);
    if (found != firstWithId.end()) track.m_parentIndex = found->second;
  }
  enum : uint8_t { kUnseen, kOnPath, kDone };
  std::vector<uint8_t> state(m_tracks.size(), kUnseen);
  for (size_t h = 0; h < m_tracks.size(); ++h) {
    int32_t k = int32_t(h);
    while (k != -1 && state[size_t(k)] == kUnseen) {
      state[size_t(k)] = kOnPath;
      k = m_tracks[size_t(k)].m_parentIndex;
    }
    if (k != -1 && state[size_t(k)] == kOnPath) return false;
    for (k = int32_t(h); k != -1 && state[size_t(k)] == kOnPath;
         k = m_tracks[size_t(k)].m_parentIndex)
      state[size_t(k)] = kDone;
  }
  MakeParentsFirstOrder();
  return true;
}

/* Files list parents before children as a rule; the order is only made for one that does not.
   Each track's depth is found once (a walk stops at the first track whose depth is known), and
   the tracks are then counted out by depth, keeping file order within a depth. */
void CMotionData::MakeParentsFirstOrder() {
  m_parentsFirst.clear();
  const size_t count = m_tracks.size();
  bool fileOrder = true;
  for (size_t h = 0; h < count && fileOrder; ++h)
    fileOrder = m_tracks[h].m_parentIndex < int32_t(h);
  if (fileOrder) return;
  std::vector<int32_t> depth(count, -1);
  std::vector<int32_t> path;
  size_t deepest = 0;
  for (size_t h = 0; h < count; ++h) {
    int32_t k = int32_t(h);
    while (k != -1 && depth[size_t(k)] == -1) {
      path.push_back(k);
      k = m_tracks[size_t(k)].m_parentIndex;
    }
    int32_t d = k == -1 ? -1 : depth[size_t(k)];
    for (auto it = path.rbegin(); it != path.rend(); ++it) depth[size_t(*it)] = ++d;
    path.clear();
    deepest = std::max(deepest, size_t(depth[h]));
  }
  std::vector<int32_t> starts(deepest + 2, 0);
  for (size_t h = 0; h < count; ++h) ++starts[size_t(depth[h]) + 1];
  for (size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
  m_parentsFirst.resize(count);
  for (size_t h = 0; h < count; ++h)
    m_parentsFirst[size_t(starts[size_t(depth[h])]++)] = int32_t(h);
}

/* ===== sampling ===== */

void CMotionData::GetPose(float frame, std::vector<CSQT>& pose) {
  pose.resize(m_tracks.size());
  // Not above 0 (NaN too), or no frames to blend: each track's first frame, or the identity.
  if (!(frame > 0.0f) || m_frameCount <= 0) {
    for (size_t h = 0; h < m_tracks.size(); ++h)
      pose[h] = m_tracks[h].m_frames.empty() ? CSQT() : m_tracks[h].m_frames[0];
    return;
  }
  const FrameSpan span = SpanAt(frame, m_frameCount);
  for (size_t h = 0; h < m_tracks.size(); ++h) SampleTrack(m_tracks[h], true, span, pose[h]);
}

/* Each bone's matrix is its blended local matrix times its parent's model-space matrix, so the
   hierarchy is composed once, parents before children, in time linear in the tracks: the product
   is the same as composing from the bone up to its root (M = I, then M = M x local for the bone,
   its parent, and so on), grouped from the root down. */
int CMotionData::BlendPose(float frame, float otherFrame, CMotionData* other, float rate,
                           std::vector<math::Matrix4>& matrices) {
  const size_t count = m_tracks.size();
  matrices.resize(count);
  const bool hasA = m_frameCount > 0;
  const FrameSpan spanA = hasA ? SpanAt(frame, m_frameCount) : FrameSpan();
  // The other motion is read at the same indices; a track it lacks blends from the identity.
  const bool hasB = other && other->m_frameCount > 0;
  const FrameSpan spanB = hasB ? SpanAt(otherFrame, other->m_frameCount) : FrameSpan();
  const size_t otherCount = other ? other->m_tracks.size() : 0;
  CSQT a, b, pose;
  math::Matrix4 local;
  for (size_t n = 0; n < count; ++n) {
    const size_t h = m_parentsFirst.empty() ? n : size_t(m_parentsFirst[n]);
    SampleTrack(m_tracks[h], hasA, spanA, a);
    if (h < otherCount)
      SampleTrack(other->m_tracks[h], hasB, spanB, b);
    else
      b = CSQT();
    a.Interpolate(pose, b, rate);
    math::MatrixFromQuaternion(pose.m_rotation, local);
    math::MatrixMultiplyInPlace(local, MatrixTranslation(pose.m_translation));
    const int32_t parent = m_tracks[h].m_parentIndex;
    if (parent == -1)
      matrices[h] = local;
    else
      MatrixMultiply(matrices[h], local, matrices[size_t(parent)]);
  }
  return int(count);
}

int32_t CMotionData::FindBone(const std::string& name) {
  for (size_t h = 0; h < m_tracks.size(); ++h)
    if (m_tracks[h].m_name == name) return int32_t(h);
  return -1;
}

}  // namespace murlengine
