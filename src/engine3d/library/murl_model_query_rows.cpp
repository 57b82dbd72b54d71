// MurlEngine 135-157: the model data queries, heights, bounding boxes, lines and the shadow sphere.
// The constant entries among these numbers are placed by the table.
#include <algorithm>
#include <limits>

#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/model/collision/height_detection.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_mesh.h"
#include "engine3d/render/particles/particle_effect.h"

namespace murlengine::murllib {

namespace {

using hll::Float;
using hll::FloatRef;
using hll::Int;

using Args = const intptr_t*;

// The model for a query: none while its load may still write it.
const CPolyData* Model(const CInstance& i) { return i.IsPolyLoading() ? nullptr : i.GetPolyData(); }

// Wraps a counting function, fixed at compile time, in the instance-only form the count rows pass
// to InstanceInt. The count is 0 both without a model and while one is still loading, so 0 does
// not prove that a finished model is empty.
template <int32_t (*Count)(const CPolyData&)>
int32_t ModelCount(CInstance& i) {
  const CPolyData* model = Model(i);
  return model ? Count(*model) : 0;
}
int32_t Polygons(const CPolyData& m) { return m.GetFaceCount(); }
int32_t Vertices(const CPolyData& m) { return int32_t(m.GetVertices().size()); }
// Counts the corner list, which is separate from the vertex list, so this may differ from
// Vertices.
int32_t Normals(const CPolyData& m) { return int32_t(m.GetCorners().size()); }
// Also the limit for ObjectArg: with 3 meshes the object numbers 0 to 2 are accepted.
int32_t Objects(const CPolyData& m) { return int32_t(m.GetMeshes().size()); }
int32_t TextureMemory(const CPolyData& m) { return m.GetMaterials().GetTextureMemorySize(); }

// The object of argument 2; null outside the objects.
const CPolyMesh* ObjectArg(CInstance& i, Args a) {
  const CPolyData* model = Model(i);
  const int32_t n = Int(a, 2);
  // The model is tested first because the size is read through it.
  if (!model || n < 0 || size_t(n) >= model->GetMeshes().size()) return nullptr;
  // A borrowed pointer: the model keeps the mesh. An empty entry comes out as null as well, so
  // callers need just one test.
  return model->GetMeshes()[size_t(n)].get();
}

bool ObjectName(CInstance& i, Args a) {
  const CPolyMesh* object = ObjectArg(i, a);
  IString* out = hll::String(a, 3);
  // Both are checked before the write, so a failure leaves the caller's string as it was.
  if (!object || !out) return false;
  out->Set(object->m_name.c_str());
  return true;
}

// Works on the raw arguments because Value needs an object, which is picked by argument 2. Failure
// is what the script gets for a missing instance, model or object: the material rows use -1, the
// polygon row 0. The function itself returns true in each case, as the outcome travels in r.
template <int32_t (*Value)(const CPolyMesh&), int32_t Failure>
bool ObjectInt(intptr_t* a, intptr_t* r) {
  CInstance* i = InstanceArg(a);
  const CPolyMesh* object = i ? ObjectArg(*i, a) : nullptr;
  hll::SetInt(r, object ? Value(*object) : Failure);
  return true;
}
int32_t Material1(const CPolyMesh& o) { return o.m_material; }
int32_t Material2(const CPolyMesh& o) { return o.m_subMaterial; }
int32_t ObjectPolygons(const CPolyMesh& o) { return int32_t(o.m_faces.size()); }

bool ObjectAlpha(CInstance& i, Args a) {
  const CPolyMesh* object = ObjectArg(i, a);
  // False stands for an object without alpha as well as for a bad number or a model still loading.
  return object && object->m_alpha;
}

// No result; a bad number writes nothing.
template <void (CInstance::*Text)(std::string&) const>
bool InfoText(intptr_t* a, intptr_t*) {
  CInstance* i = InstanceArg(a);
  IString* out = hll::String(a, 2);
  if (!i || !out) return true;
  std::string text;
  (i->*Text)(text);
  out->Set(text.c_str());
  return true;
}

/* A particle effect's box: each position key widened by the emitter's spawn distance (at least
   1) on every axis. No key leaves the starting extremes. */
bool EffectBox(CParticleEffect& effect, float box[6]) {
  const size_t count = effect.GetEmitterCount();
  // Leaves box unwritten; BoundingBox reads it only after a true result.
  if (count == 0) return false;
  constexpr float kMax = std::numeric_limits<float>::max();
  // Minima start at the largest float and maxima at its negative, so the first key replaces both.
  for (int n = 0; n < 3; ++n) {
    box[n] = kMax;
    box[3 + n] = -kMax;
  }
  for (size_t e = 0; e < count; ++e) {
    const CEmitter* emitter = effect.GetEmitter(int32_t(e));
    if (!emitter) continue;
    // With a spawn distance of 0.25 the margin is 1, so a key at x = 5 spans 4 to 6; with a
    // distance of 3 it spans 2 to 8.
    const float m = emitter->m_spawnDistance > 1.0f ? emitter->m_spawnDistance : 1.0f;
    for (const CEmitterPosKey& key : emitter->Keys().m_positionKeys) {
      const float p[3] = {key.value.x, key.value.y, key.value.z};
      for (int n = 0; n < 3; ++n) {
        box[n] = std::min(box[n], p[n] - m);
        box[3 + n] = std::max(box[3 + n], p[n] + m);
      }
    }
  }
  return true;
}

// A loaded model takes precedence: if its own box query fails, the effect is not tried. The effect
// is asked only when Model gives null, and it too must have finished loading.
bool BoundingBox(CInstance& i, Args a) {
  float box[6];
  bool found = false;
  if (const CPolyData* model = Model(i))
    found = model->GetBoundingBox(box[0], box[1], box[2], box[3], box[4], box[5]);
  else if (CParticleEffect* effect = i.IsEffectLoading() ? nullptr : i.GetParticleEffect())
    found = EffectBox(*effect, box);
  if (!found) return false;
  // Arguments 2-7 receive the six values in array order; for an effect that is the three minima,
  // then the three maxima. Nothing is written on failure.
  for (int n = 0; n < 6; ++n) SetRef(FloatRef(a, 2 + n), box[n]);
  return true;
}

// In the model's own space: the instance's placement is not applied.
bool Height(CInstance& i, Args a) {
  const CPolyData* model = Model(i);
  const CHeightDetection* grid = model ? model->GetHeightDetection() : nullptr;
  float y = 0;
  // The grid test must come first, as GetHeight is called through it. Argument 4 is written only
  // when a height was found.
  if (!grid || !grid->GetHeight(Float(a, 2), Float(a, 3), y)) return false;
  SetRef(FloatRef(a, 4), y);
  return true;
}

// Each end takes three floats and an integer: arguments 2-5 for the first, 6-9 for the second. The
// cast keeps the bit pattern, so -1 is passed as 0xFFFFFFFF.
bool AddLine(CInstance& i, Args a) {
  i.AddLine({Float(a, 2), Float(a, 3), Float(a, 4)}, uint32_t(Int(a, 5)),
            {Float(a, 6), Float(a, 7), Float(a, 8)}, uint32_t(Int(a, 9)));
  return true;
}

// Stores the value as given, with no range check.
template <float CInstance::*Field>
bool SetFloatField(CInstance& i, Args a) {
  i.*Field = Float(a, 2);
  return true;
}

constexpr T kI = T::kInt;
constexpr T kF = T::kFloat;
constexpr T kS = T::kString;
constexpr T kB = T::kBool;
constexpr T kV = T::kVoid;
constexpr T kRF = T::kRefFloat;

// Position decides the number: the first row is 135, so GetBoundingBox at index 12 is 147. Empty
// rows hold the places of the constants and must stay. Arguments 0 and 1 select the plug-in and
// the instance, which is why the functions read from 2 on; a changed type list has to match the
// indexes they read.
constexpr hll::Function kRows[] = {
    {"GetModelPolygonCount", kI, {kI, kI}, InstanceInt<ModelCount<Polygons>, 0>},
    {"GetModelVertexCount", kI, {kI, kI}, InstanceInt<ModelCount<Vertices>, 0>},
    {"GetModelNormalCount", kI, {kI, kI}, InstanceInt<ModelCount<Normals>, 0>},
    {"GetModelObjectCount", kI, {kI, kI}, InstanceInt<ModelCount<Objects>, 0>},
    {"GetModelObjectName", kB, {kI, kI, kI, kS}, InstanceBool<ObjectName>},
    {"GetModelObjectMaterial1", kI, {kI, kI, kI}, ObjectInt<Material1, -1>},
    {"GetModelObjectMaterial2", kI, {kI, kI, kI}, ObjectInt<Material2, -1>},
    {"GetModelObjectPolygonCount", kI, {kI, kI, kI}, ObjectInt<ObjectPolygons, 0>},
    {"GetModelObjectAlpha", kB, {kI, kI, kI}, InstanceBool<ObjectAlpha>},
    {"GetTextureMemorySize", kI, {kI, kI}, InstanceInt<ModelCount<TextureMemory>, 0>},
    {"GetModelInfoText", kV, {kI, kI, kS}, InfoText<&CInstance::GetModelInfoText>},
    {"GetMaterialInfoText", kV, {kI, kI, kS}, InfoText<&CInstance::GetMaterialInfoText>},
    {"GetBoundingBox", kB, {kI, kI, kRF, kRF, kRF, kRF, kRF, kRF}, InstanceBool<BoundingBox>},
    {"GetModelHeight", kB, {kI, kI, kF, kF, kRF}, InstanceBool<Height>},
    {"ClearInstanceLines", kB, {kI, kI}, InstanceBool<[](CInstance& i, Args) {
       i.ClearLines();
       return true;
     }>},
    {"AddInstanceLine", kB, {kI, kI, kF, kF, kF, kI, kF, kF, kF, kI}, InstanceBool<AddLine>},
    {},  // 151, 152: constants
    {},
    {"GetShadowSphereFit",
     kF,
     {kI, kI},
     InstanceFloat<[](CInstance& i) { return i.m_shadowFit; }, 0>},
    {"SetShadowSphereFit", kB, {kI, kI, kF}, InstanceBool<SetFloatField<&CInstance::m_shadowFit>>},
    {"SetShadowSphereRadius",
     kB,
     {kI, kI, kF},
     InstanceBool<SetFloatField<&CInstance::m_shadowRadius>>},
    {"GetShadowSphereRadius",
     kF,
     {kI, kI},
     InstanceFloat<[](CInstance& i) { return i.m_shadowRadius; }, 0>},
    {},  // 157: a constant
};
// 135 to 157 inclusive makes 23. This catches an added or dropped row, but not two rows swapped.
static_assert(std::size(kRows) == 23);

}  // namespace

// The span points at a static array, so it stays valid for the whole run.
std::span<const hll::Function> ModelQueryRows() { return kRows; }

}  // namespace murlengine::murllib
