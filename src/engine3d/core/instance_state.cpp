// An instance's record in the scene state image, and its reload.
//
// The record, little-endian, no tag or version of its own (the scene state's version covers it);
// a byte is written 1 or 0 and read as set only when it is 1; a string ends with one NUL:
//
//    1 int32 type                     22 k int32 options
//    2 string name                    23 byte follows the speed factor
//    3 3 float position               24 float reserved value
//    4 3 float auxiliary vector       25 motion state (int32 mode, 5 float)
//    5 3 float rotation (Y, X, Z)     26 next motion state (the same 24 bytes)
//    6 3 float scale                  27 string motion name (of the held motion; empty when none)
//    7 uint32 corner count n          28 string next motion name (likewise)
//    8 n × 3 float corners            29 byte blend switch
//    9 uint32 texture pair count m    30 byte user flag
//   10 m × 2 float texture pairs      31 float blend rate
//   11 4 float colour multiplier      32 uint32 link count j
//   12 4 float third colour           33 j int32 links
//   13 4 float colour addition        34 float frames per second
//   14 float auxiliary value          35 uint32 billboard frame count
//   15 float alpha multiplier         36 byte light parameters present
//   16 float mesh parameter           37 the LITP block, only after a 1 in field 36
//   17 byte visible switch            38 float shadow-sphere fit value
//   18-20 byte draw flags 1-3         39 float shadow-sphere radius factor
//   21 uint32 option count k          40 byte asynchronous load
//                                     41 byte second user flag
#include <array>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/light_param_list.h"
#include "engine3d/model/motion.h"

namespace murlengine {

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;

void WriteVector(CFileImageMaker& out, const math::Vector3& v) {
  out.WriteFloat(v.x);
  out.WriteFloat(v.y);
  out.WriteFloat(v.z);
}

bool ReadVector(CFileImageAnalyser& in, math::Vector3& v) {
  math::Vector3 read;
  if (!in.ReadFloat(read.x) || !in.ReadFloat(read.y) || !in.ReadFloat(read.z)) return false;
  v = read;
  return true;
}

template <size_t N>
bool ReadFloats(CFileImageAnalyser& in, std::array<float, N>& values) {
  for (float& value : values)
    if (!in.ReadFloat(value)) return false;
  return true;
}

bool ReadByte(CFileImageAnalyser& in, uint8_t& out) {
  bool set = false;
  if (!in.ReadBool(set)) return false;
  out = set ? 1 : 0;
  return true;
}

// A count of elements of the given size; one that the rest of the image cannot hold is refused
// before anything is sized by it.
bool ReadCount(CFileImageAnalyser& in, size_t elementBytes, size_t& count) {
  uint32_t read = 0;
  if (!in.ReadUInt(read)) return false;
  if (uint64_t(read) * elementBytes > in.GetRemaining()) return false;
  count = read;
  return true;
}

bool ReadInts(CFileImageAnalyser& in, std::vector<int32_t>& values) {
  size_t count = 0;
  if (!ReadCount(in, 4, count)) return false;
  values.resize(count);
  for (int32_t& value : values)
    if (!in.ReadInt(value)) return false;
  return true;
}

// The name of a motion that has loaded; a pending or failed one has none.
std::string HeldName(const CMotion* motion, bool loading) {
  return motion && !loading ? motion->GetName() : std::string();
}

}  // namespace

bool CInstance::SaveState(CFileImageMaker& out) {
  // The light and effect jobs write fields of the record on the worker.
  WaitFor(m_lightLoading);
  WaitFor(m_effectLoading);
  out.WriteInt(m_type);
  out.WriteString(m_name);
  WriteVector(out, GetPosition());
  WriteVector(out, m_auxVector);
  WriteVector(out, m_rotation);
  WriteVector(out, m_scale);
  out.WriteUInt(uint32_t(m_corners.size()));
  for (const S3D& corner : m_corners) WriteVector(out, corner);
  out.WriteUInt(uint32_t(m_texCoords.size()));
  for (const auto& [u, v] : m_texCoords) {
    out.WriteFloat(u);
    out.WriteFloat(v);
  }
  for (const auto* colour : {&m_colourMul, &m_colourThird, &m_colourAdd})
    for (float value : *colour) out.WriteFloat(value);
  out.WriteFloat(m_auxValue);
  out.WriteFloat(m_alpha);
  out.WriteFloat(m_meshParam);
  for (uint8_t flag : {m_visible, m_drawFlags[0], m_drawFlags[1], m_drawFlags[2]})
    out.WriteBool(flag != 0);
  out.WriteUInt(uint32_t(m_options.size()));
  for (int32_t option : m_options) out.WriteInt(option);
  out.WriteBool(m_followsSpeed != 0);
  out.WriteFloat(m_reserved);
  m_motionState.Save(out);
  m_nextMotionState.Save(out);
  out.WriteString(HeldName(m_motion, m_motionLoading));
  out.WriteString(HeldName(m_nextMotion, m_nextMotionLoading));
  out.WriteBool(m_blend != 0);
  out.WriteBool(m_userFlag != 0);
  out.WriteFloat(m_blendRate);
  out.WriteUInt(uint32_t(m_links.size()));
  for (int32_t link : m_links) out.WriteInt(link);
  out.WriteFloat(m_framesPerSecond);
  out.WriteUInt(uint32_t(m_billboardFrames));
  out.WriteBool(m_lightParams != nullptr);
  if (m_lightParams && !m_lightParams->Write(out)) return false;
  out.WriteFloat(m_shadowFit);
  out.WriteFloat(m_shadowRadius);
  out.WriteBool(m_asyncLoad != 0);
  out.WriteBool(m_userFlag2 != 0);
  return true;
}

bool CInstance::LoadState(CFileImageAnalyser& in) {
  // Pending jobs read the type and write the motion state and the light set.
  if (IsLoading() && m_worker) m_worker->WaitIdle();
  std::string name;
  if (!in.ReadInt(m_type) || !in.ReadString(name)) return false;
  S3D position;
  if (!ReadVector(in, position)) return false;
  {
    thread::CCriticalLock lock(m_position.Section());
    m_position.Value() = position;
  }
  if (!ReadVector(in, m_auxVector) || !ReadVector(in, m_rotation) || !ReadVector(in, m_scale))
    return false;
  size_t count = 0;
  if (!ReadCount(in, 12, count)) return false;
  m_corners.resize(count);
  for (S3D& corner : m_corners)
    if (!ReadVector(in, corner)) return false;
  if (!ReadCount(in, 8, count)) return false;
  m_texCoords.resize(count);
  for (auto& [u, v] : m_texCoords)
    if (!in.ReadFloat(u) || !in.ReadFloat(v)) return false;
  if (!ReadFloats(in, m_colourMul) || !ReadFloats(in, m_colourThird) ||
      !ReadFloats(in, m_colourAdd) || !in.ReadFloat(m_auxValue) || !in.ReadFloat(m_alpha) ||
      !in.ReadFloat(m_meshParam) || !ReadByte(in, m_visible) || !ReadByte(in, m_drawFlags[0]) ||
      !ReadByte(in, m_drawFlags[1]) || !ReadByte(in, m_drawFlags[2]) || !ReadInts(in, m_options) ||
      !ReadByte(in, m_followsSpeed) || !in.ReadFloat(m_reserved) || !m_motionState.Load(in) ||
      !m_nextMotionState.Load(in))
    return false;
  std::string motion, nextMotion;
  uint8_t lightsPresent = 0;
  uint32_t billboardFrames = 0;
  if (!in.ReadString(motion) || !in.ReadString(nextMotion) || !ReadByte(in, m_blend) ||
      !ReadByte(in, m_userFlag) || !in.ReadFloat(m_blendRate) || !ReadInts(in, m_links) ||
      !in.ReadFloat(m_framesPerSecond) || !in.ReadUInt(billboardFrames) ||
      !ReadByte(in, lightsPresent))
    return false;
  m_billboardFrames = int32_t(billboardFrames);
  if (lightsPresent && !EnsureLightParams()->Read(in)) return false;
  uint8_t async = 0;
  if (!in.ReadFloat(m_shadowFit) || !in.ReadFloat(m_shadowRadius) || !ReadByte(in, async) ||
      !ReadByte(in, m_userFlag2))
    return false;

  // Every reload below runs inline, so that the instance is whole when the load answers.
  m_asyncLoad = 0;
  if (!Load(name)) return false;
  if (!m_name.empty() && !motion.empty() && !SetMotion(motion)) return false;
  if (!m_name.empty() && !nextMotion.empty() && !SetNextMotion(nextMotion)) return false;
  m_asyncLoad = async;
  return true;
}

}  // namespace murlengine
