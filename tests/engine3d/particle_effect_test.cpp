// Tests of emitters (frame ranges, texture frames, copies) and of an effect's emitter list.
#include "engine3d/render/particles/particle_effect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine3d/loose_folder_manager.h"

namespace {

using murlengine::CEmitter;
using murlengine::CEmitterPosKey;
using murlengine::CParticleEffect;

// Checks the data side of particle effects without a renderer: the frames an emitter spans, the
// numbered texture names it finds in a folder, deep copies, and the list an effect keeps of its
// emitters. Emitters are filled through their public fields and through EditKeys and EditDetails,
// and read back through Keys and Details. The effect's frame range is built from those of its
// emitters, so the emitter rules tested first also carry the list test at the end.
CEmitterPosKey Key(int32_t frame) { return {frame, murlengine::kKeyLinear, {}}; }

// The range starts at the first key, or 0 without keys. With a count of 1 it ends at the later of
// the last key and first + childFrames: keys 10 and 20 with 30 give 40, keys 10 and 80 stay at 80.
// With 5 it ends at last key + childFrames, 50 + 30 = 80; with 0 childFrames is left out. Keys out
// of order, 50 then 10, give 50 to 50.
TEST(Emitter, FrameRangeByCount) {
  struct Case {
    std::vector<int32_t> keys;
    int32_t count, childFrames, first, last;
  };
  const Case cases[] = {
      {{10, 50}, 1, 30, 10, 50},
      {{10, 50}, 5, 30, 10, 80},
      {{10, 50}, 0, 30, 10, 50},
      {{10, 80}, 1, 30, 10, 80},
      {{10, 20}, 1, 30, 10, 40},
      {{}, 0, 30, 0, 0},
      {{}, 1, 30, 0, 30},
      {{}, 5, 30, 0, 30},
      {{50, 10}, -1, 0, 50, 50},
      // The sums wrap as 32-bit arithmetic does: 50 + 2^31 - 1.
      {{10, 50}, 5, INT32_MAX, 10, int32_t(50u + uint32_t(INT32_MAX))},
      {{INT32_MAX}, 1, 1, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    CEmitter e;
    for (int32_t frame : c.keys) e.EditKeys().m_positionKeys.push_back(Key(frame));
    e.m_count = c.count;
    e.m_childFrames = c.childFrames;
    // No case expects -1, so an output that was never written fails the check.
    int32_t first = -1, last = -1;
    e.GetFrameRange(first, last);
    // In the last case INT32_MAX + 1 wraps to the smallest int32, so the key itself stays the
    // later frame. In the case before it the wrapped sum is the end, which then lies below the
    // start.
    EXPECT_EQ(first, c.first) << c.count << " " << c.childFrames;
    EXPECT_EQ(last, c.last) << c.count << " " << c.childFrames;
  }
}

TEST(Emitter, TextureFramesStopAtTheFirstMissingNumber) {
  omrtest::LooseFolderManager folder;
  folder.Write("fx/fire_01.png", {1});
  folder.Write("fx/fire_02.tga", {1});
  folder.Write("fx/fire_04.bmp", {1});  // after the gap: never looked at
  folder.Write("fx/ice_01.bmp", {1});
  CEmitter e;
  e.SetTexture("fire", "fx", folder.Get());
  // Entry 0 is the given name itself, without checking for a file: no "fire" picture was written.
  // Numbered files are looked for from _01 on, with any of the three extensions.
  EXPECT_EQ(e.GetTextureName(0), "fire");
  EXPECT_EQ(e.GetTextureName(1), "fire_01");
  EXPECT_EQ(e.GetTextureName(2), "fire_02");
  for (int32_t i = 3; i < 32; ++i) EXPECT_EQ(e.GetTextureName(i), "") << i;
  // A second call clears the earlier numbered entries; a folder ending in "\" gets no second.
  e.SetTexture("smoke", "fx\\", folder.Get());
  EXPECT_EQ(e.GetTextureName(0), "smoke");
  EXPECT_EQ(e.GetTextureName(1), "");
  e.SetTexture("ice", "fx\\", folder.Get());
  EXPECT_EQ(e.GetTextureName(1), "ice_01");
  // A name from a file that climbs out of the 3-D folder finds nothing there.
  std::ofstream(folder.Root() / "secret_01.png") << "x";
  e.SetTexture("..\\..\\secret", "fx", folder.Get());
  EXPECT_EQ(e.GetTextureName(1), "");
  // The slots run from 0 to 31; an index outside them gives an empty name.
  EXPECT_EQ(e.GetTextureName(32), "");
  EXPECT_EQ(e.GetTextureName(-1), "");
}

TEST(Emitter, CopiesKeepEverythingAndShareNothing) {
  CEmitter a;
  a.m_name = "a";
  a.m_showPath = true;
  a.m_visible = false;
  // Two keys share frame 5, to show that a copy does not merge duplicates.
  a.EditKeys().m_positionKeys = {Key(5), Key(5), Key(9)};
  a.EditKeys().m_rotateKeys.push_back({3, 2, {1, 2, 3}});
  a.EditDetails().m_damageList = {7};
  // The last of the 32 slots, so a copy that stops early is noticed.
  a.m_textureFrames[31] = "last";
  CEmitter copy(a);
  CEmitter assigned;
  assigned.Assign(a);
  for (const CEmitter* e : {&copy, &assigned}) {
    EXPECT_EQ(e->m_name, "a");
    EXPECT_TRUE(e->m_showPath);
    EXPECT_FALSE(e->m_visible);
    ASSERT_EQ(e->Keys().m_positionKeys.size(), 3u);
    EXPECT_EQ(e->Keys().m_positionKeys[1].frame, 5);
    EXPECT_EQ(e->Keys().m_rotateKeys[0].value.z, 3.0f);
    EXPECT_EQ(e->Details().m_damageList, (std::vector<int32_t>{7}));
    EXPECT_EQ(e->GetTextureName(31), "last");
  }
  // Changes the original after copying; the copy has to keep the old key frame and speed.
  a.EditKeys().m_positionKeys[0].frame = 1;
  EXPECT_EQ(copy.Keys().m_positionKeys[0].frame, 5);
  a.EditDetails().m_speed.value = 4.0f;
  EXPECT_EQ(copy.Details().m_speed.value, 0.0f);

  // Assigned over lists and details of its own, and a default emitter over a full one.
  CEmitter full;
  full.EditKeys().m_alphaKeys.push_back({1, 1, murlengine::CFrameMulAlpha(0.5f)});
  full.EditDetails().m_targetName = "t";
  // Assign replaces and does not merge: the alpha key and target name that only the destination
  // had must be gone.
  full.Assign(copy);
  EXPECT_TRUE(full.Keys().m_alphaKeys.empty());
  EXPECT_EQ(full.Keys().m_positionKeys.size(), 3u);
  EXPECT_EQ(full.Details().m_targetName, "");
  EXPECT_EQ(full.Details().m_damageList, (std::vector<int32_t>{7}));
  full.Assign(CEmitter());
  EXPECT_TRUE(full.Keys().m_positionKeys.empty());
  // These are the values of a fresh emitter: two zero damage entries, and 1 for start size and
  // move curve.
  EXPECT_EQ(full.Details().m_damageList, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(full.Details().m_startSize.value, 1.0f);
  EXPECT_EQ(full.Details().m_moveCurve.value, 1.0f);
}

class EffectListTest : public ::testing::Test {
 protected:
  // Drops the reference that came with new below; each test gets its own effect.
  ~EffectListTest() override { m_effect->Release(); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < int32_t(m_effect->GetEmitterCount()); ++i)
      names.push_back(m_effect->GetEmitter(i)->m_name);
    return names;
  }
  CParticleEffect* m_effect = new CParticleEffect("fx", "");
};

TEST_F(EffectListTest, InsertFindGetAndErase) {
  int first = -1, last = -1;
  m_effect->GetFrameRange(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  // An index may run from 0 to the count. A refused insert leaves the revision as it was.
  EXPECT_FALSE(m_effect->InsertEmitter(1));
  EXPECT_FALSE(m_effect->InsertEmitter(-1));
  EXPECT_EQ(m_effect->GetRevision(), 0);
  ASSERT_TRUE(m_effect->InsertEmitter(0));
  ASSERT_TRUE(m_effect->InsertEmitter(1));  // at the count: appends
  // The name takes the count after the insert, not the position, so the third emitter is Object003
  // although it stands second.
  ASSERT_TRUE(m_effect->InsertEmitter(1));  // into two: numbered after the new count
  EXPECT_EQ(Names(), (std::vector<std::string>{"Object001", "Object003", "Object002"}));
  EXPECT_EQ(m_effect->GetRevision(), 3);
  EXPECT_EQ(m_effect->GetEmitter(-1), nullptr);
  EXPECT_EQ(m_effect->GetEmitter(3), nullptr);

  // Names need not be unique. FindEmitter returns the first match and compares whole names, so
  // "Object00" finds nothing.
  m_effect->GetEmitter(2)->m_name = "Object001";
  EXPECT_EQ(m_effect->FindEmitter("Object001"), 0);
  EXPECT_EQ(m_effect->FindEmitter("Object00"), -1);

  m_effect->GetEmitter(1)->EditKeys().m_positionKeys = {Key(20), Key(40)};
  m_effect->GetEmitter(2)->EditKeys().m_positionKeys = {Key(-5)};
  m_effect->GetEmitter(2)->m_showGizmo = true;
  // The union of the emitters' ranges: -5 comes from emitter 2 and 40 from emitter 1.
  m_effect->GetFrameRange(first, last);
  EXPECT_EQ(first, -5);
  EXPECT_EQ(last, 40);

  m_effect->EraseEmitter(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Object001", "Object001"}));
  // Both remaining names are alike, so the gizmo flag and the single key show that the old emitter
  // 2 moved down with its data.
  EXPECT_TRUE(m_effect->GetEmitter(1)->m_showGizmo);
  EXPECT_EQ(m_effect->GetEmitter(1)->Keys().m_positionKeys.size(), 1u);
}

}  // namespace
