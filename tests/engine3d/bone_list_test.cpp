// Bone lists: hierarchy order, parent loops, composed transforms and the physics steps.
#include "engine3d/model/bone_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

namespace {

using murlengine::CBone;
using murlengine::CBoneList;
using murlengine::CDualQuaternion;

std::vector<int32_t> OrderOf(const CBoneList& list) {
  std::vector<int32_t> order;
  for (const CBone* bone : list.GetOrder()) order.push_back(bone->m_index);
  return order;
}

// Every bone after its parent, each bone exactly once (and so after all of its ancestors).
void ExpectParentsFirst(const CBoneList& list) {
  const std::vector<int32_t> order = OrderOf(list);
  ASSERT_EQ(int32_t(order.size()), list.GetCount());
  std::vector<int32_t> position(order.size(), -1);
  for (size_t i = 0; i < order.size(); ++i) {
    ASSERT_EQ(position[size_t(order[i])], -1) << "bone " << order[i] << " twice";
    position[size_t(order[i])] = int32_t(i);
  }
  for (int32_t b = 0; b < list.GetCount(); ++b) {
    const int32_t k = list.GetBone(b).m_parent;
    if (k != -1)
      ASSERT_LT(position[size_t(k)], position[size_t(b)]) << "parent " << k << " of " << b;
  }
}

void ExpectIdentity(const CDualQuaternion& dq) {
  EXPECT_EQ(dq.m_real.x, 0.0f);
  EXPECT_EQ(dq.m_real.y, 0.0f);
  EXPECT_EQ(dq.m_real.z, 0.0f);
  EXPECT_EQ(dq.m_real.w, 1.0f);
  EXPECT_EQ(dq.m_dual.x, 0.0f);
  EXPECT_EQ(dq.m_dual.y, 0.0f);
  EXPECT_EQ(dq.m_dual.z, 0.0f);
  EXPECT_EQ(dq.m_dual.w, 0.0f);
}

/* ===== hierarchy ===== */

TEST(BoneList, CreateOrdersParentsFirstAndRefusesLoops) {
  const struct {
    const char* name;
    std::vector<int32_t> parents;
    bool created;
    std::vector<int32_t> order;
  } cases[] = {
      {"empty", {}, true, {}},
      {"one bone", {-1}, true, {0}},
      {"chain given child first", {1, 2, -1}, true, {2, 1, 0}},
      // Unrelated bones keep their index order: only a bone's ancestors move before it.
      {"two children of a later root", {2, 2, -1}, true, {2, 0, 1}},
      {"two chains given child first", {2, -1, 1, 4, -1}, true, {1, 2, 0, 4, 3}},
      {"already in order", {-1, 0, 0, 1}, true, {0, 1, 2, 3}},
      {"two roots keep their order", {-1, -1}, true, {0, 1}},
      {"two bones parent of each other", {1, 0}, false, {}},
      {"own parent", {0}, false, {}},
      {"loop hanging below a root", {-1, 2, 3, 1}, false, {}},
      // The skeleton refuses such an index before; here it must only not be followed.
      {"parent outside the list", {-1, 7, 1}, true, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBoneList list;
    ASSERT_TRUE(list.Create({1, -1}));  // a failed Create must not keep the old bones
    EXPECT_EQ(list.Create(c.parents), c.created);
    EXPECT_EQ(OrderOf(list), c.order);
    if (!c.created) {
      EXPECT_EQ(list.GetCount(), 0);
      continue;
    }
    ASSERT_EQ(list.GetCount(), int32_t(c.parents.size()));
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      EXPECT_EQ(list.GetBone(i).m_index, i);
      EXPECT_EQ(list.GetBone(i).m_parent, c.parents[size_t(i)]);
    }
  }
}

// Chains of 20,000 bones, each of which took an ancestor walk per pair of bones to order.
TEST(BoneList, CreateOrdersLongChainsAndFindsLongLoops) {
  constexpr int32_t kBones = 20000;
  std::vector<int32_t> chain(kBones), childFirst(kBones);
  for (int32_t i = 0; i < kBones; ++i) {
    chain[size_t(i)] = i - 1;
    childFirst[size_t(i)] = i + 1 < kBones ? i + 1 : -1;
  }
  CBoneList list;
  ASSERT_TRUE(list.Create(chain));
  std::vector<int32_t> inOrder(kBones);
  for (int32_t i = 0; i < kBones; ++i) inOrder[size_t(i)] = i;
  EXPECT_EQ(OrderOf(list), inOrder);  // parents first already: the index order stays

  ASSERT_TRUE(list.Create(childFirst));
  EXPECT_EQ(OrderOf(list), std::vector<int32_t>(inOrder.rbegin(), inOrder.rend()));

  std::vector<int32_t> loop = childFirst;
  loop.back() = 0;  // the root's parent is the first bone: one loop through every bone
  EXPECT_FALSE(list.Create(loop));
  EXPECT_EQ(list.GetCount(), 0);
  loop = chain;
  loop[kBones / 2] = kBones - 1;  // the lower half hangs below a loop
  EXPECT_FALSE(list.Create(loop));
}

TEST(BoneList, CreateOrdersShuffledForestsParentsFirst) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    // A forest over 60 bones whose indices are shuffled, so that children often come first.
    std::vector<int32_t> label(60);
    for (int32_t i = 0; i < 60; ++i) label[size_t(i)] = i;
    std::shuffle(label.begin(), label.end(), random);
    std::vector<int32_t> parents(60, -1);
    for (size_t i = 1; i < label.size(); ++i)
      if (random() % 8 != 0) parents[size_t(label[i])] = label[random() % i];
    CBoneList list;
    ASSERT_TRUE(list.Create(parents));
    ExpectParentsFirst(list);
  }
}

/* ===== transforms ===== */

TEST(BoneList, UpdateComposesPoseThenParentsAndAnswersIdentityOutOfRange) {
  CBoneList list;
  ASSERT_TRUE(list.Create({1, 2, -1}));  // child first: the order list must bring 2 forward
  const float half = std::sqrt(0.5f);
  for (int32_t i = 0; i < 3; ++i) list.GetBone(i).m_pose.m_translation = {1, 0, 0};
  list.GetBone(2).m_pose.m_rotation = {0, half, 0, half};  // the root turns 90 degrees about y

  CDualQuaternion dq;
  ExpectIdentity(list.GetDualQuaternion(dq, 0));  // nothing composed yet
  list.UpdateDualQuaternions();

  // A pose turns first and then moves. Bone 0's origin: (1, 0, 0) by its own pose, (2, 0, 0) by
  // bone 1's, then bone 2 turns it to (0, 0, -2) and moves it to (1, 0, -2).
  const math::Vector3 expected[] = {{1, 0, -2}, {1, 0, -1}, {1, 0, 0}};
  for (int32_t i = 0; i < 3; ++i) {
    math::Matrix4 m;
    list.GetDualQuaternion(dq, i).ToMatrix(m);
    EXPECT_NEAR(m.m[3][0], expected[i].x, 1e-6f) << "bone " << i;
    EXPECT_NEAR(m.m[3][1], expected[i].y, 1e-6f) << "bone " << i;
    EXPECT_NEAR(m.m[3][2], expected[i].z, 1e-6f) << "bone " << i;
  }
  for (int32_t index : {-1, 3, 1000}) {
    SCOPED_TRACE(index);
    ExpectIdentity(list.GetDualQuaternion(dq, index));
  }
}

/* ===== physics steps ===== */

TEST(BoneList, PhysicsStepsApplyGravityDragAndMass) {
  const struct {
    const char* name;
    float mass, drag;
    math::Vector3 velocity, expected;
  } cases[] = {
      {"defaults at rest", 1.0f, 0.5f, {0, 0, 0}, {0, -0.98f, 0}},
      // force (0, -19.6, 0) - 0.5 · (2, 4, 0), divided by 2, times 0.1, added to the velocity
      {"mass 2 with drag", 2.0f, 0.5f, {2, 4, 0}, {1.95f, 2.92f, 0}},
      {"mass 0 never accelerates", 0.0f, 0.5f, {1, 2, 3}, {1, 2, 3}},
  };
  CBoneList list;
  ASSERT_TRUE(list.Create(std::vector<int32_t>(std::size(cases), -1)));
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    CBone& bone = list.GetBone(i);
    bone.m_mass = cases[i].mass;
    bone.m_drag = cases[i].drag;
    bone.m_velocity = cases[i].velocity;
    bone.m_force = {100, 100, 100};  // cleared by the first step
  }
  list.ClearForces();
  list.AddGravity();
  list.AddDrag();
  list.ComputeAccelerations();
  list.IntegrateVelocities(0.1f);
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const math::Vector3& v = list.GetBone(i).m_velocity;
    EXPECT_NEAR(v.x, cases[i].expected.x, 1e-6f);
    EXPECT_NEAR(v.y, cases[i].expected.y, 1e-6f);
    EXPECT_NEAR(v.z, cases[i].expected.z, 1e-6f);
  }

  // Mass 0 keeps the acceleration at zero whatever force has gathered.
  CBone& massless = list.GetBone(2);
  massless.m_force = {1e30f, -5, 7};
  list.ComputeAccelerations();
  EXPECT_EQ(massless.m_acceleration.x, 0.0f);
  EXPECT_EQ(massless.m_acceleration.y, 0.0f);
  EXPECT_EQ(massless.m_acceleration.z, 0.0f);
}

}  // namespace
