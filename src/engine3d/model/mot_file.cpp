// The MOT motion file reader.
#include "engine3d/model/mot_file.h"

#include "engine3d/core/error_queue.h"
#include "platform/codepage.h"
#include "platform/file_image.h"

namespace murlengine {

using fileimage::CFileImageAnalyser;

namespace {

// The stored w, x, y, z becomes the pose's x, y, z, w.
bool ReadFrame(CFileImageAnalyser& in, float scale, CSQT& pose) {
  float p[3], q[4];
  for (float& v : p)
    if (!in.ReadFloat(v)) return false;
  for (float& v : q)
    if (!in.ReadFloat(v)) return false;
  pose.m_translation = {p[0] * scale, p[1] * scale, p[2] * scale};
  pose.m_rotation = {q[1], q[2], q[3], q[0]};
  return in.Skip(motfile::kSkippedFrameBytes);
}

}  // namespace

bool CMOTData::Load(const void* data, size_t size) {
  CFileImageAnalyser in(data, size);
  if (!ReadHeader(in)) return false;
  int32_t frames;
  // A negative count would size the frame blocks below zero.
  if (!in.ReadInt(frames) || frames < 0) return false;
  m_frameCount = frames;
  return ReadBones(in);
}

bool CMOTData::ReadHeader(CFileImageAnalyser& in) {
  std::string tag;
  int32_t version;
  if (!in.ReadString(tag) || tag != motfile::kTag) return false;
  if (!in.ReadInt(version)) return false;
  if (version != motfile::kVersion)
    return ReportError(platform::Sys("MOTファイル【 %d 】には対応していません"), version);
  m_version = version;
  return true;
}

bool CMOTData::ReadBones(CFileImageAnalyser& in) {
  int32_t bones;
  if (!in.ReadInt(bones)) return false;
  if (bones <= 0) {
    m_tracks.clear();
    return true;
  }
  // Every bone needs its head and its whole frame block: more bones than the bytes left could
  // hold is a cut or forged file, refused before the tracks are sized.
  const int64_t block = motfile::kFrameBytes * int64_t(m_frameCount);
  const int64_t smallest = motfile::kBoneHeadBytes + block;
  if (int64_t(bones) > int64_t(in.GetRemaining()) / smallest) return false;
  m_tracks.assign(size_t(bones), CMOTTrack());
  for (CMOTTrack& track : m_tracks) {
    if (!in.ReadString(track.m_name)) return false;
    if (!in.ReadInt(track.m_id) || !in.ReadInt(track.m_parentId)) return false;
    // The whole block is there before any frame is read.
    if (int64_t(in.GetRemaining()) < block) return false;
    track.m_frames.resize(size_t(m_frameCount));
    for (CSQT& pose : track.m_frames)
      if (!ReadFrame(in, m_positionScale, pose)) return false;
  }
  return true;
}

std::string CMOTData::GetTrackName(int32_t index) const {
  if (index < 0 || size_t(index) >= m_tracks.size()) return {};
  return m_tracks[size_t(index)].m_name;
}

}  // namespace murlengine
