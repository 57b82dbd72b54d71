// MurlEngine 8-57: the instance functions: creation, loading, saving, placement, colour and drawing
// flags. The constant entries among these numbers are placed by the table.
#include <array>

#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

namespace {

using hll::Bool;
using hll::Float;
using hll::FloatRef;
using hll::Int;
using hll::Text;

using Args = const intptr_t*;

/* ===== shapes of the rows ===== */

// Stores three floats (arguments 2-4) into a vector of the instance.
template <math::Vector3 CInstance::*Field>
bool SetVector(CInstance& i, Args a) {
  i.*Field = {Float(a, 2), Float(a, 3), Float(a, 4)};
  return true;
}

// Stores r, g, b (arguments 2-4) and the fixed fourth component into a colour of the instance.
template <std::array<float, 4> CInstance::*Field, int32_t Fourth>
bool SetColour(CInstance& i, Args a) {
  i.*Field = {Float(a, 2), Float(a, 3), Float(a, 4), float(Fourth)};
  return true;
}

// Writes r, g, b of a colour into the three references (arguments 2-4).
template <std::array<float, 4> CInstance::*Field>
bool GetColour(CInstance& i, Args a) {
  for (int n = 0; n < 3; ++n) SetRef(FloatRef(a, 2 + n), (i.*Field)[size_t(n)]);
  return true;
}

// Stores argument 2 into a float of the instance.
template <float CInstance::*Field>
bool SetFloatField(CInstance& i, Args a) {
  i.*Field = Float(a, 2);
  return true;
}

// Writes a float of the instance into the reference of argument 2.
template <float CInstance::*Field>
bool GetFloatField(CInstance& i, Args a) {
  SetRef(FloatRef(a, 2), i.*Field);
  return true;
}

// Component n of the rotation (0 about Y, 1 about X, 2 about Z) and of the scale.
template <int N>
float& Component(math::Vector3& v) {
  static_assert(N >= 0 && N < 3);
  return N == 0 ? v.x : N == 1 ? v.y : v.z;
}
template <int N>
bool SetRotation(CInstance& i, Args a) {
  Component<N>(i.m_rotation) = Float(a, 2);
  return true;
}
template <int N>
bool GetRotation(CInstance& i, Args a) {
  SetRef(FloatRef(a, 2), Component<N>(i.m_rotation));
  return true;
}
template <int N>
bool SetScale(CInstance& i, Args a) {
  Component<N>(i.m_scale) = Float(a, 2);
  return true;
}
template <int N>
float GetScale(CInstance& i) {
  return Component<N>(i.m_scale);
}

// Switches: the visible switch (-1) and draw flags 1-3 (0-2).
template <int N>
uint8_t& Switch(CInstance& i) {
  if constexpr (N < 0)
    return i.m_visible;
  else
    return i.m_drawFlags[N];
}
template <int N>
bool SetSwitch(CInstance& i, Args a) {
  Switch<N>(i) = Bool(a, 2) ? 1 : 0;
  return true;
}
template <int N>
bool GetSwitch(CInstance& i, Args) {
  return Switch<N>(i) != 0;
}

/* ===== rows whose body does more than store ===== */

bool CreateInstance(intptr_t* a, intptr_t* r) {
  CQuarlEngine* engine = EngineArg(a);
  hll::SetInt(
      r, engine ? engine->Model().m_instances.CreateInstance(engine->Model().GetDetection()) : -1);
  return true;
}

// Only a bad plug-in fails: a number outside the slots or an empty slot changes nothing.
bool ReleaseInstance(intptr_t* a, intptr_t* r) {
  CQuarlEngine* engine = EngineArg(a);
  if (engine) {
    std::vector<CInstance*>& slots = engine->Model().m_instances.m_slots;
    const int32_t n = Int(a, 1);
    if (n >= 0 && size_t(n) < slots.size() && slots[size_t(n)]) {
      // The instance waits for its own pending loads as it goes.
      slots[size_t(n)]->Release();
      slots[size_t(n)] = nullptr;
    }
  }
  hll::SetBool(r, engine != nullptr);
  return true;
}

bool GetName(CInstance& i, Args a) {
  IString* out = hll::String(a, 2);
  if (!out) return false;
  out->Set(i.m_name.c_str());
  return true;
}

// Only a new type unloads what the instance holds.
bool SetType(CInstance& i, Args a) {
  const int32_t type = Int(a, 2);
  if (type != i.m_type) {
    i.Unload();
    i.m_type = type;
  }
  return true;
}

bool GetPosition(CInstance& i, Args a) {
  const S3D p = i.GetPosition();
  SetRef(FloatRef(a, 2), p.x);
  SetRef(FloatRef(a, 3), p.y);
  SetRef(FloatRef(a, 4), p.z);
  return true;
}

bool SetCorner(CInstance& i, Args a) {
  const int32_t n = Int(a, 2);
  if (n < 0 || size_t(n) >= i.m_corners.size()) return false;
  i.m_corners[size_t(n)] = {Float(a, 3), Float(a, 4), Float(a, 5)};
  return true;
}

// Corners 0-3, and only those the held list has: a loaded state may hold fewer pairs.
bool SetUV(CInstance& i, Args a) {
  const int32_t n = Int(a, 2);
  if (n < 0 || n > 3 || size_t(n) >= i.m_texCoords.size()) return false;
  i.m_texCoords[size_t(n)] = {Float(a, 3), Float(a, 4)};
  return true;
}

bool SetOption(CInstance& i, Args a) {
  const int32_t n = Int(a, 2);
  if (n < 0 || size_t(n) >= i.m_options.size()) return false;
  i.m_options[size_t(n)] = Int(a, 3);
  return true;
}

bool GetOption(CInstance& i, Args a) {
  const int32_t n = Int(a, 2);
  if (n < 0 || size_t(n) >= i.m_options.size()) return false;
  SetRef(hll::IntRef(a, 3), i.m_options[size_t(n)]);
  return true;
}

/* ===== the rows ===== */

constexpr T kI = T::kInt;
constexpr T kF = T::kFloat;
constexpr T kS = T::kString;
constexpr T kB = T::kBool;
constexpr T kRF = T::kRefFloat;

constexpr hll::Function kRows[] = {
    {"CreateInstance", kI, {kI}, CreateInstance},
    {"ReleaseInstance", kB, {kI, kI}, ReleaseInstance},
    {"LoadInstance",
     kB,
     {kI, kI, kS},
     InstanceBool<[](CInstance& i, Args a) { return i.Load(Text(a, 2)); }>},
    {"SaveInstanceLightParam",
     kB,
     {kI, kI, kS},
     InstanceBool<[](CInstance& i, Args a) { return i.SaveLightParams(Text(a, 2)); }>},
    {"ExistsInstanceResource",
     kB,
     {kI, kI, kS},
     InstanceBool<[](CInstance& i, Args a) { return i.ResourceExists(Text(a, 2)); }>},
    {"GetInstanceName", kB, {kI, kI, kS}, InstanceBool<GetName>},
    {"SetInstanceType", kB, {kI, kI, kI}, InstanceBool<SetType>},
    {"SetInstancePos", kB, {kI, kI, kF, kF, kF}, InstanceBool<[](CInstance& i, Args a) {
       i.SetPosition(Float(a, 2), Float(a, 3), Float(a, 4));
       return true;
     }>},
    {"GetInstancePos", kB, {kI, kI, kRF, kRF, kRF}, InstanceBool<GetPosition>},
    {"SetInstanceAuxVector",
     kB,
     {kI, kI, kF, kF, kF},
     InstanceBool<SetVector<&CInstance::m_auxVector>>},
    {"SetInstanceRotY", kB, {kI, kI, kF}, InstanceBool<SetRotation<0>>},
    {"SetInstanceRotX", kB, {kI, kI, kF}, InstanceBool<SetRotation<1>>},
    {"SetInstanceRotZ", kB, {kI, kI, kF}, InstanceBool<SetRotation<2>>},
    {"GetInstanceRotY", kB, {kI, kI, kRF}, InstanceBool<GetRotation<0>>},
    {"GetInstanceRotX", kB, {kI, kI, kRF}, InstanceBool<GetRotation<1>>},
    {"GetInstanceRotZ", kB, {kI, kI, kRF}, InstanceBool<GetRotation<2>>},
    {"GetInstanceScaleX", kF, {kI, kI}, InstanceFloat<GetScale<0>, 1>},
    {"GetInstanceScaleY", kF, {kI, kI}, InstanceFloat<GetScale<1>, 1>},
    {"GetInstanceScaleZ", kF, {kI, kI}, InstanceFloat<GetScale<2>, 1>},
    {"SetInstanceScaleX", kB, {kI, kI, kF}, InstanceBool<SetScale<0>>},
    {"SetInstanceScaleY", kB, {kI, kI, kF}, InstanceBool<SetScale<1>>},
    {"SetInstanceScaleZ", kB, {kI, kI, kF}, InstanceBool<SetScale<2>>},
    {},  // 30: a constant
    {},  // 31: a constant
    {"SetInstanceCorner", kB, {kI, kI, kI, kF, kF, kF}, InstanceBool<SetCorner>},
    {"SetInstanceUV", kB, {kI, kI, kI, kF, kF}, InstanceBool<SetUV>},
    {"SetInstanceMulColor",
     kB,
     {kI, kI, kF, kF, kF},
     InstanceBool<SetColour<&CInstance::m_colourMul, 1>>},
    {"GetInstanceMulColor",
     kB,
     {kI, kI, kRF, kRF, kRF},
     InstanceBool<GetColour<&CInstance::m_colourMul>>},
    {"SetInstanceAddColor",
     kB,
     {kI, kI, kF, kF, kF},
     InstanceBool<SetColour<&CInstance::m_colourAdd, 0>>},
    {"GetInstanceAddColor",
     kB,
     {kI, kI, kRF, kRF, kRF},
     InstanceBool<GetColour<&CInstance::m_colourAdd>>},
    {"SetInstanceThirdColor",
     kB,
     {kI, kI, kF, kF, kF},
     InstanceBool<SetColour<&CInstance::m_colourThird, 1>>},
    {"SetInstanceAuxValue", kB, {kI, kI, kF}, InstanceBool<SetFloatField<&CInstance::m_auxValue>>},
    {"SetInstanceAlpha", kB, {kI, kI, kF}, InstanceBool<SetFloatField<&CInstance::m_alpha>>},
    {"GetInstanceAlpha", kB, {kI, kI, kRF}, InstanceBool<GetFloatField<&CInstance::m_alpha>>},
    {"SetInstanceMeshParam",
     kB,
     {kI, kI, kF},
     InstanceBool<SetFloatField<&CInstance::m_meshParam>>},
    {"GetInstanceMeshParam",
     kB,
     {kI, kI, kRF},
     InstanceBool<GetFloatField<&CInstance::m_meshParam>>},
    {},  // 44: a constant
    {},  // 45: a constant
    {"SetInstanceVisible", kB, {kI, kI, kB}, InstanceBool<SetSwitch<-1>>},
    {"SetInstanceDrawFlag1", kB, {kI, kI, kB}, InstanceBool<SetSwitch<0>>},
    {},  // 48: a constant
    {"SetInstanceDrawFlag2", kB, {kI, kI, kB}, InstanceBool<SetSwitch<1>>},
    {"SetInstanceDrawFlag3", kB, {kI, kI, kB}, InstanceBool<SetSwitch<2>>},
    {"GetInstanceVisible", kB, {kI, kI}, InstanceBool<GetSwitch<-1>>},
    {"GetInstanceDrawFlag1", kB, {kI, kI}, InstanceBool<GetSwitch<0>>},
    {},  // 53: a constant
    {"GetInstanceDrawFlag2", kB, {kI, kI}, InstanceBool<GetSwitch<1>>},
    {"GetInstanceDrawFlag3", kB, {kI, kI}, InstanceBool<GetSwitch<2>>},
    {"SetInstanceOption", kB, {kI, kI, kI, kI}, InstanceBool<SetOption>},
    {"GetInstanceOption", kB, {kI, kI, kI, T::kRefInt}, InstanceBool<GetOption>},
};
static_assert(std::size(kRows) == 50);

}  // namespace

std::span<const hll::Function> InstanceRows() { return kRows; }

}  // namespace murlengine::murllib
