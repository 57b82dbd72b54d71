// Key-list edits: where an inserted key goes and which value it takes, removal of the first key of
// a frame, stable moves, and every property code with what it counts and answers.
#include "engine3d/render/particles/key_editing.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace murlengine;

struct AlphaKey {
  int32_t frame, mode;
  float alpha;
};

std::vector<CFrameMulAlphaKey> Alphas(const std::vector<AlphaKey>& keys) {
  std::vector<CFrameMulAlphaKey> out;
  for (const AlphaKey& k : keys) out.emplace_back(k.frame, k.mode, CFrameMulAlpha(k.alpha));
  return out;
}

void ExpectAlphas(const std::vector<CFrameMulAlphaKey>& keys, const std::vector<AlphaKey>& want) {
  ASSERT_EQ(keys.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(keys[i].frame, want[i].frame) << "key " << i;
    EXPECT_EQ(keys[i].mode, want[i].mode) << "key " << i;
    EXPECT_FLOAT_EQ(keys[i].value.alpha, want[i].alpha) << "key " << i;
    EXPECT_EQ(keys[i].mark, -1) << "key " << i;
  }
}

TEST(KeyEditingTest, InsertPlacesTheKeyAndChoosesItsValue) {
  const struct {
    std::vector<AlphaKey> keys;
    int32_t frame;
    std::vector<AlphaKey> want;
  } cases[] = {
      // Between two keys: the blend at the frame, with the earlier key's mode.
      {{{10, 1, 0.0f}, {20, 1, 1.0f}}, 15, {{10, 1, 0.0f}, {15, 1, 0.5f}, {20, 1, 1.0f}}},
      // The blend is linear even when the earlier key holds.
      {{{10, 0, 0.0f}, {20, 1, 1.0f}}, 12, {{10, 0, 0.0f}, {12, 0, 0.2f}, {20, 1, 1.0f}}},
      // After the last key: a copy of it.
      {{{10, 1, 0.0f}, {20, 2, 0.75f}}, 30, {{10, 1, 0.0f}, {20, 2, 0.75f}, {30, 2, 0.75f}}},
      // Before the first key: the default, not the first key's value.
      {{{10, 0, 0.0f}, {20, 1, 1.0f}}, 5, {{5, 1, 1.0f}, {10, 0, 0.0f}, {20, 1, 1.0f}}},
      // At a frame already held: one more key after the last key of that frame.
      {{{10, 1, 0.0f}, {20, 1, 1.0f}}, 10, {{10, 1, 0.0f}, {10, 1, 0.0f}, {20, 1, 1.0f}}},
      {{{10, 1, 0.0f}, {10, 0, 0.5f}, {20, 1, 1.0f}},
       10,
       {{10, 1, 0.0f}, {10, 0, 0.5f}, {10, 0, 0.5f}, {20, 1, 1.0f}}},
      // At the last key's frame: a copy after it.
      {{{10, 1, 0.0f}, {20, 1, 1.0f}}, 20, {{10, 1, 0.0f}, {20, 1, 1.0f}, {20, 1, 1.0f}}},
      {{}, 7, {{7, 1, 1.0f}}},
      // Frames at the ends of int32 blend without overflow.
      {{{INT32_MIN, 1, 0.0f}, {INT32_MAX, 1, 1.0f}},
       0,
       {{INT32_MIN, 1, 0.0f}, {0, 1, 0.5f}, {INT32_MAX, 1, 1.0f}}},
  };
  for (const auto& c : cases) {
    std::vector<CFrameMulAlphaKey> keys = Alphas(c.keys);
    InsertAlphaKey(keys, c.frame);
    SCOPED_TRACE(testing::Message() << "insert at " << c.frame);
    ExpectAlphas(keys, c.want);
  }
}

TEST(KeyEditingTest, AKeyInsertedBetweenTwoChangesNoLookup) {
  const std::vector<CFrameMulAlphaKey> before = Alphas({{10, 1, 0.0f}, {20, 1, 1.0f}});
  std::vector<CFrameMulAlphaKey> after = before;
  InsertAlphaKey(after, 15);
  for (float t = 0.0f; t <= 30.0f; t += 0.25f)
    EXPECT_NEAR(EvaluateKeys(after, t).alpha, EvaluateKeys(before, t).alpha, 1e-6f) << t;
}

TEST(KeyEditingTest, InsertBlendsEveryComponentAndRotationAngles) {
  std::vector<CEmitterPosKey> positions{{0, 1, {0, 0, 0, 0, 0}}, {10, 1, {10, 20, 30, 4, 8}}};
  InsertPositionKey(positions, 5);
  ASSERT_EQ(positions.size(), 3u);
  const CEmitterPos& p = positions[1].value;
  EXPECT_EQ(positions[1].frame, 5);
  EXPECT_FLOAT_EQ(p.x, 5.0f);
  EXPECT_FLOAT_EQ(p.y, 10.0f);
  EXPECT_FLOAT_EQ(p.z, 15.0f);
  EXPECT_FLOAT_EQ(p.auxA, 2.0f);
  EXPECT_FLOAT_EQ(p.auxB, 4.0f);

  // Angles blend as numbers, even past a half turn and for a spherical segment.
  std::vector<CEmitterRotateKey> rotations{{0, 2, {0, 0, 0}}, {10, 1, {90, 270, -40}}};
  InsertRotateKey(rotations, 5);
  ASSERT_EQ(rotations.size(), 3u);
  EXPECT_EQ(rotations[1].mode, 2);
  EXPECT_FLOAT_EQ(rotations[1].value.x, 45.0f);
  EXPECT_FLOAT_EQ(rotations[1].value.y, 135.0f);
  EXPECT_FLOAT_EQ(rotations[1].value.z, -20.0f);
}

TEST(KeyEditingTest, EmptyListsTakeTheirDefaults) {
  CEmitter e;
  InsertPositionKey(e.EditKeys().m_positionKeys, 3);
  InsertSizeKey(e.EditKeys().m_sizeXKeys, 3);
  InsertRotateKey(e.EditKeys().m_rotateKeys, 3);
  InsertMulColorKey(e.EditKeys().m_mulColorKeys, 3);
  InsertAddColorKey(e.EditKeys().m_addColorKeys, 3);
  ASSERT_EQ(e.Keys().m_positionKeys.size(), 1u);
  const CEmitterPos& p = e.Keys().m_positionKeys[0].value;
  EXPECT_EQ(std::vector<float>({p.x, p.y, p.z, p.auxA, p.auxB}), std::vector<float>(5, 0.0f));
  EXPECT_EQ(e.Keys().m_positionKeys[0].mode, 1);
  EXPECT_EQ(e.Keys().m_positionKeys[0].mark, -1);
  ASSERT_EQ(e.Keys().m_sizeXKeys.size(), 1u);
  EXPECT_EQ(e.Keys().m_sizeXKeys[0].value.value, 1.0f);
  ASSERT_EQ(e.Keys().m_rotateKeys.size(), 1u);
  const CEmitterRotate& r = e.Keys().m_rotateKeys[0].value;
  EXPECT_EQ(std::vector<float>({r.x, r.y, r.z}), std::vector<float>(3, 0.0f));
  ASSERT_EQ(e.Keys().m_mulColorKeys.size(), 1u);
  const CFrameMulColor& m = e.Keys().m_mulColorKeys[0].value;
  EXPECT_EQ(std::vector<float>({m.r, m.g, m.b, m.a}), std::vector<float>(4, 1.0f));
  ASSERT_EQ(e.Keys().m_addColorKeys.size(), 1u);
  const CFrameAddColor& a = e.Keys().m_addColorKeys[0].value;
  EXPECT_EQ(std::vector<float>({a.r, a.g, a.b, a.a}), std::vector<float>(4, 0.0f));
  EXPECT_EQ(e.Keys().m_addColorKeys[0].frame, 3);
  EXPECT_EQ(e.Keys().m_addColorKeys[0].mode, 1);
}

TEST(KeyEditingTest, RemoveTakesTheFirstKeyOfTheFrame) {
  std::vector<CFrameMulAlphaKey> keys = Alphas({{10, 1, 0.0f}, {20, 1, 1.0f}});
  keys[0].mark = 7;
  InsertAlphaKey(keys, 10);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_FALSE(RemoveAlphaKey(keys, 12));
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_TRUE(RemoveAlphaKey(keys, 10));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].frame, 10);
  EXPECT_EQ(keys[0].mark, -1);  // the inserted one stays
  EXPECT_EQ(keys[1].frame, 20);
}

TEST(KeyEditingTest, SetFrameSortsStablyAndRefusesIndicesOutside) {
  // Values tell the keys apart after the sort.
  const std::vector<AlphaKey> keys{{10, 1, 0.1f}, {20, 1, 0.2f}, {30, 1, 0.3f}};
  const struct {
    int32_t index, frame;
    bool ok;
    std::vector<AlphaKey> want;
  } cases[] = {
      {0, 25, true, {{20, 1, 0.2f}, {25, 1, 0.1f}, {30, 1, 0.3f}}},
      {3, 25, false, keys},
      {-1, 25, false, keys},
      // Moved onto another key's frame: the two keep the order they had.
      {2, 20, true, {{10, 1, 0.1f}, {20, 1, 0.2f}, {20, 1, 0.3f}}},
      {0, 20, true, {{20, 1, 0.1f}, {20, 1, 0.2f}, {30, 1, 0.3f}}},
  };
  for (const auto& c : cases) {
    std::vector<CFrameMulAlphaKey> list = Alphas(keys);
    SCOPED_TRACE(testing::Message() << "key " << c.index << " to " << c.frame);
    EXPECT_EQ(SetAlphaKeyFrame(list, c.index, c.frame), c.ok);
    ExpectAlphas(list, c.want);
  }
}

/* ===== property codes ===== */

template <class Key>
std::vector<std::pair<int32_t, int32_t>> FramesAndModes(const std::vector<Key>& keys) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const Key& key : keys) out.emplace_back(key.frame, key.mode);
  return out;
}

void ExpectResult(const KeyPropertyResult& r, bool handled, bool counted, bool result) {
  EXPECT_EQ(r.handled, handled);
  EXPECT_EQ(r.counted, counted);
  EXPECT_EQ(r.result, result);
}

TEST(KeyEditingTest, EveryListCodeEditsItsOwnListAndCounts) {
  using List = std::function<std::vector<std::pair<int32_t, int32_t>>(const CEmitter&)>;
  const struct {
    const char* name;
    int32_t setFrame, setMode, insert, remove;
    List list;
  } lists[] = {
      {"position", 49, 50, 56, 57,
       [](const CEmitter& e) { return FramesAndModes(e.Keys().m_positionKeys); }},
      {"size", 60, 61, 63, 64,
       [](const CEmitter& e) { return FramesAndModes(e.Keys().m_sizeKeys); }},
      {"size x", 66, 67, 69, 70,
       [](const CEmitter& e) { return FramesAndModes(e.Keys().m_sizeXKeys); }},
      {"size y", 72, 73, 75, 76,
       [](const CEmitter& e) { return FramesAndModes(e.Keys().m_sizeYKeys); }},
      {"rotation", 78, 79, 83, 84,
       [](const CEmitter& e) { return FramesAndModes(e.Keys().m_rotateKeys); }},
      {"alpha", 86, 87, 89, 90,
       [](const CEmitter& e) { return FramesAndModes(e.Keys().m_alphaKeys); }},
      {"multiply", 92, 93, 97, 98,
       [](const CEmitter& e) { return FramesAndModes(e.Keys().m_mulColorKeys); }},
      {"add", 100, 101, 105, 106,
       [](const CEmitter& e) { return FramesAndModes(e.Keys().m_addColorKeys); }},
  };
  using Keys = std::vector<std::pair<int32_t, int32_t>>;
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    CEmitter e;
    for (int32_t frame : {10, 20, 30})
      ExpectResult(SetEmitterKeyProperty(e, l.insert, 99, frame), true, true, true);
    EXPECT_EQ(l.list(e), (Keys{{10, 1}, {20, 1}, {30, 1}}));
    // The index is the caller's: outside the list a move counts and fails.
    ExpectResult(SetEmitterKeyProperty(e, l.setFrame, 9, 5), true, true, false);
    ExpectResult(SetEmitterKeyProperty(e, l.setFrame, 0, 25), true, true, true);
    EXPECT_EQ(l.list(e), (Keys{{20, 1}, {25, 1}, {30, 1}}));
    // A mode outside 0 to 2 is stored as given; outside the list nothing changes, yet it counts.
    ExpectResult(SetEmitterKeyProperty(e, l.setMode, 1, 5), true, true, true);
    ExpectResult(SetEmitterKeyProperty(e, l.setMode, 3, 0), true, true, true);
    EXPECT_EQ(l.list(e), (Keys{{20, 1}, {25, 5}, {30, 1}}));
    // Removing a frame without a key still counts and succeeds.
    ExpectResult(SetEmitterKeyProperty(e, l.remove, 0, 99), true, true, true);
    ExpectResult(SetEmitterKeyProperty(e, l.remove, 0, 25), true, true, true);
    EXPECT_EQ(l.list(e), (Keys{{20, 1}, {30, 1}}));
  }
}

TEST(KeyEditingTest, MarksAreNotCountedAndOtherCodesAreNotHandled) {
  CEmitter e;
  InsertPositionKey(e.EditKeys().m_positionKeys, 0);
  InsertPositionKey(e.EditKeys().m_positionKeys, 10);
  ExpectResult(SetEmitterKeyProperty(e, 58, 1, 4), true, false, true);
  EXPECT_EQ(e.Keys().m_positionKeys[1].mark, 4);
  EXPECT_EQ(e.Keys().m_positionKeys[0].mark, -1);
  ExpectResult(SetEmitterKeyProperty(e, 58, 2, 4), true, false, false);
  // Counts, values and codes beyond the lists belong to other setters.
  for (int32_t code : {0, 48, 51, 55, 59, 62, 65, 77, 80, 91, 96, 99, 102, 107, -49})
    ExpectResult(SetEmitterKeyProperty(e, code, 0, 10), false, false, false);
  EXPECT_EQ(e.Keys().m_positionKeys.size(), 2u);
}

}  // namespace
