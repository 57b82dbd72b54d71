// MurlEngine 332-335: the property values of the objects of a model instance of type 10 or 11
// (key, plug, inst, object, value). The meshes are the model data's, shared by every instance of
// the model, as the property text that set them is; a worker job making another instance's
// drawable may be reading them, so a write waits for the worker first.
#include <cstdint>

#include "engine3d/core/instance.h"
#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_mesh.h"

namespace murlengine::murllib {

namespace {

using hll::Int;
using Args = const intptr_t*;

enum class Kind : uint8_t { kInt, kBool, kFloat };

struct ObjectKey {
  int32_t key;
  Kind kind;
  void* (*field)(CPolyMesh&);
};

template <auto Member>
void* At(CPolyMesh& m) {
  return &(m.*Member);
}

using M = CPolyMesh;

constexpr ObjectKey kKeys[] = {
    {112, Kind::kFloat, [](M& m) -> void* { return &m.m_uvScroll[0]; }},
    {113, Kind::kFloat, [](M& m) -> void* { return &m.m_uvScroll[1]; }},
    {114, Kind::kInt, At<&M::m_blendMode>},
    {115, Kind::kBool, At<&M::m_drawShadow>},
    {116, Kind::kBool, At<&M::m_zWrite>},
    {117, Kind::kFloat, [](M& m) -> void* { return &m.m_specularColour[0]; }},
    {118, Kind::kFloat, [](M& m) -> void* { return &m.m_specularColour[1]; }},
    {119, Kind::kFloat, [](M& m) -> void* { return &m.m_specularColour[2]; }},
    {120, Kind::kFloat, At<&M::m_specularPower>},
    {121, Kind::kFloat, At<&M::m_parallaxScale>},
    {122, Kind::kFloat, At<&M::m_reliefScale>},
    {123, Kind::kBool, At<&M::m_heightDetection>},
    {124, Kind::kBool, At<&M::m_combinable>},
    {125, Kind::kBool, At<&M::m_skyDome>},
};

// The key's entry when its kind is among those the function serves.
const ObjectKey* FindKey(int32_t key, bool floats) {
  for (const ObjectKey& k : kKeys)
    if (k.key == key) return (k.kind == Kind::kFloat) == floats ? &k : nullptr;
  return nullptr;
}

// The object of the arguments on a loaded model of type 10 or 11.
CPolyMesh* FindObject(Args a) {
  CInstance* i = FindInstance(Int(a, 1), Int(a, 2));
  if (!i || (i->m_type != 10 && i->m_type != 11) || i->IsPolyLoading()) return nullptr;
  const CPolyData* model = i->GetPolyData();
  const int32_t n = Int(a, 3);
  if (!model || n < 0 || size_t(n) >= model->GetMeshes().size()) return nullptr;
  return model->GetMeshes()[size_t(n)].get();
}

// Body(mesh, key entry, arguments) -> bool, after the checks.
template <bool Floats, bool (*Body)(CPolyMesh&, const ObjectKey&, Args)>
bool ObjectCall(intptr_t* a, intptr_t* r) {
  CPolyMesh* object = FindObject(a);
  const ObjectKey* key = FindKey(Int(a, 0), Floats);
  hll::SetBool(r, object && key && Body(*object, *key, a));
  return true;
}

bool ReadFlag(CPolyMesh& m, const ObjectKey& k, Args a) {
  void* field = k.field(m);
  SetRef(hll::IntRef(a, 4), k.kind == Kind::kInt ? *static_cast<int32_t*>(field)
                                                 : int32_t(*static_cast<bool*>(field) ? 1 : 0));
  return true;
}

bool WriteFlag(CPolyMesh& m, const ObjectKey& k, Args a) {
  WaitForWorker();
  void* field = k.field(m);
  if (k.kind == Kind::kInt)
    *static_cast<int32_t*>(field) = Int(a, 4);
  else
    *static_cast<bool*>(field) = Int(a, 4) != 0;
  return true;
}

bool ReadFloat(CPolyMesh& m, const ObjectKey& k, Args a) {
  SetRef(hll::FloatRef(a, 4), *static_cast<float*>(k.field(m)));
  return true;
}

bool WriteFloat(CPolyMesh& m, const ObjectKey& k, Args a) {
  WaitForWorker();
  *static_cast<float*>(k.field(m)) = hll::Float(a, 4);
  return true;
}

}  // namespace

bool GetObjectFlag(intptr_t* a, intptr_t* r) { return ObjectCall<false, ReadFlag>(a, r); }
bool SetObjectFlag(intptr_t* a, intptr_t* r) { return ObjectCall<false, WriteFlag>(a, r); }
bool GetObjectFloat(intptr_t* a, intptr_t* r) { return ObjectCall<true, ReadFloat>(a, r); }
bool SetObjectFloat(intptr_t* a, intptr_t* r) { return ObjectCall<true, WriteFloat>(a, r); }

}  // namespace murlengine::murllib
