// The skeleton: making it, poses, the bone physics (corrections of physics ancestors, limits,
// neighbouring shapes, measured velocities) and frames of no time.
#include "engine3d/model/skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine3d/core/math3d.h"
#include "support/engine3d/bone_writer.h"
#include "support/engine3d/loose_folder_manager.h"
#include "support/engine3d/math_expect.h"

namespace {

using murlengine::CBone;
using murlengine::CBoneCollisionShape;
using murlengine::CSkeleton;
using murlengine::CSQT;

const math::Quaternion kIdentity{0, 0, 0, 1};

// CSQT takes the rotation before the translation; this helper turns that round so tests can give a
// position alone and get the identity rotation.
CSQT At(float x, float y, float z, math::Quaternion rotation = kIdentity) {
  return CSQT(rotation, {x, y, z});
}

bool Finite(const math::Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const math::Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Makes the skeleton with its physics flags from a bone file beside the model, poses it and
// composes it once.
void Make(CSkeleton& s, const std::vector<int32_t>& parents, const std::vector<int32_t>& physics,
          const std::vector<CSQT>& pose) {
  omrtest::LooseFolderManager folder;
  omrtest::BoneFileSpec spec;
  // One record goes in for each flag, in bone order, so physics must be as long as parents for
  // every bone to get its own flag.
  for (int32_t flag : physics) spec.bones.push_back(omrtest::BoneRecord{flag});
  folder.Write("m/m.pol.bone", omrtest::WriteBoneFile(spec).bytes);
  // ASSERT_TRUE returns from the function it stands in, so Make has to be void, and a failure here
  // ends Make but not the test that called it.
  ASSERT_TRUE(s.CreateFromParents(parents, "m\\m.pol", folder.Get()));
  ASSERT_TRUE(s.SetPose(pose));
  // The matrices themselves are thrown away. The call is made for the composed bone transforms it
  // leaves behind, which GetBonePosition and m_world give to the tests before any Update.
  std::vector<math::Matrix4> matrices;
  s.GetSkinMatrices(matrices);
}

TEST(SkeletonTest, CreateRefusesParentsOutsideTheBones) {
  struct Case {
    const char* name;
    std::vector<int32_t> parents;
    bool ok;
    int32_t bones;
  } cases[] = {{"no bones", {}, 1, 0},
               {"chain", {-1, 0, 1}, 1, 3},
               {"parent equal to the count", {-1, 0, 3}, 0, 0},
               {"parent below -1", {-1, -2}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSkeleton s;
    // Four entries are more than any case has bones, so the size check below proves that
    // GetSkinMatrices also shrinks the vector, down to nothing after a refusal.
    std::vector<math::Matrix4> matrices(4);
    EXPECT_EQ(s.CreateFromParents(c.parents, "m\\m.pol", nullptr), c.ok);
    EXPECT_EQ(s.GetBoneCount(), c.bones);
    s.GetSkinMatrices(matrices);
    EXPECT_EQ(matrices.size(), size_t(c.bones));
  }
  CSkeleton s;
  EXPECT_FALSE(s.Create(nullptr, nullptr));
}

TEST(SkeletonTest, SetPoseNeedsOnePosePerBone) {
  CSkeleton s;
  ASSERT_TRUE(s.CreateFromParents({-1, 0}, "m\\m.pol", nullptr));
  // One pose for two bones is refused as a whole: bone 0 keeps x = 0 instead of taking the 1
  // offered, so the count is checked before anything is copied.
  EXPECT_FALSE(s.SetPose({At(1, 0, 0)}));
  EXPECT_FALSE(s.HasPose());
  EXPECT_EQ(s.GetBones().GetBone(0).m_pose.m_translation.x, 0.0f);
  ASSERT_TRUE(s.SetPose({At(1, 0, 0), At(0, 2, 0)}));
  EXPECT_TRUE(s.HasPose());
  // An empty list is a wrong count too. It is refused without dropping the pose set before, so
  // HasPose stays true.
  EXPECT_FALSE(s.SetPose({}));
  EXPECT_TRUE(s.HasPose());

  // Skin matrices compose parents first: bone 1 sits at (1, 2, 0).
  std::vector<math::Matrix4> m;
  s.GetSkinMatrices(m);
  ASSERT_EQ(m.size(), 2u);
  omrtest::ExpectNear(s.GetBonePosition(1), {1, 2, 0}, 1e-6f);
  // Index 7 is past the two bones; the answer is exactly the origin, not a failure.
  omrtest::ExpectNear(s.GetBonePosition(7), {0, 0, 0}, 0.0f);
}

TEST(SkeletonTest, WithoutPhysicsUpdateOnlyCopiesPoses) {
  CSkeleton s;
  Make(s, {-1, 0}, {0, 0}, {At(0, 0, 0), At(1, 0, 0)});
  CBone& b = s.GetBones().GetBone(1);
  // These marker values could not come from measuring this motion, so finding them unchanged after
  // Update shows that the velocity step was skipped and not merely run with a zero result.
  b.m_velocity = {3, 4, 5};
  b.m_previousPosition = {7, 8, 9};
  s.Update(0.1f, {At(0, 0, 0), At(0, 5, 0)});
  EXPECT_EQ(b.m_pose.m_translation.y, 5.0f);
  omrtest::ExpectNear(b.m_velocity, {3, 4, 5}, 0.0f);
  omrtest::ExpectNear(b.m_previousPosition, {7, 8, 9}, 0.0f);
}

TEST(SkeletonTest, LonePhysicsBoneKeepsItsFirstPose) {
  // Bone 1 has physics, but neither its parent nor any child has: nothing ever turns it.
  CSkeleton s;
  const math::Quaternion turned = murlengine::QuaternionFromEuler(0, 0, 30);
  Make(s, {-1, 0, 1}, {0, 1, 0}, {At(0, 0, 0), At(1, 0, 0, turned), At(1, 0, 0)});
  ASSERT_TRUE(s.HasPhysics());
  std::vector<math::Matrix4> m;
  for (int frame = 0; frame < 10; ++frame) {
    // Every frame offers bone 1 the identity at the origin, unlike its first pose, so a single
    // copied frame would show up in the checks below.
    s.Update(0.05f, {At(0, 1, 0), At(0, 0, 0), At(2, 0, 0)});
    s.GetSkinMatrices(m);
  }
  const CBone& b = s.GetBones().GetBone(1);
  // The tolerance is zero: turning the rotation into angles and back, even with no net change,
  // could leave rounding that fails here after ten frames.
  omrtest::ExpectNear(b.m_pose.m_rotation, turned, 0.0f);
  omrtest::ExpectNear(b.m_pose.m_translation, {1, 0, 0}, 0.0f);
  // The others follow the motion.
  EXPECT_EQ(s.GetBones().GetBone(0).m_pose.m_translation.y, 1.0f);
  EXPECT_EQ(s.GetBones().GetBone(2).m_pose.m_translation.x, 2.0f);
}

TEST(SkeletonTest, OnlyNeighbouringShapesAreTested) {
  // Bone 1 sits at (2, 0, 0), bone 2 at the origin: spheres of radius 1 about them touch.
  const std::vector<CSQT> pose{At(0, 0, 0), At(2, 0, 0), At(0, 0, 0), At(50, 0, 0)};
  auto sphere = [](int32_t bone) {
    CBoneCollisionShape s;
    s.m_bone = bone;
    s.m_radius = 1.0f;
    return s;
  };
  struct Case {
    const char* name;
    std::vector<int32_t> shapeBones;
    bool flagged;
  } cases[] = {{"touching neighbours", {1, 2}, 1}, {"a far shape between", {1, 3, 2}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSkeleton s;
    // Bones 1, 2 and 3 all hang from bone 0, and only 1 and 2 have physics. Since bone 0 has none,
    // a hit can flag and damp them but has no ancestor to turn.
    Make(s, {-1, 0, 0, 0}, {0, 1, 1, 0}, pose);
    // The order of adding decides who is a neighbour. With {1, 3, 2} the pairs are 1-3 and 3-2,
    // both about 50 apart, so the touching pair 1-2 is never compared.
    for (int32_t bone : c.shapeBones) s.GetShapes().Add(sphere(bone));
    // The expected velocities follow from this: 2 units in 0.5 s is 4, and a hit scales it to 4 *
    // 0.25 = 1.
    s.GetBones().GetBone(1).m_collisionDamping = 0.25f;
    s.Update(0.5f, pose);
    // The centres are 2 apart and the radii add up to 2, so this pins the border case: spheres
    // that just touch count as a hit.
    EXPECT_EQ(s.GetBones().GetBone(1).m_collided, c.flagged);
    EXPECT_EQ(s.GetBones().GetBone(2).m_collided, c.flagged);
    // Nothing turned (the parent has no physics) and the push was zero: the velocity measured
    // from the origin to (2, 0, 0) in half a second, damped only after a hit.
    omrtest::ExpectNear(s.GetBones().GetBone(1).m_velocity, {c.flagged ? 1.0f : 4.0f, 0, 0}, 1e-5f);
    // Update ends with the current position stored, so the next frame measures its velocity from
    // here and not from the origin again.
    omrtest::ExpectNear(s.GetBones().GetBone(1).m_previousPosition, {2, 0, 0}, 1e-6f);
  }
}

TEST(SkeletonTest, ZeroLimitsMakeTheAncestorStraight) {
  CSkeleton s;
  const math::Quaternion turned = murlengine::QuaternionFromEuler(10, 20, 30);
  Make(s, {-1, 0, 1}, {0, 1, 1}, {At(0, 0, 0), At(0, 1, 0, turned), At(1, 0, 0)});
  CBone& a = s.GetBones().GetBone(1);
  // With both limits at zero each angle is clamped to 0, whatever the correction asks for, so the
  // starting turn of (10, 20, 30) must vanish in one update.
  a.m_lowerLimits = a.m_upperLimits = {0, 0, 0};
  s.Update(0.1f, {});
  const math::Quaternion q = a.m_pose.m_rotation;
  // q and -q are the same rotation, so w may come out as 1 or -1.
  EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-6f);
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z, 0.0f, 1e-10f);
  omrtest::ExpectNear(a.m_pose.m_translation, {0, 1, 0}, 0.0f);
}

TEST(SkeletonTest, FramesOfNoTimeLeaveNoNaN) {
  CSkeleton s;
  Make(s, {-1, 0, 1}, {0, 1, 1}, {At(0, 0, 0), At(0, 1, 0), At(1, 0, 0)});
  s.GetShapes().Add(CBoneCollisionShape{});
  s.GetShapes().Get(0).m_bone = 2;
  s.GetShapes().Get(0).m_radius = 1.0f;
  // The copy shares bone and radius with the first shape, so the two centres coincide: the
  // distance between them is 0 and gives no direction to push along, a second way to divide by
  // zero besides dt.
  s.GetShapes().Add(s.GetShapes().Get(0));
  std::vector<math::Matrix4> m;
  // The order covers no time before any velocity was measured, twice running, then between two
  // real frames, and a real frame straight after an empty one.
  for (float dt : {0.0f, 0.0f, 0.016f, 0.0f, 0.016f}) {
    SCOPED_TRACE(dt);
    s.Update(dt, {});
    s.GetSkinMatrices(m);
    for (int32_t i = 0; i < s.GetBoneCount(); ++i) {
      EXPECT_TRUE(Finite(s.GetBones().GetBone(i).m_velocity));
      EXPECT_TRUE(Finite(s.GetBones().GetBone(i).m_pose.m_rotation));
      EXPECT_TRUE(Finite(s.GetBonePosition(i)));
    }
  }
}

/* The correction written out from its rule: the rotation r that turns the bone's direction from
   the ancestor into the target's, both taken into the ancestor's frame, composed after the pose
   and clamped, five times over with the same r (nothing is composed in between). */
math::Quaternion ReferenceCorrection(const CSkeleton& s, int32_t bone, int32_t ancestor,
                                     const math::Vector3& target) {
  const CBone& a = s.GetBones().GetBone(ancestor);
  math::Matrix4 w;
  a.m_world.ToMatrix(w);
  const math::Vector3 pivot{w.m[3][0], w.m[3][1], w.m[3][2]};
  const math::Vector3 p = s.GetBonePosition(bone);
  const math::Vector3 v =
      murlengine::Vector3Normalize({p.x - pivot.x, p.y - pivot.y, p.z - pivot.z});
  const math::Vector3 u =
      murlengine::Vector3Normalize({target.x - pivot.x, target.y - pivot.y, target.z - pivot.z});
  const math::Matrix4 inverse = murlengine::MatrixInverse(w);
  const math::Vector3 v1 = murlengine::Vector3Normalize(omrtest::Transform(v, inverse));
  const math::Vector3 u1 = murlengine::Vector3Normalize(omrtest::Transform(u, inverse));
  // For unit vectors at angle t this is sqrt(2 + 2 cos t) = 2 cos(t/2). Dividing the cross product
  // by it leaves the axis times sin(t/2), and half of it is w. At 90 degrees the dot product is 0,
  // s2 is 1.414 and w is 0.707. Opposite directions would make it 0, so targets must stay clear of
  // that.
  const float s2 = std::sqrt((v1.x * u1.x + v1.y * u1.y + v1.z * u1.z + 1) * 2);
  const math::Quaternion r{(v1.y * u1.z - v1.z * u1.y) / s2, (v1.z * u1.x - v1.x * u1.z) / s2,
                           (v1.x * u1.y - v1.y * u1.x) / s2, s2 / 2};
  math::Quaternion q = a.m_pose.m_rotation;
  for (int pass = 0; pass < 5; ++pass) {
    // The clamped q of one pass is the input of the next, so r adds up: an axis inside its limits
    // keeps turning while a limited one is pulled back each time.
    const math::Vector3 e = murlengine::MatrixToEulerDegrees(murlengine::QuaternionMultiply(q, r));
    q = murlengine::QuaternionFromEuler(
        std::fmin(std::fmax(e.x, a.m_lowerLimits.x), a.m_upperLimits.x),
        std::fmin(std::fmax(e.y, a.m_lowerLimits.y), a.m_upperLimits.y),
        std::fmin(std::fmax(e.z, a.m_lowerLimits.z), a.m_upperLimits.z));
  }
  return q;
}

TEST(SkeletonTest, MoveBoneTurnsThePhysicsAncestorsOnly) {
  // root (no physics) -> A (physics) -> B (physics).
  CSkeleton s;
  const math::Quaternion turned = murlengine::QuaternionFromEuler(0, 0, 10);
  Make(s, {-1, 0, 1}, {0, 1, 1},
       {At(0, 2, 0, murlengine::QuaternionFromEuler(0, 15, 0)), At(0, 1, 0, turned), At(1, 0, 0)});
  s.StorePreviousPositions();
  CBone& a = s.GetBones().GetBone(1);
  // The x and z limits are set to cut into the free answer, -2.4 up to -1 and 3.5 up to 6, while y
  // has room to move. Without a binding limit the test would not tell clamping from none.
  a.m_lowerLimits = {-1.0f, -180.0f, 6.0f};  // the free answer would be (-2.4, -0.5, 3.5)
  const math::Vector3 start = s.GetBonePosition(2);
  const math::Vector3 displacement{-0.3f, 0.4f, 0.1f};
  const math::Vector3 target{start.x + displacement.x, start.y + displacement.y,
                             start.z + displacement.z};
  // This has to come before MoveBone, because it reads the pose and world transform of A that the
  // move starts from.
  const math::Quaternion expected = ReferenceCorrection(s, 2, 1, target);

  s.MoveBone(2, displacement);
  omrtest::ExpectNear(a.m_pose.m_rotation, expected, 1e-5f);
  const math::Vector3 e = murlengine::MatrixToEulerDegrees(a.m_pose.m_rotation);
  EXPECT_NEAR(e.x, -1.0f, 1e-3f);
  EXPECT_NEAR(e.z, 6.0f, 1e-3f);
  // The root lacks physics and bone 2 is the one being moved, so neither may turn; zero tolerance
  // shows they were not even rewritten with rounding.
  omrtest::ExpectNear(s.GetBones().GetBone(0).m_pose.m_rotation,
                      murlengine::QuaternionFromEuler(0, 15, 0), 0.0f);
  omrtest::ExpectNear(s.GetBones().GetBone(2).m_pose.m_rotation, kIdentity, 0.0f);

  // Within 0.00001 of the target nothing changes.
  const math::Quaternion before = a.m_pose.m_rotation;
  // The step is 0.000005, half the threshold, so the bone already counts as being at its target.
  s.MoveBone(2, {0.000005f, 0, 0});
  omrtest::ExpectNear(a.m_pose.m_rotation, before, 0.0f);
}

}  // namespace
