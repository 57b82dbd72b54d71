// MurlEngine 158-168: the light parameters between a scene and its instances, two instance
// flags, the particle-effect files and the bone drawings (defined with the bone rows).
#include "engine3d/core/light_param_list.h"
#include "engine3d/core/quarl_model.h"
#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/render/particles/particle_effect.h"

namespace murlengine::murllib {

namespace {

using hll::Bool;
using hll::Text;

using Args = const intptr_t*;

CLightParamList* SceneLight(int32_t plugin) {
  CQuarlEngine* engine = FindEngine(plugin);
  return engine ? engine->Model().GetLightParams() : nullptr;
}

bool SceneToInstance(CInstance& i, Args a) {
  CLightParamList* scene = SceneLight(hll::Int(a, 0));
  return scene && i.EnsureLightParams()->CopyFrom(*scene);
}

// A set still loading is not the instance's yet.
bool InstanceToScene(CInstance& i, Args a) {
  CLightParamList* scene = SceneLight(hll::Int(a, 0));
  CLightParamList* own = i.IsLightLoading() ? nullptr : i.GetLightParams();
  return scene && own && scene->CopyFrom(*own);
}

template <uint8_t CInstance::*Field>
bool SetByte(CInstance& i, Args a) {
  i.*Field = Bool(a, 2) ? 1 : 0;
  return true;
}
template <uint8_t CInstance::*Field>
bool GetByte(CInstance& i, Args) {
  return i.*Field != 0;
}

// The effect once its load job is done; null while it may still be written.
CParticleEffect* Effect(CInstance& i) {
  return i.IsEffectLoading() ? nullptr : i.GetParticleEffect();
}

// The effect writes itself whole or not at all: a failed save leaves the old file.
bool SaveEffect(CInstance& i, Args) {
  CParticleEffect* effect = Effect(i);
  return effect && !effect->GetName().empty() && !effect->GetFilePath().empty() &&
         effect->SaveText(effect->GetFilePath());
}

bool SaveEffectAs(CInstance& i, Args a) {
  CParticleEffect* effect = Effect(i);
  const std::string path = Text(a, 2);
  if (!effect || path.empty() || !effect->SaveText(path)) return false;
  effect->SetFilePath(path);
  return true;
}

bool FrameRange(CInstance& i, Args a) {
  CParticleEffect* effect = Effect(i);
  if (!effect) return false;
  int start = 0, end = 0;
  effect->GetFrameRange(start, end);
  SetRef(hll::IntRef(a, 2), int32_t(start));
  SetRef(hll::IntRef(a, 3), int32_t(end));
  return true;
}

constexpr T kI = T::kInt;
constexpr T kS = T::kString;
constexpr T kB = T::kBool;
constexpr T kRI = T::kRefInt;

constexpr hll::Function kRows[] = {
    {"CopySceneLightToInstance", kB, {kI, kI}, InstanceBool<SceneToInstance>},
    {"CopyInstanceLightToScene", kB, {kI, kI}, InstanceBool<InstanceToScene>},
    {"SetInstanceFollowSpeed", kB, {kI, kI, kB}, InstanceBool<SetByte<&CInstance::m_followsSpeed>>},
    {"GetInstanceFollowSpeed", kB, {kI, kI}, InstanceBool<GetByte<&CInstance::m_followsSpeed>>},
    {"GetInstanceUserFlag2", kB, {kI, kI}, InstanceBool<GetByte<&CInstance::m_userFlag2>>},
    {"SetInstanceUserFlag2", kB, {kI, kI, kB}, InstanceBool<SetByte<&CInstance::m_userFlag2>>},
    {"DrawSkeleton", kB, {kI, kI, kI, kI, kI}, DrawSkeleton},
    {"DrawCollisionShapes", kB, {kI, kI, kI, kI, kI}, DrawCollisionShapes},
    {"SaveParticleEffect", kB, {kI, kI}, InstanceBool<SaveEffect>},
    {"SaveParticleEffectAs", kB, {kI, kI, kS}, InstanceBool<SaveEffectAs>},
    {"GetParticleFrameRange", kB, {kI, kI, kRI, kRI}, InstanceBool<FrameRange>},
};
static_assert(std::size(kRows) == 11);

}  // namespace

std::span<const hll::Function> LightAndEffectRows() { return kRows; }

}  // namespace murlengine::murllib
