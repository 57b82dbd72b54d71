// The scene level of the 3-D scene state image.
#include <cmath>

#include "engine3d/core/light_param_list.h"
#include "engine3d/core/quarl_model.h"

namespace murlengine {

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;

// Writes and reads the scene level of the state image as one fixed run of fields without names or
// tags. SaveState and LoadState must therefore keep the same order and widths, or every later
// value shifts. LoadState reads mostly straight into the members, while the camera, the projection
// and the switch pairs pass through locals first. Element counts go through ReadCount before a
// vector or the switch map grows.
template <size_t N>
void WriteFloats(CFileImageMaker& out, const std::array<float, N>& values) {
  for (float v : values) out.WriteFloat(v);
}

template <size_t N>
bool ReadFloats(CFileImageAnalyser& in, std::array<float, N>& values) {
  for (float& v : values)
    if (!in.ReadFloat(v)) return false;
  return true;
}

void WriteVector(CFileImageMaker& out, const std::vector<float>& values) {
  out.WriteInt(int32_t(values.size()));
  for (float v : values) out.WriteFloat(v);
}

// A count of elements of elementBytes each that the rest of the image can hold.
bool ReadCount(CFileImageAnalyser& in, size_t elementBytes, int32_t& count) {
  int32_t n = 0;
  if (!in.ReadInt(n)) return false;
  // Dividing the remaining bytes avoids a product that could overflow. With 10 bytes left and
  // 4-byte elements, a count of 2 passes and 3 is refused.
  if (n < 0 || uint64_t(n) > in.GetRemaining() / elementBytes) return false;
  count = n;
  return true;
}

// The vector is resized to its count (new elements 0), then filled.
bool ReadVector(CFileImageAnalyser& in, std::vector<float>& values) {
  int32_t count = 0;
  if (!ReadCount(in, 4, count)) return false;
  // A count of 0 is valid and empties the vector, so after a load its size is the image's and not
  // the size the member started with.
  values.resize(size_t(count), 0.0f);
  for (float& v : values)
    if (!in.ReadFloat(v)) return false;
  return true;
}

bool ReadInts(CFileImageAnalyser& in, std::initializer_list<int32_t*> fields) {
  // The list order is the image order, and fields ahead of a failed read already hold their new
  // values.
  for (int32_t* field : fields)
    if (!in.ReadInt(*field)) return false;
  return true;
}

}  // namespace

// By the remainder, which gives every finite angle the value that adding or taking 360
// repeatedly would, and ends for any angle.
float WrapDegrees(float angle) {
  // Without this test an infinity would become NaN in fmod, fail both comparisons below and be
  // returned as the angle.
  if (!std::isfinite(angle)) return 0.0f;
  // fmod keeps the sign of the angle: 730 gives 10 at once, while -90 stays -90 and the next step
  // makes it 270.
  float a = std::fmod(angle, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // A tiny negative remainder rounds up to 360 itself, which the repeated steps take to 0.
  return a >= 360.0f ? 0.0f : a;
}

bool CQuarlModel::SaveState(CFileImageMaker& out) const {
  if (!m_instances.SaveState(out)) return false;
  const math::Vector3& position = m_camera.GetPosition();
  // The size is spelled out because N cannot be deduced from a braced list.
  WriteFloats<3>(out, {position.x, position.y, position.z});
  WriteFloats<2>(out, {m_camera.GetYaw(), m_camera.GetPitch()});
  out.WriteBool(m_dofEnabled);
  WriteFloats(out, m_dofValues);
  out.WriteInt(m_shadowMode);
  out.WriteInt(m_value196);
  WriteFloats(out, m_vector197);
  WriteFloats(out, m_shadowLightDirection);
  WriteFloats(out, m_vectorPair199);
  WriteFloats<2>(out, {m_value201, m_shadowValue202});
  out.WriteInt(m_splitCount);
  WriteVector(out, m_splitValuesA);
  WriteVector(out, m_splitValuesB);
  WriteVector(out, m_splitPositions);
  out.WriteFloat(m_value190);
  out.WriteInt(m_value206);
  WriteFloats<2>(out, {m_value207, m_value208});
  WriteFloats(out, m_colour209);
  WriteFloats<3>(out, {m_value214, m_value216, m_value218});
  // The fourth component goes out ahead of the first three, and LoadState reads the indices in the
  // same order 3, 0, 1, 2.
  out.WriteFloat(m_value220[3]);
  WriteFloats<3>(out, {m_value220[0], m_value220[1], m_value220[2]});
  out.WriteInt(m_projection.GetWidth());
  out.WriteInt(m_projection.GetHeight());
  WriteFloats<3>(out, {m_projection.GetNear(), m_projection.GetFar(), m_projection.GetAngle()});
  for (int32_t v : m_viewport) out.WriteInt(v);
  out.WriteInt(m_drawMode);
  // The count is of pairs, not of integers. The map iterates by ascending key, so equal switches
  // give equal bytes.
  out.WriteInt(int32_t(m_featureSwitches.size()));
  for (const auto& [key, value] : m_featureSwitches) {
    out.WriteInt(key);
    out.WriteInt(value);
  }
  // LoadState reads these ten values and the two that follow as a single list of twelve, so an
  // insertion here must be matched there.
  for (int32_t v : {m_switch233, m_switch234, m_switch263, m_switch265, m_switch235, m_value236,
                    m_value237, m_value238, m_ssaoSwitch, m_value241})
    out.WriteInt(v);
  out.WriteInt(m_textureReduction);
  out.WriteInt(m_value257);
  if (!m_lightParams->Write(out)) return false;
  WriteVector(out, m_ssaoValues);
  m_backCG.Save(out);
  WriteVector(out, m_value288);
  return true;
}

bool CQuarlModel::LoadState(CFileImageAnalyser& in) {
  if (!m_instances.LoadState(in, m_detection.get())) return false;
  std::array<float, 3> position{};
  if (!ReadFloats(in, position)) return false;
  // The position is set only when all three floats have arrived, so a short image leaves the
  // camera where it was.
  m_camera.SetPosition({position[0], position[1], position[2]});
  float yaw = 0, pitch = 0;
  if (!in.ReadFloat(yaw)) return false;
  // Angles are wrapped on loading, not on saving, so an image that holds -90 gives a yaw of 270.
  // Yaw is already changed if the pitch then cannot be read.
  m_camera.SetYaw(WrapDegrees(yaw));
  if (!in.ReadFloat(pitch)) return false;
  m_camera.SetPitch(WrapDegrees(pitch));
  if (!in.ReadBool(m_dofEnabled) || !ReadFloats(in, m_dofValues)) return false;
  if (!ReadInts(in, {&m_shadowMode, &m_value196})) return false;
  if (!ReadFloats(in, m_vector197) || !ReadFloats(in, m_shadowLightDirection) ||
      !ReadFloats(in, m_vectorPair199) || !in.ReadFloat(m_value201) ||
      !in.ReadFloat(m_shadowValue202))
    return false;
  if (!in.ReadInt(m_splitCount)) return false;
  if (!ReadVector(in, m_splitValuesA) || !ReadVector(in, m_splitValuesB) ||
      !ReadVector(in, m_splitPositions))
    return false;
  if (!in.ReadFloat(m_value190) || !in.ReadInt(m_value206) || !in.ReadFloat(m_value207) ||
      !in.ReadFloat(m_value208) || !ReadFloats(in, m_colour209) || !in.ReadFloat(m_value214) ||
      !in.ReadFloat(m_value216) || !in.ReadFloat(m_value218) || !in.ReadFloat(m_value220[3]) ||
      !in.ReadFloat(m_value220[0]) || !in.ReadFloat(m_value220[1]) || !in.ReadFloat(m_value220[2]))
    return false;
  if (!LoadProjection(in)) return false;
  if (!ReadInts(in, {&m_viewport[0], &m_viewport[1], &m_viewport[2], &m_viewport[3]}) ||
      !in.ReadInt(m_drawMode))
    return false;
  if (!LoadFeatureSwitches(in)) return false;
  if (!ReadInts(in, {&m_switch233, &m_switch234, &m_switch263, &m_switch265, &m_switch235,
                     &m_value236, &m_value237, &m_value238, &m_ssaoSwitch, &m_value241,
                     &m_textureReduction, &m_value257}))
    return false;
  if (!m_lightParams->Read(in) || !ReadVector(in, m_ssaoValues) || !m_backCG.Load(in)) return false;
  return ReadVector(in, m_value288);
}

// The projection is rebuilt from its five values rather than copied.
bool CQuarlModel::LoadProjection(CFileImageAnalyser& in) {
  int32_t width = 0, height = 0;
  float nearZ = 0, farZ = 0, angle = 0;
  if (!in.ReadInt(width) || !in.ReadInt(height) || !in.ReadFloat(nearZ) || !in.ReadFloat(farZ) ||
      !in.ReadFloat(angle))
    return false;
  // Set takes the near distance before the sizes, while the image stores the sizes first. Calling
  // it after all five reads keeps the old projection whole when one fails.
  m_projection.Set(nearZ, width, height, farZ, angle);
  return true;
}

// The map is emptied before its pairs go in; a count the rest cannot hold changes nothing.
bool CQuarlModel::LoadFeatureSwitches(CFileImageAnalyser& in) {
  int32_t count = 0;
  // One pair takes 8 bytes, so 20 remaining bytes admit 2 pairs and refuse 3.
  if (!ReadCount(in, 8, count)) return false;
  // Switches absent from the image vanish, including the ones the map starts with.
  m_featureSwitches.clear();
  for (int32_t n = 0; n < count; ++n) {
    int32_t key = 0, value = 0;
    if (!in.ReadInt(key) || !in.ReadInt(value)) return false;
    // When a key repeats, the last pair wins and the map ends up smaller than the count.
    m_featureSwitches[key] = value;
  }
  return true;
}

}  // namespace murlengine
