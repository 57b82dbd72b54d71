// MurlEngine 104-134: the bone, skeleton and bone collision-shape functions; and the two drawings
// of bones and shapes into a line-list instance (164, 165), which live beside them.
#include <cmath>

#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/model/motion.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/skeleton.h"

namespace murlengine::murllib {

namespace {

using hll::Bool;
using hll::Float;
using hll::FloatRef;
using hll::Int;
using hll::Text;

using Args = const intptr_t*;

/* ===== model bone records ===== */

// The model for a query: none while its load may still write it.
const CPolyData* Model(const CInstance& i) { return i.IsPolyLoading() ? nullptr : i.GetPolyData(); }

// The caller's string is written only when the model, the string and the bone number are all good;
// on false it keeps its old text.
bool BoneName(CInstance& i, Args a) {
  const CPolyData* model = Model(i);
  IString* out = hll::String(a, 3);
  std::string name;
  if (!model || !out || !model->GetBoneName(Int(a, 2), name)) return false;
  out->Set(name.c_str());
  return true;
}

// The parent goes out through the reference only on success, so a false answer leaves the caller's
// number as it was.
bool BoneParent(CInstance& i, Args a) {
  const CPolyData* model = Model(i);
  int32_t parent = -1;
  if (!model || !model->GetBoneParent(Int(a, 2), parent)) return false;
  SetRef(hll::IntRef(a, 3), parent);
  return true;
}

// Writes its result through r itself, since a failure must give -1 and not false. A missing
// instance, a motion still loading, and a motion without data all give -1; the C++ return value is
// true in each case.
bool FindMotionBone(intptr_t* a, intptr_t* r) {
  CInstance* i = InstanceArg(a);
  CMotion* motion = i && !i->IsMotionLoading() ? i->GetMotion() : nullptr;
  CMotionData* data = motion ? motion->GetData() : nullptr;
  hll::SetInt(r, data ? data->FindBone(Text(a, 2)) : -1);
  return true;
}

// The bone number goes to TransformByBone as given, and the answer is true whatever the number
// was.
bool WorldPoint(CInstance& i, Args a) {
  const math::Vector3 p = i.TransformByBone({Float(a, 3), Float(a, 4), Float(a, 5)}, Int(a, 2));
  SetRef(FloatRef(a, 6), p.x);
  SetRef(FloatRef(a, 7), p.y);
  SetRef(FloatRef(a, 8), p.z);
  return true;
}

/* ===== skeleton bones ===== */

// The skeleton while no model job rebuilds it; null otherwise.
CSkeleton* Skeleton(CInstance& i) { return i.IsPolyLoading() ? nullptr : i.GetSkeleton(); }

// Skeleton bone of argument 2; null outside the bones.
CBone* BoneArg(CInstance& i, Args a) {
  CSkeleton* skeleton = Skeleton(i);
  const int32_t n = Int(a, 2);
  // The null test comes first because the count is read from the skeleton. With 5 bones, numbers 0
  // to 4 pass, and -1 and 5 give null.
  if (!skeleton || n < 0 || n >= skeleton->GetBones().GetCount()) return nullptr;
  return &skeleton->GetBones().GetBone(n);
}

// False without a skeleton or while a model job runs, else SaveBoneFile's own answer; the
// instance's m_resources is handed on for the writing.
bool SaveBones(CInstance& i, Args) {
  CSkeleton* skeleton = Skeleton(i);
  return skeleton && skeleton->SaveBoneFile(i.m_resources);
}

// False has two meanings here: the bone does not exist, or its physics flag is off.
bool GetJoint(CInstance& i, Args a) {
  CBone* bone = BoneArg(i, a);
  return bone && bone->m_physics;
}
// Answers whether the bone was found, not the new flag, so switching the flag off on an existing
// bone still gives true.
bool SetJoint(CInstance& i, Args a) {
  CBone* bone = BoneArg(i, a);
  if (bone) bone->m_physics = Bool(a, 3);
  return bone != nullptr;
}

// Asks the instance rather than going through BoneArg, so the check of the bone number is
// GetBoneRotation's; the three references are written only when it succeeds.
bool BoneRotation(CInstance& i, Args a) {
  math::Vector3 degrees;
  if (!i.GetBoneRotation(Int(a, 2), degrees)) return false;
  SetRef(FloatRef(a, 3), degrees.x);
  SetRef(FloatRef(a, 4), degrees.y);
  SetRef(FloatRef(a, 5), degrees.z);
  return true;
}

// One body serves the AngleMin and AngleMax rows: Field picks m_lowerLimits or m_upperLimits at
// compile time. The numbers go out as stored, without unit conversion.
template <math::Vector3 CBone::*Field>
bool GetLimit(CInstance& i, Args a) {
  CBone* bone = BoneArg(i, a);
  if (!bone) return false;
  SetRef(FloatRef(a, 3), (bone->*Field).x);
  SetRef(FloatRef(a, 4), (bone->*Field).y);
  SetRef(FloatRef(a, 5), (bone->*Field).z);
  return true;
}
// Replaces all three axes at once and does not compare them with the opposite limit, so a script
// may set the minimum and maximum in either order.
template <math::Vector3 CBone::*Field>
bool SetLimit(CInstance& i, Args a) {
  CBone* bone = BoneArg(i, a);
  if (bone) bone->*Field = {Float(a, 3), Float(a, 4), Float(a, 5)};
  return bone != nullptr;
}

// Value A is the bone's mass, value B its drag, the velocity scale its collision damping.
template <float CBone::*Field>
bool SetBoneFloat(CInstance& i, Args a) {
  CBone* bone = BoneArg(i, a);
  if (bone) bone->*Field = Float(a, 3);
  return bone != nullptr;
}
// A missing instance or bone gives 0, which a script cannot tell from a stored 0.
template <float CBone::*Field>
bool GetBoneFloat(intptr_t* a, intptr_t* r) {
  CInstance* i = InstanceArg(a);
  CBone* bone = i ? BoneArg(*i, a) : nullptr;
  hll::SetFloat(r, bone ? bone->*Field : 0.0f);
  return true;
}

/* ===== collision shapes ===== */

// Shape of argument 2; null outside the shapes.
CBoneCollisionShape* ShapeArg(CInstance& i, Args a) {
  CSkeleton* skeleton = Skeleton(i);
  const int32_t n = Int(a, 2);
  // Same bounds rule as BoneArg: the count itself is already outside. The pointer refers into the
  // skeleton's shapes, and the functions here use it within one call and do not keep it.
  if (!skeleton || n < 0 || n >= skeleton->GetShapes().GetCount()) return nullptr;
  return &skeleton->GetShapes().Get(n);
}

// Gives 0 while a model job runs, so a script loop over the count simply does nothing during a
// load.
int32_t ShapeCount(CInstance& i) {
  CSkeleton* skeleton = Skeleton(i);
  return skeleton ? skeleton->GetShapes().GetCount() : 0;
}

// Failure is a template argument so that each row names its own answer for a missing shape; both
// rows that use it pass -1.
template <int32_t CBoneCollisionShape::*Field, int32_t Failure>
bool GetShapeInt(intptr_t* a, intptr_t* r) {
  CInstance* i = InstanceArg(a);
  CBoneCollisionShape* shape = i ? ShapeArg(*i, a) : nullptr;
  hll::SetInt(r, shape ? shape->*Field : Failure);
  return true;
}
// True means that the shape exists; the value itself is stored without a range check.
template <int32_t CBoneCollisionShape::*Field>
bool SetShapeInt(CInstance& i, Args a) {
  CBoneCollisionShape* shape = ShapeArg(i, a);
  if (shape) shape->*Field = Int(a, 3);
  return shape != nullptr;
}

// N is the index into m_points, fixed by the row: 0 for PosA, 1 for PosB.
template <int N>
bool GetShapePoint(CInstance& i, Args a) {
  CBoneCollisionShape* shape = ShapeArg(i, a);
  if (!shape) return false;
  SetRef(FloatRef(a, 3), shape->m_points[N].x);
  SetRef(FloatRef(a, 4), shape->m_points[N].y);
  SetRef(FloatRef(a, 5), shape->m_points[N].z);
  return true;
}
template <int N>
bool SetShapePoint(CInstance& i, Args a) {
  CBoneCollisionShape* shape = ShapeArg(i, a);
  if (shape) shape->m_points[N] = {Float(a, 3), Float(a, 4), Float(a, 5)};
  return shape != nullptr;
}

bool GetShapeRadius(intptr_t* a, intptr_t* r) {
  CInstance* i = InstanceArg(a);
  CBoneCollisionShape* shape = i ? ShapeArg(*i, a) : nullptr;
  hll::SetFloat(r, shape ? shape->m_radius : 0.0f);
  return true;
}
bool SetShapeRadius(CInstance& i, Args a) {
  CBoneCollisionShape* shape = ShapeArg(i, a);
  if (shape) shape->m_radius = Float(a, 3);
  return shape != nullptr;
}

// The new shape holds the defaults of CBoneCollisionShape until the setter rows fill it. The
// answer says only whether there was a skeleton; it does not give the new shape's number.
bool AddShape(CInstance& i, Args) {
  CSkeleton* skeleton = Skeleton(i);
  if (skeleton) skeleton->GetShapes().Add(CBoneCollisionShape{});
  return skeleton != nullptr;
}
// The number is not tested here as in ShapeArg; Remove receives it as given and its answer is
// passed on.
bool RemoveShape(CInstance& i, Args a) {
  CSkeleton* skeleton = Skeleton(i);
  return skeleton && skeleton->GetShapes().Remove(Int(a, 2));
}

/* ===== the rows ===== */

constexpr T kI = T::kInt;
constexpr T kF = T::kFloat;
constexpr T kS = T::kString;
constexpr T kB = T::kBool;
constexpr T kRF = T::kRefFloat;
constexpr T kRI = T::kRefInt;

// A row's place is its function number: the first is 104 and the last, at index 30, is 134, so
// inserting or moving a row renumbers those after it. The type list must match the indices the
// body reads: SetBoneValueA lists three ints and a float, and SetBoneFloat reads that float as
// argument 3.
constexpr hll::Function kRows[] = {
    {"GetBoneName", kB, {kI, kI, kI, kS}, InstanceBool<BoneName>},
    {"GetBoneParent", kB, {kI, kI, kI, kRI}, InstanceBool<BoneParent>},
    {"FindMotionBone", kI, {kI, kI, kS}, FindMotionBone},
    {"GetBoneWorldPoint", kB, {kI, kI, kI, kF, kF, kF, kRF, kRF, kRF}, InstanceBool<WorldPoint>},
    {"SaveBoneFile", kB, {kI, kI}, InstanceBool<SaveBones>},
    {"GetBoneJoint", kB, {kI, kI, kI}, InstanceBool<GetJoint>},
    {"SetBoneJoint", kB, {kI, kI, kI, kB}, InstanceBool<SetJoint>},
    {"GetBoneRotation", kB, {kI, kI, kI, kRF, kRF, kRF}, InstanceBool<BoneRotation>},
    {"GetBoneAngleMin",
     kB,
     {kI, kI, kI, kRF, kRF, kRF},
     InstanceBool<GetLimit<&CBone::m_lowerLimits>>},
    {"GetBoneAngleMax",
     kB,
     {kI, kI, kI, kRF, kRF, kRF},
     InstanceBool<GetLimit<&CBone::m_upperLimits>>},
    {"SetBoneAngleMin",
     kB,
     {kI, kI, kI, kF, kF, kF},
     InstanceBool<SetLimit<&CBone::m_lowerLimits>>},
    {"SetBoneAngleMax",
     kB,
     {kI, kI, kI, kF, kF, kF},
     InstanceBool<SetLimit<&CBone::m_upperLimits>>},
    {"SetBoneValueA", kB, {kI, kI, kI, kF}, InstanceBool<SetBoneFloat<&CBone::m_mass>>},
    {"SetBoneValueB", kB, {kI, kI, kI, kF}, InstanceBool<SetBoneFloat<&CBone::m_drag>>},
    {"SetBoneVelocityScale",
     kB,
     {kI, kI, kI, kF},
     InstanceBool<SetBoneFloat<&CBone::m_collisionDamping>>},
    {"GetBoneValueA", kF, {kI, kI, kI}, GetBoneFloat<&CBone::m_mass>},
    {"GetBoneValueB", kF, {kI, kI, kI}, GetBoneFloat<&CBone::m_drag>},
    {"GetBoneVelocityScale", kF, {kI, kI, kI}, GetBoneFloat<&CBone::m_collisionDamping>},
    {"GetCollisionShapeCount", kI, {kI, kI}, InstanceInt<ShapeCount, 0>},
    {"GetCollisionShapeKind", kI, {kI, kI, kI}, GetShapeInt<&CBoneCollisionShape::m_kind, -1>},
    {"GetCollisionShapePosA", kB, {kI, kI, kI, kRF, kRF, kRF}, InstanceBool<GetShapePoint<0>>},
    {"GetCollisionShapePosB", kB, {kI, kI, kI, kRF, kRF, kRF}, InstanceBool<GetShapePoint<1>>},
    {"GetCollisionShapeRadius", kF, {kI, kI, kI}, GetShapeRadius},
    {"GetCollisionShapeBone", kI, {kI, kI, kI}, GetShapeInt<&CBoneCollisionShape::m_bone, -1>},
    {"SetCollisionShapeKind",
     kB,
     {kI, kI, kI, kI},
     InstanceBool<SetShapeInt<&CBoneCollisionShape::m_kind>>},
    {"SetCollisionShapePosA", kB, {kI, kI, kI, kF, kF, kF}, InstanceBool<SetShapePoint<0>>},
    {"SetCollisionShapePosB", kB, {kI, kI, kI, kF, kF, kF}, InstanceBool<SetShapePoint<1>>},
    {"SetCollisionShapeRadius", kB, {kI, kI, kI, kF}, InstanceBool<SetShapeRadius>},
    // The bone index is stored as given: shapes of missing bones are skipped where drawn.
    {"SetCollisionShapeBone",
     kB,
     {kI, kI, kI, kI},
     InstanceBool<SetShapeInt<&CBoneCollisionShape::m_bone>>},
    {"AddCollisionShape", kB, {kI, kI}, InstanceBool<AddShape>},
    {"RemoveCollisionShape", kB, {kI, kI, kI}, InstanceBool<RemoveShape>},
};
// 104 to 134 inclusive makes 31 rows. This catches a lost or extra row, but not two rows that
// changed places.
static_assert(std::size(kRows) == 31);

/* ===== drawings ===== */

constexpr uint32_t kBoneAColour = 0xC0;
constexpr uint32_t kBoneBColour = 0xFF0000;
constexpr uint32_t kBoneColour = 0xC0C0C0;

math::Vector3 Sub(const math::Vector3& a, const math::Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
math::Vector3 AddScaled(const math::Vector3& a, const math::Vector3& d, float s) {
  return {a.x + d.x * s, a.y + d.y * s, a.z + d.z * s};
}
float Length(const math::Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// The unit vector of d; a zero difference stays as it is.
math::Vector3 Unit(const math::Vector3& d) {
  const float l = Length(d);
  // The test avoids a division by zero, which would put NaN into the corners of the pyramid.
  return l > 0 ? math::Vector3{d.x / l, d.y / l, d.z / l} : d;
}

}  // namespace

// The span refers to the constant table, which lives as long as the program, so it may be kept.
std::span<const hll::Function> BoneRows() { return kRows; }

// Each bone as a thin double pyramid from its origin O along its own x axis to T, a quarter of the
// way out widened by 0.01 along the bone's y and z.
bool DrawSkeleton(intptr_t* a, intptr_t* r) {
  // Argument 0 is shared by both lookups, so one call cannot mix instances found under different
  // first numbers. Argument 1 is the instance that receives the lines, argument 2 the model.
  CInstance* lines = FindInstance(Int(a, 0), Int(a, 1));
  CInstance* model = FindInstance(Int(a, 0), Int(a, 2));
  const CPolyData* data = model ? Model(*model) : nullptr;
  if (!lines || !data) {
    hll::SetBool(r, false);
    return true;
  }
  // Cleared only after both instances and the model data are known to be there, so a refused call
  // keeps the previous drawing.
  lines->ClearLines();
  const int32_t n = int32_t(data->GetBones().size());
  std::vector<int32_t> child(size_t(n), -1);
  for (int32_t i = 0; i < n; ++i) {
    int32_t parent = -1;
    // A later child overwrites an earlier one: if bones 1 and 2 both have parent 0, child[0] ends
    // as 2. The range test protects the write, and a bone without children keeps -1.
    if (data->GetBoneParent(i, parent) && parent >= 0 && parent < n) child[size_t(parent)] = i;
  }
  const int32_t boneA = Int(a, 3), boneB = Int(a, 4);
  for (int32_t i = 0; i < n; ++i) {
    const math::Vector3 o = model->TransformByBone({0, 0, 0}, i);
    const int32_t c = child[size_t(i)];
    // The length is the distance between the bone's origin and that of its recorded child; a bone
    // without one gets 0.1, so it still shows.
    const float length = c < 0 ? 0.1f : Length(Sub(model->TransformByBone({0, 0, 0}, c), o));
    // The tip lies on the bone's own x axis, so it meets the child's origin only when the child
    // lies along that axis.
    const math::Vector3 t = model->TransformByBone({length, 0, 0}, i);
    // When both arguments name the same bone, the colour of boneA wins; a number outside the
    // bones, such as -1, marks none.
    const uint32_t colour = i == boneA ? kBoneAColour : i == boneB ? kBoneBColour : kBoneColour;
    const math::Vector3 m = AddScaled(o, Sub(t, o), 0.25f);
    // Subtracting o removes the bone's position and leaves a pure direction; Unit then removes any
    // scale, so the 0.01 offsets do not grow with the bone.
    const math::Vector3 y = Unit(Sub(model->TransformByBone({0, 1, 0}, i), o));
    const math::Vector3 z = Unit(Sub(model->TransformByBone({0, 0, 1}, i), o));
    // The order matters to the loop below: 0 and 1 are the two y corners, 2 and 3 the two z
    // corners.
    const math::Vector3 sides[4] = {AddScaled(m, y, 0.01f), AddScaled(m, y, -0.01f),
                                    AddScaled(m, z, 0.01f), AddScaled(m, z, -0.01f)};
    // Joins each y corner to each z corner (0-2, 0-3, 1-2, 1-3), which closes the ring without
    // drawing its diagonals. With the four lines to o and four to t, a bone takes 12 lines.
    for (int ys = 0; ys < 2; ++ys)
      for (int zs = 2; zs < 4; ++zs) lines->AddLine(sides[ys], colour, sides[zs], colour);
    for (const math::Vector3& s : sides) lines->AddLine(o, colour, s, colour);
    for (const math::Vector3& s : sides) lines->AddLine(t, colour, s, colour);
  }
  hll::SetBool(r, true);
  return true;
}

// The lookups work as in DrawSkeleton, but the building is left to the line instance, which gets
// arguments 3 and 4 unchanged. The order of the && chain keeps a missing model from being
// dereferenced.
bool DrawCollisionShapes(intptr_t* a, intptr_t* r) {
  CInstance* lines = FindInstance(Int(a, 0), Int(a, 1));
  CInstance* model = FindInstance(Int(a, 0), Int(a, 2));
  hll::SetBool(r, lines && model && lines->BuildCollisionShapeLines(*model, Int(a, 3), Int(a, 4)));
  return true;
}

}  // namespace murlengine::murllib
