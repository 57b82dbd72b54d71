// MurlEngine 317-335: a type-8 instance's particle effect read and edited parameter by parameter,
// emitters inserted, copied and erased, the scene's plane and handle picks, and (in their own
// file) the model-object properties.
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/quarl_model.h"
#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/model/motion.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/render/particles/key_editing.h"
#include "engine3d/render/particles/particle_effect.h"

namespace murlengine::murllib {

namespace {

using hll::Float;
using hll::Int;
using Args = const intptr_t*;

/* ===== the parameter keys ===== */

// What a key reaches: the kind decides which functions serve it.
enum class Kind : uint8_t { kInt, kBool, kFloat, kRange, kString };

using E = CEmitter;
using D = CEmitterDetails;

/* The member a key reaches, for reading and for writing. Reads never make an emitter's details
   (a view may be reading the emitter on the worker meanwhile); writes wait for the worker. */
struct Field {
  const void* (*read)(const CEmitter&);
  void* (*edit)(CEmitter&);
};

template <auto Member>
constexpr Field At{[](const E& e) -> const void* { return &(e.*Member); },
                   [](E& e) -> void* { return &(e.*Member); }};

template <auto Member>
constexpr Field InDetails{[](const E& e) -> const void* { return &(e.Details().*Member); },
                          [](E& e) -> void* { return &(e.EditDetails().*Member); }};

template <auto Axis>
constexpr Field Direction{[](const E& e) -> const void* { return &(e.m_direction.*Axis); },
                          [](E& e) -> void* { return &(e.m_direction.*Axis); }};

// Entry 0 of the texture frames; served through the emitter's own texture calls.
constexpr Field kTexture{[](const E& e) -> const void* { return &e.m_textureFrames[0]; },
                         [](E& e) -> void* { return &e.m_textureFrames[0]; }};

struct ParamKey {
  int32_t key;
  Kind kind;
  Field field;
  bool counts;  // a set raises the effect's change count

  template <class T>
  const T& Read(const CEmitter& e) const {
    return *static_cast<const T*>(field.read(e));
  }
  template <class T>
  T& Edit(CEmitter& e) const {
    return *static_cast<T*>(field.edit(e));
  }
};

// Strings 5, 45 and 47 are set through the emitter's own setters; see SetString.
constexpr ParamKey kParams[] = {
    {4, Kind::kInt, At<&E::m_kind>, true},
    {5, Kind::kString, At<&E::m_name>, true},
    {6, Kind::kInt, At<&E::m_moveType>, true},
    {9, Kind::kInt, At<&E::m_spawnPosType>, true},
    {10, Kind::kFloat, At<&E::m_spawnDistance>, true},
    {11, Kind::kInt, At<&E::m_count>, true},
    {12, Kind::kInt, At<&E::m_childFrames>, true},
    {13, Kind::kRange, InDetails<&D::m_startSize>, true},
    {14, Kind::kRange, InDetails<&D::m_endSize>, true},
    {15, Kind::kRange, InDetails<&D::m_startSizeX>, true},
    {16, Kind::kRange, InDetails<&D::m_endSizeX>, true},
    {17, Kind::kRange, InDetails<&D::m_startSizeY>, true},
    {18, Kind::kRange, InDetails<&D::m_endSizeY>, true},
    {19, Kind::kRange, InDetails<&D::m_offsetX>, true},
    {20, Kind::kRange, InDetails<&D::m_offsetY>, true},
    {21, Kind::kRange, InDetails<&D::m_offsetZ>, true},
    {22, Kind::kInt, At<&E::m_directionType>, true},
    {23, Kind::kFloat, Direction<&math::Vector3::x>, true},
    {24, Kind::kFloat, Direction<&math::Vector3::y>, true},
    {25, Kind::kFloat, Direction<&math::Vector3::z>, true},
    {26, Kind::kFloat, At<&E::m_directionAngle>, true},
    {27, Kind::kInt, At<&E::m_postureType>, true},
    {28, Kind::kInt, At<&E::m_emitterLinkType>, true},
    {29, Kind::kRange, InDetails<&D::m_speed>, true},
    {30, Kind::kRange, InDetails<&D::m_acceleration>, true},
    {31, Kind::kRange, InDetails<&D::m_moveDistance>, true},
    {32, Kind::kRange, InDetails<&D::m_moveCurve>, true},
    {33, Kind::kBool, At<&E::m_freeFall>, true},
    {34, Kind::kFloat, At<&E::m_mass>, true},
    {35, Kind::kFloat, At<&E::m_airResistance>, true},
    {36, Kind::kRange, InDetails<&D::m_startRotateX>, true},
    {37, Kind::kRange, InDetails<&D::m_endRotateX>, true},
    {38, Kind::kRange, InDetails<&D::m_startRotateY>, true},
    {39, Kind::kRange, InDetails<&D::m_endRotateY>, true},
    {40, Kind::kRange, InDetails<&D::m_startRotateZ>, true},
    {41, Kind::kRange, InDetails<&D::m_endRotateZ>, true},
    {42, Kind::kRange, InDetails<&D::m_alphaFadeInFrames>, true},
    {43, Kind::kRange, InDetails<&D::m_alphaFadeOutFrames>, true},
    {44, Kind::kInt, At<&E::m_blendType>, true},
    {45, Kind::kString, kTexture, true},
    {46, Kind::kString, InDetails<&D::m_polygonName>, true},
    {47, Kind::kString, InDetails<&D::m_targetName>, true},
    {107, Kind::kBool, At<&E::m_softFogEdge>, true},
    {108, Kind::kInt, At<&E::m_randomSeed>, true},
    // The view switches live outside the file: the effect's view need not rebuild for them.
    {109, Kind::kBool, At<&E::m_visible>, false},
    {110, Kind::kBool, At<&E::m_showGizmo>, false},
    {111, Kind::kBool, At<&E::m_showPath>, false},
};

const ParamKey* FindParam(int32_t key, Kind kind) {
  for (const ParamKey& p : kParams)
    if (p.key == key) return p.kind == kind ? &p : nullptr;
  return nullptr;
}

/* ===== the key lists: count, frame, mode, the values, add, remove, in key order ===== */

float* Component(CEmitterPos& v, int32_t c) {
  float* parts[] = {&v.x, &v.y, &v.z, &v.auxA, &v.auxB};
  return parts[c];
}
float* Component(CEmitterSize& v, int32_t) { return &v.value; }
float* Component(CEmitterRotate& v, int32_t c) {
  float* parts[] = {&v.x, &v.y, &v.z};
  return parts[c];
}
float* Component(CFrameMulAlpha& v, int32_t) { return &v.alpha; }
float* Component(CFrameMulColor& v, int32_t c) {
  float* parts[] = {&v.r, &v.g, &v.b};
  return parts[c];
}
float* Component(CFrameAddColor& v, int32_t c) {
  float* parts[] = {&v.r, &v.g, &v.b};
  return parts[c];
}

// One key of a list: null fields for an index outside it.
struct KeyRef {
  size_t count = 0;
  int32_t* frame = nullptr;
  int32_t* mode = nullptr;
  float* value = nullptr;
};

// The count is read without making the lists; an index inside a list finds them made already.
template <class Key, std::vector<Key> CEmitterKeyLists::*List>
KeyRef Reach(CEmitter& e, int32_t index, int32_t component) {
  KeyRef ref{(e.Keys().*List).size()};
  if (index < 0 || size_t(index) >= ref.count) return ref;
  Key& key = (e.EditKeys().*List)[size_t(index)];
  ref.frame = &key.frame;
  ref.mode = &key.mode;
  ref.value = Component(key.value, component);
  return ref;
}

struct ListKeys {
  int32_t first;   // the count's key; frame and mode follow, then the values
  int32_t values;  // value keys
  KeyRef (*reach)(CEmitter&, int32_t index, int32_t component);
};

using L = CEmitterKeyLists;

constexpr ListKeys kLists[] = {
    {48, 5, Reach<CEmitterPosKey, &L::m_positionKeys>},
    {59, 1, Reach<CEmitterSizeKey, &L::m_sizeKeys>},
    {65, 1, Reach<CEmitterSizeKey, &L::m_sizeXKeys>},
    {71, 1, Reach<CEmitterSizeKey, &L::m_sizeYKeys>},
    {77, 3, Reach<CEmitterRotateKey, &L::m_rotateKeys>},
    {85, 1, Reach<CFrameMulAlphaKey, &L::m_alphaKeys>},
    {91, 3, Reach<CFrameMulColorKey, &L::m_mulColorKeys>},
    {99, 3, Reach<CFrameAddColorKey, &L::m_addColorKeys>},
};

enum Part : int32_t { kCount = 0, kFrame = 1, kMode = 2, kFirstValue = 3 };

// The list of a key and the key's part in it (add and remove lie past the values).
const ListKeys* FindList(int32_t key, int32_t& part) {
  for (const ListKeys& list : kLists) {
    if (key >= list.first && key < list.first + kFirstValue + list.values + 2) {
      part = key - list.first;
      return &list;
    }
  }
  return nullptr;
}

// The list value of a key, or null for another key or an index outside the list.
float* ListValue(CEmitter& e, int32_t key, int32_t index) {
  int32_t part = 0;
  const ListKeys* list = FindList(key, part);
  if (!list || part < kFirstValue || part >= kFirstValue + list->values) return nullptr;
  return list->reach(e, index, part - kFirstValue).value;
}

/* ===== lookup ===== */

// The instance's effect once its load job is done.
CParticleEffect* EffectOf(CInstance& i) {
  return i.IsEffectLoading() ? nullptr : i.GetParticleEffect();
}

// The effect and emitter of the key functions' arguments (key, plug, inst, emitter, index,
// value); both null when a check fails.
struct Target {
  CParticleEffect* effect = nullptr;
  CEmitter* emitter = nullptr;
  CInstance* instance = nullptr;
};

Target FindTarget(Args a) {
  CInstance* instance = FindInstance(Int(a, 1), Int(a, 2));
  CParticleEffect* effect = instance ? EffectOf(*instance) : nullptr;
  CEmitter* emitter = effect ? effect->GetEmitter(Int(a, 3)) : nullptr;
  if (!emitter) return {};
  return {effect, emitter, instance};
}

/* A view of the effect may be being built on the worker, reading every emitter, its strings and
   key lists and the emitter list itself: an edit waits for the worker first. Only the main thread
   writes an effect, so reads need no wait. */
enum class Access : uint8_t { kRead, kEdit };

// Runs Body(target, key, arguments) on a found emitter and writes its answer.
template <bool (*Body)(Target&, int32_t, Args), Access kAccess = Access::kRead>
bool EmitterCall(intptr_t* a, intptr_t* r) {
  if (kAccess == Access::kEdit) WaitForWorker();
  Target t = FindTarget(a);
  hll::SetBool(r, t.emitter && Body(t, Int(a, 0), a));
  return true;
}

void Counted(Target& t, bool counts) {
  if (counts) t.effect->RaiseRevision();
}

/* ===== 319-326 ===== */

bool GetInt(Target& t, int32_t key, Args a) {
  int32_t* out = hll::IntRef(a, 5);
  if (key == 7 || key == 8) {
    int32_t first = 0, last = 0;
    t.emitter->GetFrameRange(first, last);
    SetRef(out, key == 7 ? first : last);
    return true;
  }
  if (const ParamKey* p = FindParam(key, Kind::kInt)) {
    SetRef(out, p->Read<int32_t>(*t.emitter));
    return true;
  }
  if (const ParamKey* p = FindParam(key, Kind::kBool)) {
    SetRef(out, int32_t(p->Read<bool>(*t.emitter) ? 1 : 0));
    return true;
  }
  int32_t part = 0;
  const ListKeys* list = FindList(key, part);
  if (!list || part > kMode) return false;
  const KeyRef ref = list->reach(*t.emitter, Int(a, 4), 0);
  if (part == kCount) {
    SetRef(out, int32_t(ref.count));
    return true;
  }
  if (!ref.frame) return false;
  SetRef(out, part == kFrame ? *ref.frame : *ref.mode);
  return true;
}

// Key-list frames, modes, adds, removes and the position mark answer and count as the key
// editing decides.
bool SetInt(Target& t, int32_t key, Args a) {
  const int32_t value = Int(a, 5);
  if (const ParamKey* p = FindParam(key, Kind::kInt)) {
    p->Edit<int32_t>(*t.emitter) = value;
    Counted(t, p->counts);
    return true;
  }
  if (const ParamKey* p = FindParam(key, Kind::kBool)) {
    p->Edit<bool>(*t.emitter) = value != 0;
    Counted(t, p->counts);
    return true;
  }
  const KeyPropertyResult edit = SetEmitterKeyProperty(*t.emitter, key, Int(a, 4), value);
  if (!edit.handled) return false;
  Counted(t, edit.counted);
  return edit.result;
}

// A list value is reached the same way for both: its index lies inside a list already made.
const float* ReadFloatField(Target& t, int32_t key, Args a) {
  if (const ParamKey* p = FindParam(key, Kind::kFloat)) return &p->Read<float>(*t.emitter);
  if (const ParamKey* p = FindParam(key, Kind::kRange))
    return &p->Read<CParamWithRandRange>(*t.emitter).value;
  return ListValue(*t.emitter, key, Int(a, 4));
}

float* EditFloatField(Target& t, int32_t key, Args a) {
  if (const ParamKey* p = FindParam(key, Kind::kFloat)) return &p->Edit<float>(*t.emitter);
  if (const ParamKey* p = FindParam(key, Kind::kRange))
    return &p->Edit<CParamWithRandRange>(*t.emitter).value;
  return ListValue(*t.emitter, key, Int(a, 4));
}

bool GetFloat(Target& t, int32_t key, Args a) {
  const float* field = ReadFloatField(t, key, a);
  if (!field) return false;
  SetRef(hll::FloatRef(a, 5), *field);
  return true;
}

bool SetFloat(Target& t, int32_t key, Args a) {
  float* field = EditFloatField(t, key, a);
  if (!field) return false;
  *field = Float(a, 5);
  Counted(t, true);
  return true;
}

bool GetString(Target& t, int32_t key, Args a) {
  const ParamKey* p = FindParam(key, Kind::kString);
  if (!p) return false;
  const std::string text =
      key == 45 ? t.emitter->GetTextureName(0) : p->Read<std::string>(*t.emitter);
  if (IString* out = hll::String(a, 5)) out->Set(text.c_str());
  return true;
}

bool SetString(Target& t, int32_t key, Args a) {
  const ParamKey* p = FindParam(key, Kind::kString);
  if (!p) return false;
  const std::string text = hll::Text(a, 5);
  if (key == 45)
    t.emitter->SetTexture(text, t.effect->GetName(), t.instance->m_resources);
  else if (key == 47)
    t.emitter->SetTargetName(text);
  else
    p->Edit<std::string>(*t.emitter) = text;
  Counted(t, true);
  return true;
}

bool GetRange(Target& t, int32_t key, Args a) {
  const ParamKey* p = FindParam(key, Kind::kRange);
  if (!p) return false;
  SetRef(hll::FloatRef(a, 5), p->Read<CParamWithRandRange>(*t.emitter).range);
  return true;
}

bool SetRange(Target& t, int32_t key, Args a) {
  const ParamKey* p = FindParam(key, Kind::kRange);
  if (!p) return false;
  p->Edit<CParamWithRandRange>(*t.emitter).range = Float(a, 5);
  Counted(t, true);
  return true;
}

/* ===== 317, 318: the effect's facts and loop frames (what, plug, inst, value) ===== */

bool EffectInfo(intptr_t* a, intptr_t* r) {
  CInstance* i = FindInstance(Int(a, 1), Int(a, 2));
  CParticleEffect* effect = i ? EffectOf(*i) : nullptr;
  int32_t* out = hll::IntRef(a, 3);
  bool ok = effect != nullptr;
  if (ok) {
    int start = -1, end = -1;
    switch (Int(a, 0)) {
      case 0: {
        CMotion* motion = i->IsMotionLoading() ? nullptr : i->GetMotion();
        CMotionData* data = motion ? motion->GetData() : nullptr;
        ok = data != nullptr;
        if (ok) SetRef(out, data->GetFrameCount());
        break;
      }
      case 1:
        SetRef(out, int32_t(effect->GetEmitterCount()));
        break;
      case 2:
      case 3:
        effect->GetLoopFrames(start, end);
        SetRef(out, int32_t(Int(a, 0) == 2 ? start : end));
        break;
      default:
        ok = false;
    }
  }
  hll::SetBool(r, ok);
  return true;
}

// Once both loop frames are set, the instance plays between them.
bool SetLoopFrame(intptr_t* a, intptr_t* r) {
  CInstance* i = FindInstance(Int(a, 1), Int(a, 2));
  CParticleEffect* effect = i ? EffectOf(*i) : nullptr;
  const int32_t what = Int(a, 0);
  const bool ok = effect && (what == 2 || what == 3);
  if (ok) {
    if (what == 2)
      effect->SetLoopStartFrame(Int(a, 3));
    else
      effect->SetLoopEndFrame(Int(a, 3));
    int start = -1, end = -1;
    if (effect->GetLoopFrames(start, end)) {
      i->m_motionState.m_loopStart = float(start);
      i->m_motionState.m_loopEnd = float(end);
    }
  }
  hll::SetBool(r, ok);
  return true;
}

/* ===== 327-329: emitters (plug, inst, ...) ===== */

// The effect's own insertion counts once; the library counts the edit once more.
bool Insert(CInstance& i, Args a) {
  WaitForWorker();
  CParticleEffect* effect = EffectOf(i);
  if (!effect || !effect->InsertEmitter(Int(a, 2))) return false;
  effect->RaiseRevision();
  return true;
}

bool Copy(CInstance& i, Args a) {
  WaitForWorker();
  CParticleEffect* effect = EffectOf(i);
  CEmitter* to = effect ? effect->GetEmitter(Int(a, 2)) : nullptr;
  const CEmitter* from = effect ? effect->GetEmitter(Int(a, 3)) : nullptr;
  if (!to || !from) return false;
  if (to != from) to->Assign(*from);
  return true;
}

bool Erase(CInstance& i, Args a) {
  WaitForWorker();
  CParticleEffect* effect = EffectOf(i);
  if (!effect || !effect->GetEmitter(Int(a, 2))) return false;
  effect->EraseEmitter(Int(a, 2));
  effect->RaiseRevision(2);
  return true;
}

/* ===== 330, 331: the scene's picks ===== */

bool PlanePoint(CQuarlModel& m, Args a) {
  math::Vector3 hit;
  if (!m.ScreenToPlane(Int(a, 1), Int(a, 2), {Float(a, 3), Float(a, 4), Float(a, 5)},
                       {Float(a, 6), Float(a, 7), Float(a, 8)}, hit))
    return false;
  SetRef(hll::FloatRef(a, 9), hit.x);
  SetRef(hll::FloatRef(a, 10), hit.y);
  SetRef(hll::FloatRef(a, 11), hit.z);
  return true;
}

bool PickHandle(CInstance&, Args a) {
  CQuarlEngine* engine = EngineArg(a);
  int32_t emitter = 0, key = 0, handle = 0;
  if (!engine ||
      !engine->Model().PickEmitterHandle(Int(a, 1), Int(a, 2), Int(a, 3), emitter, key, handle))
    return false;
  SetRef(hll::IntRef(a, 4), emitter);
  SetRef(hll::IntRef(a, 5), key);
  SetRef(hll::IntRef(a, 6), handle);
  return true;
}

constexpr T kI = T::kInt;
constexpr T kF = T::kFloat;
constexpr T kS = T::kString;
constexpr T kB = T::kBool;
constexpr T kRI = T::kRefInt;
constexpr T kRF = T::kRefFloat;

constexpr hll::Function kRows[] = {
    {"GetEffectInfo", kB, {kI, kI, kI, kRI}, EffectInfo},
    {"SetEffectLoopFrame", kB, {kI, kI, kI, kI}, SetLoopFrame},
    {"GetEmitterInt", kB, {kI, kI, kI, kI, kI, kRI}, EmitterCall<GetInt>},
    {"SetEmitterInt", kB, {kI, kI, kI, kI, kI, kI}, EmitterCall<SetInt, Access::kEdit>},
    {"GetEmitterFloat", kB, {kI, kI, kI, kI, kI, kRF}, EmitterCall<GetFloat>},
    {"SetEmitterFloat", kB, {kI, kI, kI, kI, kI, kF}, EmitterCall<SetFloat, Access::kEdit>},
    {"GetEmitterString", kB, {kI, kI, kI, kI, kI, kS}, EmitterCall<GetString>},
    {"SetEmitterString", kB, {kI, kI, kI, kI, kI, kS}, EmitterCall<SetString, Access::kEdit>},
    {"GetEmitterRange", kB, {kI, kI, kI, kI, kI, kRF}, EmitterCall<GetRange>},
    {"SetEmitterRange", kB, {kI, kI, kI, kI, kI, kF}, EmitterCall<SetRange, Access::kEdit>},
    {"InsertEmitter", kB, {kI, kI, kI}, InstanceBool<Insert>},
    {"CopyEmitter", kB, {kI, kI, kI, kI}, InstanceBool<Copy>},
    {"EraseEmitter", kB, {kI, kI, kI}, InstanceBool<Erase>},
    {"ScreenToPlane",
     kB,
     {kI, kI, kI, kF, kF, kF, kF, kF, kF, kRF, kRF, kRF},
     SceneBool<PlanePoint>},
    {"PickEmitterHandle", kB, {kI, kI, kI, kI, kRI, kRI, kRI}, InstanceBool<PickHandle>},
    {"GetObjectFlag", kB, {kI, kI, kI, kI, kRI}, GetObjectFlag},
    {"SetObjectFlag", kB, {kI, kI, kI, kI, kI}, SetObjectFlag},
    {"GetObjectFloat", kB, {kI, kI, kI, kI, kRF}, GetObjectFloat},
    {"SetObjectFloat", kB, {kI, kI, kI, kI, kF}, SetObjectFloat},
};
static_assert(std::size(kRows) == 19);

}  // namespace

std::span<const hll::Function> EmitterRows() { return kRows; }

}  // namespace murlengine::murllib
