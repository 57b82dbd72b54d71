// MurlEngine 58-103: the motion functions: loading, playback, blending, swapping, links and the
// model's material and bone counts. The constant entries among these numbers are placed by the
// table.
#include "engine3d/core/resource_manager.h"
#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/model/poly_data.h"

namespace murlengine::murllib {

namespace {

using hll::Bool;
using hll::Float;
using hll::Int;
using hll::Text;

using Args = const intptr_t*;

/* ===== playback states ===== */

// A particle-effect job writes the frame range of the current state on the worker: the state is
// touched only once that job is done.
CMotionState& Current(CInstance& i) {
  if (i.IsEffectLoading())
    if (CApp* app = GetApp()) app->Worker().WaitIdle();
  return i.m_motionState;
}
CMotionState& Next(CInstance& i) { return i.m_nextMotionState; }

template <CMotionState& (*State)(CInstance&)>
bool SetMode(CInstance& i, Args a) {
  State(i).m_mode = Int(a, 2);
  return true;
}
template <CMotionState& (*State)(CInstance&)>
bool SetFrame(CInstance& i, Args a) {
  State(i).m_frame = Float(a, 2);
  return true;
}
template <CMotionState& (*State)(CInstance&)>
bool SetRange(CInstance& i, Args a) {
  CMotionState& state = State(i);
  state.m_start = Float(a, 2);
  state.m_end = Float(a, 3);
  return true;
}
template <CMotionState& (*State)(CInstance&)>
bool SetLoopRange(CInstance& i, Args a) {
  CMotionState& state = State(i);
  state.m_loopStart = Float(a, 2);
  state.m_loopEnd = Float(a, 3);
  return true;
}

/* ===== switches and values ===== */

template <uint8_t CInstance::*Field>
bool SetByte(CInstance& i, Args a) {
  i.*Field = Bool(a, 2) ? 1 : 0;
  return true;
}
template <uint8_t CInstance::*Field>
bool GetByte(CInstance& i, Args) {
  return i.*Field != 0;
}
template <float CInstance::*Field>
bool SetFloatField(CInstance& i, Args a) {
  i.*Field = Float(a, 2);
  return true;
}

/* ===== rows whose body does more than store ===== */

// Only for an instance with a name: the name is the motion's folder.
bool MotionExists(CInstance& i, Args a) {
  return !i.m_name.empty() && i.m_resources && i.m_resources->MotionExists(i.m_name, Text(a, 2));
}

// The model for a query: none while its load may still write it.
const CPolyData* Model(const CInstance& i) { return i.IsPolyLoading() ? nullptr : i.GetPolyData(); }

int32_t MaterialCount(CInstance& i) {
  const CPolyData* model = Model(i);
  return model ? int32_t(model->GetMaterials().GetCount()) : 0;
}

int32_t BoneCount(CInstance& i) {
  const CPolyData* model = Model(i);
  return model ? int32_t(model->GetBones().size()) : 0;
}

bool MaterialName(CInstance& i, Args a) {
  IString* out = hll::String(a, 3);
  std::string name;
  if (!out || !i.GetMaterialName(Int(a, 2), name)) return false;
  out->Set(name.c_str());
  return true;
}

// Slots 0-15, and only those the held list has: a loaded state may hold fewer. Another slot
// changes nothing and still answers true.
bool SetLink(CInstance& i, Args a) {
  const int32_t slot = Int(a, 2);
  if (slot >= 0 && slot < CInstance::kLinkCount && size_t(slot) < i.m_links.size())
    i.m_links[size_t(slot)] = Int(a, 3);
  return true;
}

bool GetLink(intptr_t* a, intptr_t* r) {
  CInstance* i = InstanceArg(a);
  const int32_t slot = Int(a, 2);
  const bool held =
      i && slot >= 0 && slot < CInstance::kLinkCount && size_t(slot) < i->m_links.size();
  hll::SetInt(r, held ? i->m_links[size_t(slot)] : -1);
  return true;
}

/* ===== the rows ===== */

constexpr T kI = T::kInt;
constexpr T kF = T::kFloat;
constexpr T kS = T::kString;
constexpr T kB = T::kBool;

constexpr hll::Function kRows[] = {
    {"LoadMotion",
     kB,
     {kI, kI, kS},
     InstanceBool<[](CInstance& i, Args a) { return i.SetMotion(Text(a, 2)); }>},
    {"ExistsMotion", kB, {kI, kI, kS}, InstanceBool<MotionExists>},
    {"GetMotionMode", kI, {kI, kI}, InstanceInt<[](CInstance& i) { return Current(i).m_mode; }, 0>},
    {"GetMotionFrame",
     kF,
     {kI, kI},
     InstanceFloat<[](CInstance& i) { return Current(i).m_frame; }, 0>},
    {"SetMotionMode", kB, {kI, kI, kI}, InstanceBool<SetMode<Current>>},
    {"SetMotionFrame", kB, {kI, kI, kF}, InstanceBool<SetFrame<Current>>},
    {"SetMotionRange", kB, {kI, kI, kF, kF}, InstanceBool<SetRange<Current>>},
    {"SetMotionLoopRange", kB, {kI, kI, kF, kF}, InstanceBool<SetLoopRange<Current>>},
    {"LoadNextMotion",
     kB,
     {kI, kI, kS},
     InstanceBool<[](CInstance& i, Args a) { return i.SetNextMotion(Text(a, 2)); }>},
    {"SetNextMotionMode", kB, {kI, kI, kI}, InstanceBool<SetMode<Next>>},
    {"SetNextMotionFrame", kB, {kI, kI, kF}, InstanceBool<SetFrame<Next>>},
    {"SetNextMotionRange", kB, {kI, kI, kF, kF}, InstanceBool<SetRange<Next>>},
    {"SetNextMotionLoopRange", kB, {kI, kI, kF, kF}, InstanceBool<SetLoopRange<Next>>},
    {"SetMotionBlendRate", kB, {kI, kI, kF}, InstanceBool<SetFloatField<&CInstance::m_blendRate>>},
    {"SetMotionBlend", kB, {kI, kI, kB}, InstanceBool<SetByte<&CInstance::m_blend>>},
    {"GetMotionBlend", kB, {kI, kI}, InstanceBool<GetByte<&CInstance::m_blend>>},
    {"GetInstanceUserFlag", kB, {kI, kI}, InstanceBool<GetByte<&CInstance::m_userFlag>>},
    {"SetInstanceUserFlag", kB, {kI, kI, kB}, InstanceBool<SetByte<&CInstance::m_userFlag>>},
    {"SwapMotion", kB, {kI, kI}, InstanceBool<[](CInstance& i, Args) {
       i.SwapMotions();
       return true;
     }>},
    {"ClearNextMotion", kB, {kI, kI}, InstanceBool<[](CInstance& i, Args) {
       i.ClearNextMotion();
       return true;
     }>},
    {"GetMaterialCount", kI, {kI, kI}, InstanceInt<MaterialCount, 0>},
    {"GetMaterialName", kB, {kI, kI, kI, kS}, InstanceBool<MaterialName>},
    {},  // 80-98: constants
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {"SetInstanceLink", kB, {kI, kI, kI, kI}, InstanceBool<SetLink>},
    {"GetInstanceLink", kI, {kI, kI, kI}, GetLink},
    {"GetMotionFPS",
     kF,
     {kI, kI},
     InstanceFloat<[](CInstance& i) { return i.m_framesPerSecond; }, 0>},
    {"SetMotionFPS", kB, {kI, kI, kF}, InstanceBool<SetFloatField<&CInstance::m_framesPerSecond>>},
    {"GetModelBoneCount", kI, {kI, kI}, InstanceInt<BoneCount, 0>},
};
static_assert(std::size(kRows) == 46);

}  // namespace

std::span<const hll::Function> MotionRows() { return kRows; }

}  // namespace murlengine::murllib
