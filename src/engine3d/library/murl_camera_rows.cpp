// MurlEngine 169-271: the camera and the scene settings (228 and 229, the draw mode, are placed
// by the plug-in functions; the constant entries among these numbers by the table). Each stores
// or reads a field of the scene model; only the angles, the fourth colour components and the
// projection's size are converted.
#include <array>
#include <initializer_list>
#include <vector>

#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"
#include "platform/float_convert.h"

namespace murlengine::murllib {

namespace {

using hll::Float;
using hll::Int;

using Args = const intptr_t*;
using Vec3 = std::array<float, 3>;

// Writes the floats through the reference arguments from index first on.
void SetFloatRefs(Args a, int first, std::initializer_list<float> values) {
  // Values go to consecutive arguments: with first = 1, three floats land in arguments 1, 2 and 3.
  // SetRef skips a null cell, but first still advances, so the values after it keep their places.
  for (float value : values) SetRef(hll::FloatRef(a, first++), value);
}

/* ===== camera ===== */

bool SetCameraPos(CQuarlModel& m, Args a) {
  // Argument 0 is the plug-in number, which SceneBool has already used to find the scene, so the
  // script's own values start at 1 here and in the other bodies.
  m.m_camera.SetPosition({Float(a, 1), Float(a, 2), Float(a, 3)});
  return true;
}
bool SetCameraYaw(CQuarlModel& m, Args a) {
  // The angle is wrapped before it is stored, so a script that reads it back with GetCameraYaw may
  // get a different number from the one it passed.
  m.m_camera.SetYaw(WrapDegrees(Float(a, 1)));
  return true;
}
bool SetCameraPitch(CQuarlModel& m, Args a) {
  m.m_camera.SetPitch(WrapDegrees(Float(a, 1)));
  return true;
}
bool GetCameraPos(CQuarlModel& m, Args a) {
  const math::Vector3& p = m.m_camera.GetPosition();
  SetFloatRefs(a, 1, {p.x, p.y, p.z});
  return true;
}
bool GetCameraYaw(CQuarlModel& m, Args a) {
  SetFloatRefs(a, 1, {m.m_camera.GetYaw()});
  return true;
}
bool GetCameraPitch(CQuarlModel& m, Args a) {
  SetFloatRefs(a, 1, {m.m_camera.GetPitch()});
  return true;
}
// The camera has no roll.
bool GetCameraRoll(CQuarlModel&, Args a) {
  // The zero is still written and the call answers true, so the script's variable is set just as
  // by the yaw and pitch getters.
  SetFloatRefs(a, 1, {0.0f});
  return true;
}

// Row `Row` of R = RotX(-pitch) × RotY(-yaw): the image of that unit axis.
template <int Row>
bool GetCameraAxis(CQuarlModel& m, Args a) {
  math::Matrix4 rotation, yaw;
  // Only the two angles matter here; the camera position plays no part. With yaw and pitch both 0
  // the two matrices are identities and the rows are the plain unit axes, (1, 0, 0) for Row 0.
  math::MatrixRotationX(rotation, -m.m_camera.GetPitch());
  math::MatrixRotationY(yaw, -m.m_camera.GetYaw());
  // The order matters. Row 0 of a rotation about X is (1, 0, 0), so row 0 of this product is row 0
  // of the yaw matrix alone: the X axis ignores the pitch and its y stays 0. The other way round,
  // the pitch would tilt it.
  math::MatrixMultiplyInPlace(rotation, yaw);
  const float* row = rotation.m[Row];
  SetFloatRefs(a, 1, {row[0], row[1], row[2]});
  return true;
}

/* ===== fields stored and read as they are ===== */

template <auto Field>
bool StoreFloat(CQuarlModel& m, Args a) {
  // Field is a member pointer fixed at compile time, so each table row that names another field
  // gets a handler of its own and no lookup happens at run time.
  m.*Field = Float(a, 1);
  return true;
}
template <auto Field>
bool StoreInt(CQuarlModel& m, Args a) {
  // There is no range check: negative or unknown modes are stored too, so whatever reads the field
  // has to cope with any int.
  m.*Field = Int(a, 1);
  return true;
}
// The value itself is the script's answer, passed on by SceneFloat. With a failure answer of 0, a
// bad plug-in looks the same as a stored 0.
template <auto Field>
float ReadFloat(CQuarlModel& m, Args) {
  return m.*Field;
}
// Some rows use -1 as the failure answer, such as GetShadowMode. As StoreInt keeps any int, a
// stored -1 cannot be told from a bad plug-in there.
template <auto Field>
int32_t ReadInt(CQuarlModel& m, Args) {
  return m.*Field;
}

// Nothing is normalised: (0, -2, 0) is stored as it is. SetLightDir and SetLightDir2 both use this
// on m_shadowLightDirection, so the later call wins and GetLightDir reads back either one.
template <auto Field>
bool StoreVec3(CQuarlModel& m, Args a) {
  m.*Field = Vec3{Float(a, 1), Float(a, 2), Float(a, 3)};
  return true;
}
template <auto Field>
bool ReadVec3(CQuarlModel& m, Args a) {
  const Vec3& v = m.*Field;
  SetFloatRefs(a, 1, {v[0], v[1], v[2]});
  return true;
}

// A colour stored with its fourth component fixed.
template <auto Field, int32_t Fourth>
bool StoreColour(CQuarlModel& m, Args a) {
  // SetSceneColour with 0.2, 0.4, 0.6 stores {0.2, 0.4, 0.6, 1}, while SetSceneColour220 puts 0 in
  // the last place. The matching getters write three components, so a script does not see the
  // fourth.
  m.*Field = {Float(a, 1), Float(a, 2), Float(a, 3), float(Fourth)};
  return true;
}

/* ===== depth of field ===== */

bool SetDof(CQuarlModel& m, Args a) {
  m.m_dofEnabled = hll::Bool(a, 1);
  return true;
}
bool GetDof(CQuarlModel& m, Args a) {
  // SetRef deduces one type from the cell and the value, so the bool has to become an int32_t
  // first; the reference is an int cell although the row declares it as a bool.
  SetRef(hll::IntRef(a, 1), int32_t(m.m_dofEnabled ? 1 : 0));
  return true;
}
template <size_t I>
bool SetDofValue(CQuarlModel& m, Args a) {
  m.m_dofValues[I] = Float(a, 1);
  return true;
}
template <size_t I>
bool GetDofValue(CQuarlModel& m, Args a) {
  SetFloatRefs(a, 1, {m.m_dofValues[I]});
  return true;
}

/* ===== shadow splits ===== */

using FloatList = std::vector<float> CQuarlModel::*;

// Valid indexes run from 0 to size - 1, so an empty list has none. With three elements 2 passes,
// while 3 and -1 fail. The sign is tested before the cast, which would turn a negative index into
// a huge one.
bool InList(const std::vector<float>& list, int32_t index) {
  return index >= 0 && size_t(index) < list.size();
}
template <FloatList List>
float ListValue(CQuarlModel& m, Args a) {
  const std::vector<float>& list = m.*List;
  // A bad index gives 0, which is also the answer for a bad plug-in and may be a stored value, so
  // a script cannot tell these cases apart.
  return InList(list, Int(a, 1)) ? list[size_t(Int(a, 1))] : 0.0f;
}
// An index outside the list changes nothing; the answer is true either way.
template <FloatList List>
bool SetListValueAnyway(CQuarlModel& m, Args a) {
  std::vector<float>& list = m.*List;
  // The list is never grown here. SetShadowSplitCount stores a number and resizes no list either,
  // so a larger count alone does not make more indexes valid.
  if (InList(list, Int(a, 1))) list[size_t(Int(a, 1))] = Float(a, 2);
  return true;
}
// The index clamped into the list: below it the first element, past it the last.
float SplitBoundary(CQuarlModel& m, Args a) {
  const std::vector<float>& list = m.m_splitPositions;
  // This has to come first, because front() and back() are undefined on an empty list. With {10,
  // 50, 200}, index -1 gives 10, 1 gives 50 and 7 gives 200.
  if (list.empty()) return 0.0f;
  const int32_t index = Int(a, 1);
  if (index < 0) return list.front();
  return size_t(index) < list.size() ? list[size_t(index)] : list.back();
}
bool SetSplitBoundary(CQuarlModel& m, Args a) {
  std::vector<float>& list = m.m_splitPositions;
  // Unlike SplitBoundary, the setter does not clamp: with three elements, reading index 7 gives
  // the last one but setting it fails. Unlike SetListValueAnyway, it reports the bad index as
  // false.
  if (!InList(list, Int(a, 1))) return false;
  list[size_t(Int(a, 1))] = Float(a, 2);
  return true;
}

bool SetVectorPair(CQuarlModel& m, Args a) {
  // Arguments 1 to 6 fill elements 0 to 5, so the first vector takes 0 to 2 and the second 3 to 5.
  // The row must go on declaring six floats for the last read to be valid.
  for (int i = 0; i < 6; ++i) m.m_vectorPair199[size_t(i)] = Float(a, 1 + i);
  return true;
}

/* ===== view ===== */

bool SetViewport(CQuarlModel& m, Args a) {
  m.m_viewport = {Int(a, 1), Int(a, 2), Int(a, 3), Int(a, 4)};
  return true;
}
// Width and height are truncated toward zero; NaN and values beyond the int range, where the
// plain conversion is undefined, give 0 and the nearest int.
bool SetProjection(CQuarlModel& m, Args a) {
  // Set takes the script's argument 3 ahead of the size, so the order here differs from the
  // script's. A width of 1279.9 is passed on as 1279.
  m.m_projection.Set(Float(a, 3), platform::TruncateToInt(Float(a, 1)),
                     platform::TruncateToInt(Float(a, 2)), Float(a, 4), Float(a, 5));
  return true;
}

/* ===== switches ===== */

// Only keys 0, 1 and 2 are kept.
bool SetFeatureSwitch(CQuarlModel& m, Args a) {
  const int32_t key = Int(a, 1);
  // The key is checked before the subscript below, since subscripting a map adds an entry for a
  // key it does not hold. The value itself is not limited.
  if (key < 0 || key > 2) return false;
  m.m_featureSwitches[key] = Int(a, 2);
  return true;
}
int32_t GetFeatureSwitch(CQuarlModel& m, Args a) {
  // Using find keeps a read from adding an entry. A key that was never set and a key outside 0 to
  // 2 both answer 0.
  auto it = m.m_featureSwitches.find(Int(a, 1));
  return it != m.m_featureSwitches.end() ? it->second : 0;
}
// No key or value is checked here; what m_debugMode decides is passed on as the script's answer.
bool SetDebugSwitch(CQuarlModel& m, Args a) { return m.m_debugMode.Set(Int(a, 1), Int(a, 2)); }
int32_t GetDebugSwitch(CQuarlModel& m, Args a) { return m.m_debugMode.Get(Int(a, 1)); }

/* ===== 213: no result; nothing written for a bad plug-in ===== */

bool GetSceneColour(intptr_t* a, intptr_t*) {
  // This handler sits in the table directly, not inside SceneBool, because a void row has no
  // result to write. It therefore has to look up the engine and test it for null itself.
  CQuarlEngine* engine = EngineArg(a);
  if (engine) {
    const std::array<float, 4>& c = engine->Model().m_colour209;
    SetFloatRefs(a, 1, {c[0], c[1], c[2]});
  }
  return true;
}

// ReadVec3 cannot serve this field: it binds to a three-element array, while StoreColour fills
// this one with four values.
bool ReadColour220(CQuarlModel& m, Args a) {
  SetFloatRefs(a, 1, {m.m_value220[0], m.m_value220[1], m.m_value220[2]});
  return true;
}

constexpr T kI = T::kInt;
constexpr T kF = T::kFloat;
constexpr T kB = T::kBool;
constexpr T kV = T::kVoid;
constexpr T kRF = T::kRefFloat;
constexpr T kRB = T::kRefBool;

using M = CQuarlModel;

// A row's position is its function number: row i is 169 + i. The empty rows hold the places of
// numbers filled from elsewhere, so adding or dropping a row shifts all those after it. Digits in
// a name are not the number: GetSceneValue190 is 191 and GetSceneSetting257 is 255. The listed
// types must match the arguments the body reads, with the plug-in number first.
constexpr hll::Function kRows[] = {
    {"SetCameraPos", kB, {kI, kF, kF, kF}, SceneBool<SetCameraPos>},  // 169
    {"SetCameraYaw", kB, {kI, kF}, SceneBool<SetCameraYaw>},
    {"SetCameraPitch", kB, {kI, kF}, SceneBool<SetCameraPitch>},
    {"HasPlugin",
     kB,
     {kI},
     [](intptr_t* a, intptr_t* r) {
       // A missing plug-in is an ordinary answer here, not a failure, so the lookup result itself
       // is turned into the bool.
       hll::SetBool(r, FindPlugin(Int(a, 0)) != nullptr);
       return true;
     }},
    {"GetCameraPos", kB, {kI, kRF, kRF, kRF}, SceneBool<GetCameraPos>},
    {"GetCameraYaw", kB, {kI, kRF}, SceneBool<GetCameraYaw>},
    {"GetCameraPitch", kB, {kI, kRF}, SceneBool<GetCameraPitch>},
    {"GetCameraRoll", kB, {kI, kRF}, SceneBool<GetCameraRoll>},
    {"GetCameraAxisX", kB, {kI, kRF, kRF, kRF}, SceneBool<GetCameraAxis<0>>},
    {"GetCameraAxisY", kB, {kI, kRF, kRF, kRF}, SceneBool<GetCameraAxis<1>>},
    {"GetCameraAxisZ", kB, {kI, kRF, kRF, kRF}, SceneBool<GetCameraAxis<2>>},
    {"SetDOF", kB, {kI, kB}, SceneBool<SetDof>},  // 180
    {"SetDOFValue1", kB, {kI, kF}, SceneBool<SetDofValue<0>>},
    {"SetDOFValue2", kB, {kI, kF}, SceneBool<SetDofValue<1>>},
    {"SetDOFValue3", kB, {kI, kF}, SceneBool<SetDofValue<2>>},
    {"GetDOF", kB, {kI, kRB}, SceneBool<GetDof>},
    {"GetDOFValue1", kB, {kI, kRF}, SceneBool<GetDofValue<0>>},
    {"GetDOFValue2", kB, {kI, kRF}, SceneBool<GetDofValue<1>>},
    {"GetDOFValue3", kB, {kI, kRF}, SceneBool<GetDofValue<2>>},
    {"SetLightDir", kB, {kI, kF, kF, kF}, SceneBool<StoreVec3<&M::m_shadowLightDirection>>},
    {"GetLightDir", kB, {kI, kRF, kRF, kRF}, SceneBool<ReadVec3<&M::m_shadowLightDirection>>},
    {"SetSceneValue190", kB, {kI, kF}, SceneBool<StoreFloat<&M::m_value190>>},  // 190
    {"GetSceneValue190", kF, {kI}, SceneFloat<ReadFloat<&M::m_value190>, 0>},
    {"GetSplitValueA", kF, {kI, kI}, SceneFloat<ListValue<&M::m_splitValuesA>, 0>},
    {"GetSplitValueB", kF, {kI, kI}, SceneFloat<ListValue<&M::m_splitValuesB>, 0>},
    {"GetShadowSplitCount", kI, {kI}, SceneInt<ReadInt<&M::m_splitCount>, 0>},
    {"GetSplitBoundary", kF, {kI, kI}, SceneFloat<SplitBoundary, 0>},
    {"SetShadowSplitParam", kB, {kI, kI}, SceneBool<StoreInt<&M::m_value196>>},
    {"SetSceneVector197", kB, {kI, kF, kF, kF}, SceneBool<StoreVec3<&M::m_vector197>>},
    {"SetLightDir2", kB, {kI, kF, kF, kF}, SceneBool<StoreVec3<&M::m_shadowLightDirection>>},
    {"SetSceneVectorPair199", kB, {kI, kF, kF, kF, kF, kF, kF}, SceneBool<SetVectorPair>},
    {"SetSplitValueA", kB, {kI, kI, kF}, SceneBool<SetListValueAnyway<&M::m_splitValuesA>>},  // 200
    {"SetSceneValue201", kB, {kI, kF}, SceneBool<StoreFloat<&M::m_value201>>},
    {"SetShadowParam", kB, {kI, kF}, SceneBool<StoreFloat<&M::m_shadowValue202>>},
    {"SetSplitValueB", kB, {kI, kI, kF}, SceneBool<SetListValueAnyway<&M::m_splitValuesB>>},
    // Any count is kept: the shadow map takes only its low five bits as its size level.
    {"SetShadowSplitCount", kB, {kI, kI}, SceneBool<StoreInt<&M::m_splitCount>>},
    {"SetSplitBoundary", kB, {kI, kI, kF}, SceneBool<SetSplitBoundary>},
    {"SetSceneSetting206", kB, {kI, kI}, SceneBool<StoreInt<&M::m_value206>>},
    {"SetSceneValue207", kB, {kI, kF}, SceneBool<StoreFloat<&M::m_value207>>},
    {"SetSceneValue208", kB, {kI, kF}, SceneBool<StoreFloat<&M::m_value208>>},
    {"SetSceneColour", kB, {kI, kF, kF, kF}, SceneBool<StoreColour<&M::m_colour209, 1>>},
    {"GetSceneSetting206", kI, {kI}, SceneInt<ReadInt<&M::m_value206>, 0>},  // 210
    {"GetSceneValue207", kF, {kI}, SceneFloat<ReadFloat<&M::m_value207>, 0>},
    {"GetSceneValue208", kF, {kI}, SceneFloat<ReadFloat<&M::m_value208>, 0>},
    {"GetSceneColour", kV, {kI, kRF, kRF, kRF}, GetSceneColour},
    {"SetSceneValue214", kB, {kI, kF}, SceneBool<StoreFloat<&M::m_value214>>},
    {"GetSceneValue214", kF, {kI}, SceneFloat<ReadFloat<&M::m_value214>, 0>},
    {"SetSceneValue216", kB, {kI, kF}, SceneBool<StoreFloat<&M::m_value216>>},
    {"GetSceneValue216", kF, {kI}, SceneFloat<ReadFloat<&M::m_value216>, 0>},
    {"SetSceneValue218", kB, {kI, kF}, SceneBool<StoreFloat<&M::m_value218>>},
    {"GetSceneValue218", kF, {kI}, SceneFloat<ReadFloat<&M::m_value218>, 0>},
    {"SetSceneColour220", kB, {kI, kF, kF, kF}, SceneBool<StoreColour<&M::m_value220, 0>>},  // 220
    {"GetSceneColour220", kB, {kI, kRF, kRF, kRF}, SceneBool<ReadColour220>},
    {},  // 222: a constant
    {},  // 223: a constant
    {"SetViewport", kB, {kI, kI, kI, kI, kI}, SceneBool<SetViewport>},
    {"SetProjection", kB, {kI, kF, kF, kF, kF, kF}, SceneBool<SetProjection>},
    {},                                                                   // 226: a constant
    {},                                                                   // 227: a constant
    {},                                                                   // 228: the draw mode
    {},                                                                   // 229: the draw mode
    {"SetFeatureSwitch", kB, {kI, kI, kI}, SceneBool<SetFeatureSwitch>},  // 230
    {"GetFeatureSwitch", kI, {kI, kI}, SceneInt<GetFeatureSwitch, 0>},
    {"SetShadowMode", kB, {kI, kI}, SceneBool<StoreInt<&M::m_shadowMode>>},
    {"SetSceneSetting233", kB, {kI, kI}, SceneBool<StoreInt<&M::m_switch233>>},
    {"SetSceneSetting234", kB, {kI, kI}, SceneBool<StoreInt<&M::m_switch234>>},
    {"SetSceneSetting235", kB, {kI, kI}, SceneBool<StoreInt<&M::m_switch235>>},
    {"SetSceneSetting236", kB, {kI, kI}, SceneBool<StoreInt<&M::m_value236>>},
    {"SetSceneSetting237", kB, {kI, kI}, SceneBool<StoreInt<&M::m_value237>>},
    {"SetSceneSetting238", kB, {kI, kI}, SceneBool<StoreInt<&M::m_value238>>},
    {"SetSceneSetting239", kB, {kI, kI}, SceneBool<StoreInt<&M::m_ssaoSwitch>>},
    {},  // 240: a constant
    {"SetSceneSetting241", kB, {kI, kI}, SceneBool<StoreInt<&M::m_value241>>},
    {"GetShadowMode", kI, {kI}, SceneInt<ReadInt<&M::m_shadowMode>, -1>},
    {"GetSceneSetting233", kI, {kI}, SceneInt<ReadInt<&M::m_switch233>, -1>},
    {"GetSceneSetting234", kI, {kI}, SceneInt<ReadInt<&M::m_switch234>, 0>},
    {"GetSceneSetting235", kI, {kI}, SceneInt<ReadInt<&M::m_switch235>, 0>},
    {"GetSceneSetting236", kI, {kI}, SceneInt<ReadInt<&M::m_value236>, 0>},
    {"GetSceneSetting237", kI, {kI}, SceneInt<ReadInt<&M::m_value237>, 0>},
    {"GetSceneSetting238", kI, {kI}, SceneInt<ReadInt<&M::m_value238>, 0>},
    {"GetSceneSetting239", kI, {kI}, SceneInt<ReadInt<&M::m_ssaoSwitch>, 0>},
    {},  // 250: a constant
    {"GetSceneSetting241", kI, {kI}, SceneInt<ReadInt<&M::m_value241>, 0>},
    {"SetDebugSwitch", kB, {kI, kI, kI}, SceneBool<SetDebugSwitch>},
    {"GetDebugSwitch", kI, {kI, kI}, SceneInt<GetDebugSwitch, 0>},
    {"GetTextureLevel", kI, {kI}, SceneInt<ReadInt<&M::m_textureReduction>, 0>},
    {"GetSceneSetting257", kI, {kI}, SceneInt<ReadInt<&M::m_value257>, -1>},
    {"SetTextureLevel", kB, {kI, kI}, SceneBool<StoreInt<&M::m_textureReduction>>},
    {"SetSceneSetting257", kB, {kI, kI}, SceneBool<StoreInt<&M::m_value257>>},
    {},  // 258: a constant
    {},  // 259: a constant
    {},  // 260: a constant
    {},  // 261: a constant
    {"GetSceneSetting263", kI, {kI}, SceneInt<ReadInt<&M::m_switch263>, 0>},
    {"SetSceneSetting263", kB, {kI, kI}, SceneBool<StoreInt<&M::m_switch263>>},
    {"GetSceneSetting265", kI, {kI}, SceneInt<ReadInt<&M::m_switch265>, 0>},
    {"SetSceneSetting265", kB, {kI, kI}, SceneBool<StoreInt<&M::m_switch265>>},
    {},  // 266: a constant
    {},  // 267: a constant
    {},  // 268: a constant
    {},  // 269: a constant
    {},  // 270: a constant
    {},  // 271: a constant
};
// 271 - 169 + 1 = 103. This catches a row added or lost, but not two rows swapped.
static_assert(std::size(kRows) == 103);

}  // namespace

// The span points at a constant array with static lifetime, so it stays valid. The rows carry
// their numbers only in comments, so the first one has to be placed at 169.
std::span<const hll::Function> CameraRows() { return kRows; }

}  // namespace murlengine::murllib
