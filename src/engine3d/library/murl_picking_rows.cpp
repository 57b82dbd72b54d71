// MurlEngine 291-298: screen points into the scene and back, and the scene's walkable floor:
// heights, moves, path searches and the paths read out into script arrays.
#include <vector>

#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/model/collision/detection_2d.h"

namespace murlengine::murllib {

namespace {

using hll::Float;
using hll::FloatRef;
using hll::Int;
using math::Vector3;

using Args = const intptr_t*;

Vector3 VectorArg(Args a, int first) {
  return {Float(a, first), Float(a, first + 1), Float(a, first + 2)};
}

void SetPointRefs(Args a, int first, const Vector3& p) {
  SetRef(FloatRef(a, first), p.x);
  SetRef(FloatRef(a, first + 1), p.y);
  SetRef(FloatRef(a, first + 2), p.z);
}

// The references start as the point: the pick writes it on a hit, and the zero point for an
// instance without model data, and leaves it otherwise.
bool PickInstanceHeight(CQuarlModel& m, Args a) {
  Vector3 hit;
  const float* x = FloatRef(a, 4);
  const float* y = FloatRef(a, 5);
  const float* z = FloatRef(a, 6);
  hit = {x ? *x : 0.0f, y ? *y : 0.0f, z ? *z : 0.0f};
  const bool found = m.PickHeightSurface(Int(a, 1), Int(a, 2), Int(a, 3), hit);
  SetPointRefs(a, 4, hit);
  return found;
}

// 0 where no polygon holds the point and before any map is built; the detection reads its map
// under the map lock.
bool GetFloorHeight(CQuarlModel& m, Args a) {
  C2DDetection* detection = m.GetDetection();
  SetRef(FloatRef(a, 3), detection ? detection->GetHeight(Float(a, 1), Float(a, 2)) : 0.0f);
  return true;
}

bool MoveOnFloor(CQuarlModel& m, Args a) {
  C2DDetection* detection = m.GetDetection();
  if (!detection) return false;
  Vector3 end;
  detection->Move(VectorArg(a, 1), VectorArg(a, 4), end, Float(a, 7));
  SetPointRefs(a, 8, end);
  return true;
}

bool PickFloor(CQuarlModel& m, Args a) {
  C2DDetection* detection = m.GetDetection();
  Vector3 nearPoint, farPoint, hit;
  if (!detection || !m.ScreenToSegment(Int(a, 1), Int(a, 2), nearPoint, farPoint) ||
      !detection->IntersectRay(nearPoint, farPoint, m.GetViewMatrix(), hit))
    return false;
  SetPointRefs(a, 3, hit);
  return true;
}

bool FindPath(CQuarlModel& m, Args a) {
  C2DDetection* detection = m.GetDetection();
  return detection &&
         detection->FindPath(VectorArg(a, 1), VectorArg(a, 4), m.m_camera, m.m_projection);
}

/* An empty path frees the three arrays; otherwise each takes n elements, then x, y and z go in
   point by point. The first refusal answers false, leaving what was written before. */
bool CopyPath(const std::vector<Vector3>& path, Args a) {
  IVMArray* arrays[3] = {hll::Array(a, 1), hll::Array(a, 2), hll::Array(a, 3)};
  for (IVMArray* array : arrays)
    if (!array) return false;
  if (path.empty()) {
    for (IVMArray* array : arrays) array->Free();
    return true;
  }
  const int n = int(path.size());
  for (IVMArray* array : arrays)
    if (!array->Alloc(&n, 1)) return false;
  for (int i = 0; i < n; ++i) {
    const Vector3& p = path[size_t(i)];
    if (!arrays[0]->SetFloat(i, p.x) || !arrays[1]->SetFloat(i, p.y) ||
        !arrays[2]->SetFloat(i, p.z))
      return false;
  }
  return true;
}

// The path is copied under the detection's lock before anything is written.
template <std::vector<Vector3> (C2DDetection::*Read)()>
bool GetPath(CQuarlModel& m, Args a) {
  C2DDetection* detection = m.GetDetection();
  return detection && CopyPath((detection->*Read)(), a);
}

// The references stay untouched for a point outside the view.
bool WorldToScreen(CQuarlModel& m, Args a) {
  int32_t x = 0, y = 0;
  if (!m.WorldToScreen(VectorArg(a, 1), x, y)) return false;
  SetRef(hll::IntRef(a, 4), x);
  SetRef(hll::IntRef(a, 5), y);
  return true;
}

constexpr T kI = T::kInt;
constexpr T kF = T::kFloat;
constexpr T kB = T::kBool;
constexpr T kRF = T::kRefFloat;
constexpr T kRI = T::kRefInt;
constexpr T kAF = T::kArrayFloat;

constexpr hll::Function kRows[] = {
    {"PickInstanceHeight", kB, {kI, kI, kI, kI, kRF, kRF, kRF}, SceneBool<PickInstanceHeight>},
    {"GetFloorHeight", kB, {kI, kF, kF, kRF}, SceneBool<GetFloorHeight>},
    {"MoveOnFloor", kB, {kI, kF, kF, kF, kF, kF, kF, kF, kRF, kRF, kRF}, SceneBool<MoveOnFloor>},
    {"PickFloor", kB, {kI, kI, kI, kRF, kRF, kRF}, SceneBool<PickFloor>},
    {"FindPath", kB, {kI, kF, kF, kF, kF, kF, kF}, SceneBool<FindPath>},
    {"GetPath", kB, {kI, kAF, kAF, kAF}, SceneBool<GetPath<&C2DDetection::GetPath>>},
    {"GetSmoothedPath",
     kB,
     {kI, kAF, kAF, kAF},
     SceneBool<GetPath<&C2DDetection::GetSmoothedPath>>},
    {"WorldToScreen", kB, {kI, kF, kF, kF, kRI, kRI}, SceneBool<WorldToScreen>},
};
static_assert(std::size(kRows) == 8);

}  // namespace

std::span<const hll::Function> PickingRows() { return kRows; }

}  // namespace murlengine::murllib
