// MurlEngine 317-335 called through the table on a real effect read from a ".3de" text of two
// emitters and on a real model: which function serves which key, the change count, key-list
// edits, loop frames, emitters inserted, copied and erased, the handle pick and the model-object
// properties.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/model/motion.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_mesh.h"
#include "engine3d/render/particles/particle_effect.h"
#include "iface/library_slots.h"
#include "platform/string_wrapper.h"
#include "support/engine3d/effect_text.h"
#include "support/engine3d/murl_call_fixture.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/worker_gate.h"

namespace {

using murlengine::CEmitter;
using murlengine::CParticleEffect;

TEST(MurlEmitterTableTest, RowsHaveTheTablesTypes) {
  // In each string the part before the colon is the return type and each letter after it is one
  // argument. A capital letter stands where the calls below pass a pointer to be filled: 319 is
  // "b:iiiiiI", which is key, plug, instance, emitter, index and then the int cell.
  const std::map<int32_t, std::string> signatures = {
      {317, "b:iiiI"},   {318, "b:iiii"},         {319, "b:iiiiiI"},  {320, "b:iiiiii"},
      {321, "b:iiiiiF"}, {322, "b:iiiiif"},       {323, "b:iiiiis"},  {324, "b:iiiiis"},
      {325, "b:iiiiiF"}, {326, "b:iiiiif"},       {327, "b:iii"},     {328, "b:iiii"},
      {329, "b:iii"},    {330, "b:iiiffffffFFF"}, {331, "b:iiiiIII"}, {332, "b:iiiiI"},
      {333, "b:iiiii"},  {334, "b:iiiiF"},        {335, "b:iiiif"},
  };
  for (const auto& [n, s] : signatures) {
    SCOPED_TRACE(n);
    const hll::Function* entry = murlengine::MurlEngineLibrary().At(n);
    // Fatal, because the next check dereferences the row.
    ASSERT_NE(entry, nullptr);
    omrtest::ExpectMurlRowTypes(*entry, s);
  }
}

// One material and one object with three vertices and one face. Object index 0 is therefore the
// only valid one, and the property test uses 1 and -1 as indexes outside the model.
std::vector<uint8_t> ModelBytes() {
  omrtest::PolSpec spec;
  omrtest::PolMaterial material;
  material.name = "mat";
  spec.materials = {material};
  omrtest::PolObject o;
  o.name = "body";
  o.vertices = {omrtest::PolVertex{{0, 0, 0}, {}, {}}, omrtest::PolVertex{{1, 0, 0}, {}, {}},
                omrtest::PolVertex{{0, 0, 1}, {}, {}}};
  o.coords1 = {{0, 0}};
  o.colours = {0xFFFFFFFFu};
  o.alphas = {0xFF};
  o.cornerBytes = {0};
  o.faces = {omrtest::PolFace{}};
  spec.objects = {o};
  return omrtest::MakePol(spec);
}

// "fx": emitter 0 with three position keys (frames 0, 10, 20) and every setting, emitter 1 with
// one position key at the origin at frame 0. "none": loop frames and no emitter.
class MurlEmitterCallTest : public omrtest::MurlCallTest {
 protected:
  void WriteFiles() override {
    using omrtest::PositionItem;
    // Object002 sets only its count and one position key, so the reads of emitter 1 can check what
    // an emitter answers for settings its text leaves out.
    WriteLoose(murlengine::CResourceManager::MakeEffectPath("fx"),
               omrtest::EffectText()
                   .Object("Object001", omrtest::FullObjectEntries())
                   .Object("Object002", {"個数 = 3", "位置 = " + PositionItem(0, 0, 0, 0)})
                   .Vector());
    WriteLoose(murlengine::CResourceManager::MakeEffectPath("none"),
               omrtest::EffectText().LoopStart(2).LoopEnd(8).Vector());
    WriteLoose(murlengine::CResourceManager::MakePolyPath("box"), ModelBytes());
  }
  void SetUp() override {
    // The maker is global state. It is replaced before the base SetUp so that every effect the
    // tests make is a real CParticleEffect, and TearDown has to put the defaults back or later
    // tests would inherit it.
    murlengine::GetObjectMakers().m_particleEffect = [](const std::string& name,
                                                        const std::string& path) {
      return new CParticleEffect(name, path);
    };
    MurlCallTest::SetUp();
    m_setup.motions["walk"] = {true, true, 2};
    m_fx = Make(8, "fx");
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference the
    // effect and index emitter 0's three keys without checking again.
    ASSERT_NE(Effect(), nullptr);
    ASSERT_EQ(Effect()->GetEmitterCount(), 2u);
    ASSERT_EQ(Emitter(0).Keys().m_positionKeys.size(), 3u);
  }
  // The defaults return only after the base has torn down, so the replaced maker stays in force
  // for the fixture's whole life.
  void TearDown() override {
    MurlCallTest::TearDown();
    murlengine::GetObjectMakers().SetDefaults();
  }
  // Hides the base Make to add a wait for the worker. Loading work queued by the call has ended
  // when the number is returned, so callers can look at the effect or model at once.
  int32_t Make(int32_t type, const char* name = nullptr) {
    const int32_t n = MurlCallTest::Make(type, name);
    murlengine::GetApp()->Worker().WaitIdle();
    return n;
  }
  CParticleEffect* Effect() { return Instance(m_fx).GetParticleEffect(); }
  // Looks the emitter up afresh on each call, so after an insert or erase the same number can name
  // another emitter. The result is dereferenced unchecked: n has to be inside the list.
  CEmitter& Emitter(int32_t n) { return *Effect()->GetEmitter(n); }
  int32_t Revision() { return Effect()->GetRevision(); }

  // A key function (key, plug, inst, emitter, index, value) on the effect instance.
  intptr_t Key(int32_t number, int32_t key, int32_t emitter, int32_t index, intptr_t value) {
    return Call(number, {I(key), I(0), I(m_fx), I(emitter), I(index), value});
  }
  int32_t GetInt(int32_t key, int32_t emitter = 0, int32_t index = 0) {
    // The start value is one the tests never expect. The check below is not fatal, so after a
    // refused read the caller's comparison fails too instead of passing on a stale number.
    int32_t v = -777;
    EXPECT_EQ(Key(319, key, emitter, index, Ptr(&v)), 1) << key;
    return v;
  }
  float GetFloat(int32_t key, int32_t emitter = 0, int32_t index = 0) {
    float v = -777;
    EXPECT_EQ(Key(321, key, emitter, index, Ptr(&v)), 1) << key;
    return v;
  }

  int32_t m_fx = -1;
};

// Each function serves only its own kinds of key; a key it does not serve, an emitter or a key
// index outside its list, or an instance without an effect gives false and writes nothing.
TEST_F(MurlEmitterCallTest, KeysAreServedOnlyByTheirFunctionsAndInsideTheirLists) {
  struct Case {
    int32_t number, key, emitter, index;
    bool served;
  };
  // Emitter 0 has three position keys and the effect two emitters, so index 2 and emitter 1 are
  // the last valid ones, while index 3 and emitter 2 are the first refused. Key 48 is the list's
  // count and accepts even index 99. Keys 56 and 58 are refused here although 320 accepts them:
  // they can be set but not read.
  const Case cases[] = {
      {319, 4, 0, 0, true},   {319, 5, 0, 0, false},  {319, 10, 0, 0, false},
      {319, 7, 0, 0, true},   {319, 33, 0, 0, true},  {319, 58, 0, 0, false},
      {319, 48, 0, 99, true}, {319, 49, 0, 2, true},  {319, 49, 0, 3, false},
      {319, 51, 0, 0, false}, {319, 56, 0, 0, false}, {319, 112, 0, 0, false},
      {319, 3, 0, 0, false},  {319, 4, 2, 0, false},  {319, 4, -1, 0, false},
      {321, 10, 0, 0, true},  {321, 13, 0, 0, true},  {321, 4, 0, 0, false},
      {321, 51, 0, 2, true},  {321, 51, 0, 3, false}, {321, 51, 0, -1, false},
      {321, 55, 0, 0, true},  {321, 56, 0, 0, false}, {321, 62, 0, 1, true},
      {321, 104, 0, 0, true}, {321, 96, 0, 1, false}, {325, 13, 0, 0, true},
      {325, 10, 0, 0, false}, {325, 43, 0, 0, true},  {325, 44, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " key " << c.key << " emitter " << c.emitter
                                    << " index " << c.index);
    // One four-byte cell serves the int and the float functions alike. Comparing it as an int
    // after a refusal catches a write of either type.
    int32_t cell[1] = {-777};
    EXPECT_EQ(Key(c.number, c.key, c.emitter, c.index, Ptr(cell)), c.served ? 1 : 0);
    if (!c.served) {
      EXPECT_EQ(cell[0], -777);
    }
  }
  // The setters refuse what the getters refuse, and the count stays.
  const int32_t before = Revision();
  EXPECT_EQ(Key(326, 10, 0, 0, F(1)), 0);
  EXPECT_EQ(Key(322, 51, 0, 3, F(1)), 0);  // index = the position-key count
  EXPECT_EQ(Key(320, 10, 0, 0, I(1)), 0);
  EXPECT_EQ(Key(320, 48, 0, 0, I(1)), 0);  // the count is read only
  // Key 7 can be read but not set: it answers the first frame of the emitter's frame range, which
  // is not a stored setting.
  EXPECT_EQ(Key(320, 7, 0, 0, I(1)), 0);
  EXPECT_EQ(Key(320, 4, 2, 0, I(1)), 0);
  common::CStringWrapper text("x");
  EXPECT_EQ(Key(324, 10, 0, 0, S(text)), 0);
  EXPECT_EQ(Revision(), before);
  // Another instance's missing effect.
  const int32_t plain = Make(1);
  int32_t v = -777;
  EXPECT_EQ(Call(319, {I(4), I(0), I(plain), I(0), I(0), Ptr(&v)}), 0);
  EXPECT_EQ(Call(317, {I(1), I(0), I(plain), Ptr(&v)}), 0);
  EXPECT_EQ(v, -777);
}

// Checks one value or more of each kind against the effect text, then repeats some reads on the
// sparse emitter 1 to see the defaults.
TEST_F(MurlEmitterCallTest, ReadsGiveTheFilesValues) {
  EXPECT_EQ(GetInt(4), 1);  // polygon objects
  EXPECT_EQ(GetInt(11), 12);
  EXPECT_EQ(GetInt(12), 40);
  EXPECT_EQ(GetInt(108), 1234);
  EXPECT_EQ(GetInt(33), 1);
  EXPECT_EQ(GetInt(107), 0);
  EXPECT_EQ(GetInt(48, 0, 7), 3);  // the count ignores the index
  EXPECT_EQ(GetInt(49, 0, 2), 20);
  int32_t first = 0, last = 0;
  // Keys 7 and 8 are compared with the emitter's own range calculation, not with fixed numbers, so
  // they follow it if the text's keys change.
  Emitter(0).GetFrameRange(first, last);
  EXPECT_EQ(GetInt(7), first);
  EXPECT_EQ(GetInt(8), last);
  EXPECT_EQ(GetFloat(10), 2.5f);
  EXPECT_EQ(GetFloat(24), 1.0f);  // direction y
  EXPECT_EQ(GetFloat(13), 2.0f);  // start size value
  EXPECT_EQ(GetFloat(51, 0, 2), 7.0f);
  EXPECT_EQ(GetFloat(54, 0, 2), 0.5f);
  EXPECT_EQ(GetFloat(55, 0, 2), -0.5f);
  EXPECT_EQ(GetFloat(82), 180.0f);  // rotation z
  EXPECT_EQ(GetFloat(95), 0.5f);    // multiply green
  EXPECT_EQ(GetFloat(104), 0.3f);   // add blue
  float range = 0;
  // A setting with a spread uses one key number for both halves: 321 reads key 13 as the value 2.0
  // and 325 reads the same key as the range 0.5.
  EXPECT_EQ(Key(325, 13, 0, 9, Ptr(&range)), 1);  // the fifth argument is not read
  EXPECT_EQ(range, 0.5f);
  const std::map<int32_t, std::string> strings = {
      {5, "Object001"}, {45, "spark"}, {46, "Model\\Rock"}, {47, "Hero"}};
  for (const auto& [key, expected] : strings) {
    common::CStringWrapper out("");
    EXPECT_EQ(Key(323, key, 0, 0, S(out)), 1) << key;
    EXPECT_EQ(std::string(out.Get()), expected) << key;
  }
  // Emitter 1 sets none of these: it answers the defaults.
  const std::map<int32_t, float> defaults = {{13, 1.0f}, {32, 1.0f}, {29, 0.0f}, {42, 0.0f}};
  for (const auto& [key, expected] : defaults) EXPECT_EQ(GetFloat(key, 1), expected) << key;
  // The variable still holds 0.5 from emitter 0, so reading 0 here proves that the default was
  // really written.
  EXPECT_EQ(Key(325, 32, 1, 0, Ptr(&range)), 1);
  EXPECT_EQ(range, 0.0f);
  EXPECT_EQ(GetInt(59, 1), 0);  // no size keys
  for (int32_t key : {46, 47}) {
    // Starts non-empty so that an empty answer can only come from the call having overwritten it.
    common::CStringWrapper out("x");
    EXPECT_EQ(Key(323, key, 1, 0, S(out)), 1) << key;
    EXPECT_EQ(std::string(out.Get()), "") << key;
  }
}

// Every stored value reads back; each set raises the change count by one, except the view
// switches and the position mark.
TEST_F(MurlEmitterCallTest, SetsStoreAndCountExceptTheViewSwitches) {
  struct Case {
    int32_t number, key;
    intptr_t value;
    // The amount the change count must rise by, 0 or 1, added directly to the count taken before
    // the call.
    int32_t counted;
  };
  const Case cases[] = {
      {320, 4, I(3), 1},   {320, 11, I(2147483647), 1}, {320, 33, I(7), 1},
      {320, 109, I(0), 0}, {320, 110, I(1), 0},         {320, 111, I(1), 0},
      {320, 58, I(5), 0},  {322, 10, F(-1.5f), 1},      {322, 13, F(4), 1},
      {322, 52, F(9), 1},  {326, 29, F(0.75f), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " key " << c.key);
    const int32_t before = Revision();
    // Index 1 is passed for every case, but only the key-list entries use it: keys 58 and 52
    // change the second position key, and the others change the emitter itself.
    EXPECT_EQ(Key(c.number, c.key, 0, 1, c.value), 1);
    EXPECT_EQ(Revision(), before + c.counted);
  }
  CEmitter& e = Emitter(0);
  EXPECT_EQ(e.m_kind, 3);
  EXPECT_EQ(e.m_count, 2147483647);  // stored as given: the view bounds what it makes
  EXPECT_TRUE(e.m_freeFall);
  EXPECT_FALSE(e.m_visible);
  EXPECT_TRUE(e.m_showGizmo);
  EXPECT_TRUE(e.m_showPath);
  EXPECT_EQ(e.Keys().m_positionKeys[1].mark, 5);
  EXPECT_EQ(e.m_spawnDistance, -1.5f);
  EXPECT_EQ(e.Details().m_startSize.value, 4.0f);
  // Setting the value through 322 leaves the range from the file as it was. Likewise the 326 case
  // changed only the range of the speed.
  EXPECT_EQ(e.Details().m_startSize.range, 0.5f);
  EXPECT_EQ(e.Keys().m_positionKeys[1].value.y, 9.0f);
  EXPECT_EQ(e.Details().m_speed.range, 0.75f);
  EXPECT_EQ(GetInt(33), 1);  // a bool reads as 1

  common::CStringWrapper name("Flame"), target("Boss");
  // Taken again because the table above has already moved the count. Each of the three string sets
  // must add one.
  int32_t before = Revision();
  EXPECT_EQ(Key(324, 5, 0, 0, S(name)), 1);
  EXPECT_EQ(Key(324, 47, 0, 0, S(target)), 1);
  EXPECT_EQ(Key(324, 45, 0, 0, S(name)), 1);
  EXPECT_EQ(Revision(), before + 3);
  EXPECT_EQ(e.m_name, "Flame");
  EXPECT_EQ(e.Details().m_targetName, "Boss");
  EXPECT_EQ(e.GetTextureName(0), "Flame");
  EXPECT_EQ(e.GetTextureName(1), "");  // no numbered pictures exist
}

// Keys 48, 49 and 51 read the position list's count, frame and x. Setting 56 adds a key at the
// frame given as the value, and 57 removes the key at that frame. The frames go from 0, 10, 20 to
// 0, 10, 15, 20, then 10, 15, 20, 30 after the move, and back to 10, 15, 20.
TEST_F(MurlEmitterCallTest, KeyListsAreEditedAsTheKeyEditingDecides) {
  int32_t before = Revision();
  EXPECT_EQ(Key(320, 56, 0, 99, I(15)), 1);  // add at frame 15; the index is ignored
  EXPECT_EQ(Revision(), before + 1);
  ASSERT_EQ(GetInt(48), 4);
  EXPECT_EQ(GetInt(49, 0, 2), 15);
  // Frame 15 is halfway from 10 to 20, so x is 4 + (7 - 4) * 0.5 = 5.5: a new key takes the
  // interpolated value, not zero or a neighbour's.
  EXPECT_EQ(GetFloat(51, 0, 2), 5.5f);  // between (4, 5, 6) at 10 and (7, 8, 9) at 20
  before = Revision();
  // The value 99 is a frame, not an index, and the result does not tell whether a key was removed.
  // The unchanged length below does.
  EXPECT_EQ(Key(320, 57, 0, 0, I(99)), 1);  // no key at 99: still true and counted
  EXPECT_EQ(Revision(), before + 1);
  EXPECT_EQ(GetInt(48), 4);
  EXPECT_EQ(Key(320, 49, 0, 5, I(1)), 0);  // index outside
  // Moving key 0 to frame 30 re-sorts the list.
  EXPECT_EQ(Key(320, 49, 0, 0, I(30)), 1);
  EXPECT_EQ(GetInt(49, 0, 3), 30);
  // The x of 1 belonged to the old key 0, so the key's value travels with it when the list is
  // sorted.
  EXPECT_EQ(GetFloat(51, 0, 3), 1.0f);
  EXPECT_EQ(Key(320, 57, 0, 0, I(30)), 1);
  EXPECT_EQ(GetInt(48), 3);
  // Another list: the alpha keys at 0 and 15.
  EXPECT_EQ(Key(320, 90, 0, 0, I(0)), 1);
  // Removing the key at frame 0 leaves the one from frame 15 at index 0, and that is the key moved
  // to frame 2 next.
  EXPECT_EQ(GetInt(85), 1);
  EXPECT_EQ(Key(320, 87, 0, 0, I(2)), 1);
  EXPECT_EQ(GetInt(87), 2);
}

// In 317 and 318 key 2 is the loop start and key 3 the loop end. The instance's motion state takes
// the pair only when both are set, so a start alone must not disturb the loop already playing.
TEST_F(MurlEmitterCallTest, LoopFramesReachTheMotionOnceBothAreSet) {
  murlengine::CInstance& fx = Instance(m_fx);
  // Remembered as found, because the test only needs them to stay the same after the first set,
  // whatever they are.
  const float loopStart = fx.m_motionState.m_loopStart, loopEnd = fx.m_motionState.m_loopEnd;
  const int32_t before = Revision();
  EXPECT_EQ(Call(318, {I(2), I(0), I(m_fx), I(5)}), 1);
  EXPECT_EQ(fx.m_motionState.m_loopStart, loopStart);
  EXPECT_EQ(fx.m_motionState.m_loopEnd, loopEnd);
  int32_t v = -777;
  EXPECT_EQ(Call(317, {I(2), I(0), I(m_fx), Ptr(&v)}), 1);
  // The start was stored as 5 a moment ago, yet it reads as -1: the read, too, treats half a pair
  // as no loop.
  EXPECT_EQ(v, -1);  // the end is still unset
  EXPECT_EQ(Call(318, {I(3), I(0), I(m_fx), I(25)}), 1);
  EXPECT_EQ(fx.m_motionState.m_loopStart, 5.0f);
  EXPECT_EQ(fx.m_motionState.m_loopEnd, 25.0f);
  EXPECT_EQ(Call(317, {I(2), I(0), I(m_fx), Ptr(&v)}), 1);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(Call(317, {I(3), I(0), I(m_fx), Ptr(&v)}), 1);
  EXPECT_EQ(v, 25);
  EXPECT_EQ(Call(318, {I(4), I(0), I(m_fx), I(1)}), 0);
  // Neither the two accepted loop sets nor the refused one touches the change count, unlike most
  // emitter sets.
  EXPECT_EQ(Revision(), before);

  // Key 1 is the number of emitters: 2 for "fx" and, further down, 0 for "none", which is still a
  // successful read.
  EXPECT_EQ(Call(317, {I(1), I(0), I(m_fx), Ptr(&v)}), 1);
  EXPECT_EQ(v, 2);
  v = -777;
  EXPECT_EQ(Call(317, {I(4), I(0), I(m_fx), Ptr(&v)}), 0);
  EXPECT_EQ(Call(317, {I(0), I(0), I(m_fx), Ptr(&v)}), 0);  // no motion
  EXPECT_EQ(v, -777);
  // Here both frames come from the file, so the end is readable without any call to 318.
  const int32_t none = Make(8, "none");
  EXPECT_EQ(Call(317, {I(1), I(0), I(none), Ptr(&v)}), 1);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(Call(317, {I(3), I(0), I(none), Ptr(&v)}), 1);
  EXPECT_EQ(v, 8);
}

TEST_F(MurlEmitterCallTest, TheMotionsFrameCountIsAnsweredOnlyOnceLoaded) {
  common::CStringWrapper walk("walk");
  {
    // The closed gate holds the worker, so the motion asked for by 58 stays in its loading state
    // while key 0 is read. Without it the load might finish first and the refusal could not be
    // seen reliably.
    omrtest::WorkerGate gate(murlengine::GetApp()->Worker());
    EXPECT_EQ(Call(58, {I(0), I(m_fx), S(walk)}), 1);
    ASSERT_TRUE(Instance(m_fx).IsMotionLoading());
    int32_t v = -777;
    EXPECT_EQ(Call(317, {I(0), I(0), I(m_fx), Ptr(&v)}), 0);
    EXPECT_EQ(v, -777);
  }
  // Has to come after the gate's block: waiting for an idle worker while the gate is still closed
  // would never end.
  murlengine::GetApp()->Worker().WaitIdle();
  murlengine::CMotion* motion = Instance(m_fx).GetMotion();
  ASSERT_TRUE(motion && motion->GetData());
  int32_t v = -777;
  EXPECT_EQ(Call(317, {I(0), I(0), I(m_fx), Ptr(&v)}), 1);
  // The expected number is taken from the loaded motion itself, so it does not depend on how the
  // fixture builds "walk".
  EXPECT_EQ(v, motion->GetData()->GetFrameCount());
}

// An insert position may equal the emitter count, here 2, which appends; 3 and -1 are refused.
// Copy and erase need an existing index. A successful insert or erase raises the change count by
// two, while a copy leaves it alone.
TEST_F(MurlEmitterCallTest, EmittersAreInsertedCopiedAndErased) {
  int32_t before = Revision();
  EXPECT_EQ(Call(327, {I(0), I(m_fx), I(3)}), 0);  // count + 1
  EXPECT_EQ(Call(327, {I(0), I(m_fx), I(-1)}), 0);
  EXPECT_EQ(Revision(), before);
  EXPECT_EQ(Call(327, {I(0), I(m_fx), I(2)}), 1);  // appends
  EXPECT_EQ(Revision(), before + 2);
  ASSERT_EQ(Effect()->GetEmitterCount(), 3u);
  EXPECT_EQ(Emitter(2).m_name, "Object003");
  // A new emitter has the count of a default-constructed one, so nothing is carried over from its
  // neighbours.
  EXPECT_EQ(Emitter(2).m_count, CEmitter().m_count);

  before = Revision();
  // The destination comes first and the source second: emitter 0 is copied onto emitter 2, and the
  // name goes with it.
  EXPECT_EQ(Call(328, {I(0), I(m_fx), I(2), I(0)}), 1);
  EXPECT_EQ(Revision(), before);
  for (int32_t key : {4, 6, 9, 11, 12, 22, 27, 28, 33, 44, 48, 107, 108})
    EXPECT_EQ(GetInt(key, 2), GetInt(key, 0)) << key;
  for (int32_t key : {10, 13, 18, 21, 23, 24, 25, 32, 34, 42})
    EXPECT_EQ(GetFloat(key, 2), GetFloat(key, 0)) << key;
  EXPECT_EQ(Emitter(2).m_name, "Object001");
  EXPECT_EQ(Emitter(2).Details().m_targetName, "Hero");
  EXPECT_EQ(Emitter(2).Details().m_revolveDistanceZ, Emitter(0).Details().m_revolveDistanceZ);
  // The destination and the source are checked separately, so index 3 is refused in either place.
  EXPECT_EQ(Call(328, {I(0), I(m_fx), I(3), I(0)}), 0);
  EXPECT_EQ(Call(328, {I(0), I(m_fx), I(0), I(3)}), 0);

  before = Revision();
  EXPECT_EQ(Call(329, {I(0), I(m_fx), I(3)}), 0);
  EXPECT_EQ(Revision(), before);
  EXPECT_EQ(Call(329, {I(0), I(m_fx), I(0)}), 1);
  EXPECT_EQ(Revision(), before + 2);
  ASSERT_EQ(Effect()->GetEmitterCount(), 2u);
  // The emitter with a single position key was number 1 before the erase, so finding it at 0 shows
  // the list closed up.
  EXPECT_EQ(Emitter(0).Keys().m_positionKeys.size(), 1u);  // the later ones moved down
}

// The camera 20 before the origin, looking along +z over 800 x 600: emitter 1's key at the
// origin lies under the centre pixel.
TEST_F(MurlEmitterCallTest, HandlesArePickedOnlyWhileShownAndPlanePointsProjected) {
  ASSERT_EQ(Call(169, {I(0), F(0), F(0), F(-20)}), 1);
  int32_t out[3] = {-7, -7, -7};
  auto pick = [&](int32_t x, int32_t y) {
    return Call(331, {I(0), I(m_fx), I(x), I(y), Ptr(&out[0]), Ptr(&out[1]), Ptr(&out[2])});
  };
  // Nothing is shown yet, so the pick fails even with the cursor exactly on the key, and the
  // outputs keep their start values.
  EXPECT_EQ(pick(400, 300), 0);
  EXPECT_EQ(out[0], -7);
  // Turns the display on for emitter 1 only, so the pick can answer no emitter but that one.
  EXPECT_EQ(Key(320, 111, 1, 0, I(1)), 1);
  EXPECT_EQ(pick(400, 300), 1);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(Call(331, {I(0), I(99), I(400), I(300), Ptr(&out[0]), Ptr(&out[1]), Ptr(&out[2])}), 0);

  float hit[3] = {-7, -7, -7};
  // The arguments after the pixel are a point on the plane and its normal. The ray through the
  // centre pixel starts at z = -20 and runs along +z, so it meets the plane z = 5 at (0, 0, 5).
  EXPECT_EQ(Call(330, {I(0), I(400), I(300), F(0), F(0), F(5), F(0), F(0), F(1), Ptr(&hit[0]),
                       Ptr(&hit[1]), Ptr(&hit[2])}),
            1);
  EXPECT_NEAR(hit[0], 0.0f, 1e-4f);
  EXPECT_NEAR(hit[1], 0.0f, 1e-4f);
  EXPECT_NEAR(hit[2], 5.0f, 1e-4f);
  // Put back to the start value because the successful call above overwrote it. A refused
  // projection must leave it alone.
  hit[0] = -7;
  // A plane along the ray is never crossed.
  EXPECT_EQ(Call(330, {I(0), I(400), I(300), F(3), F(0), F(0), F(1), F(0), F(0), Ptr(&hit[0]),
                       Ptr(&hit[1]), Ptr(&hit[2])}),
            0);
  EXPECT_EQ(hit[0], -7.0f);
}

// 332 and 333 read and set the int keys, 334 and 335 the float keys, on one object of an
// instance's model. Sets are checked on the mesh directly or read back through the table.
TEST_F(MurlEmitterCallTest, ObjectPropertiesOnlyOnModelsOfTypesTenAndEleven) {
  const int32_t box = Make(10, "box");
  ASSERT_NE(Instance(box).GetPolyData(), nullptr);
  murlengine::CPolyMesh& mesh = *Instance(box).GetPolyData()->GetMeshes()[0];
  EXPECT_EQ(Call(335, {I(120), I(0), I(box), I(0), F(12.5f)}), 1);
  EXPECT_EQ(mesh.m_specularPower, 12.5f);
  float f = 0;
  EXPECT_EQ(Call(334, {I(120), I(0), I(box), I(0), Ptr(&f)}), 1);
  EXPECT_EQ(f, 12.5f);
  EXPECT_EQ(Call(335, {I(113), I(0), I(box), I(0), F(-0.25f)}), 1);
  EXPECT_EQ(mesh.m_uvScroll[1], -0.25f);
  EXPECT_EQ(Call(335, {I(119), I(0), I(box), I(0), F(0.5f)}), 1);
  EXPECT_EQ(mesh.m_specularColour[2], 0.5f);

  EXPECT_EQ(Call(333, {I(115), I(0), I(box), I(0), I(0)}), 1);
  EXPECT_FALSE(mesh.m_drawShadow);
  // Key 125 is a bool, so 9 is stored as true and reads back as 1 below. Key 114 is a plain int
  // and keeps even -3.
  EXPECT_EQ(Call(333, {I(125), I(0), I(box), I(0), I(9)}), 1);
  EXPECT_TRUE(mesh.m_skyDome);
  EXPECT_EQ(Call(333, {I(114), I(0), I(box), I(0), I(-3)}), 1);  // stored unchanged
  int32_t v = 0;
  EXPECT_EQ(Call(332, {I(114), I(0), I(box), I(0), Ptr(&v)}), 1);
  EXPECT_EQ(v, -3);
  EXPECT_EQ(Call(332, {I(125), I(0), I(box), I(0), Ptr(&v)}), 1);
  EXPECT_EQ(v, 1);

  // Both cells are reset and checked only at the end, so one pair of comparisons covers all the
  // refused reads.
  v = -777;
  f = -777;
  // Uses the same model as the accepted calls, and the check below confirms it has loaded, so the
  // refusal can only be due to the instance type.
  const int32_t plain = Make(1, "box");
  ASSERT_NE(Instance(plain).GetPolyData(), nullptr);
  EXPECT_EQ(Call(333, {I(115), I(0), I(plain), I(0), I(1)}), 0);   // type 1
  EXPECT_EQ(Call(332, {I(112), I(0), I(box), I(0), Ptr(&v)}), 0);  // a float key
  EXPECT_EQ(Call(334, {I(114), I(0), I(box), I(0), Ptr(&f)}), 0);  // an int key
  EXPECT_EQ(Call(334, {I(111), I(0), I(box), I(0), Ptr(&f)}), 0);
  EXPECT_EQ(Call(334, {I(120), I(0), I(box), I(1), Ptr(&f)}), 0);  // object outside
  EXPECT_EQ(Call(334, {I(120), I(0), I(box), I(-1), Ptr(&f)}), 0);
  EXPECT_EQ(Call(334, {I(120), I(0), I(m_fx), I(0), Ptr(&f)}), 0);  // no model
  EXPECT_EQ(v, -777);
  EXPECT_EQ(f, -777.0f);
}

/* An edit of what a worker job may read (an effect a view is built from, the meshes every
   instance of a model shares) waits for the worker: a reader queued behind a closed gate must see
   the value from before an edit asked for while the gate was still closed. */
TEST_F(MurlEmitterCallTest, EditsWaitForTheWorkersReaders) {
  using namespace std::chrono_literals;
  const int32_t box = Make(10, "box");
  ASSERT_NE(Instance(box).GetPolyData(), nullptr);
  murlengine::CPolyMesh& mesh = *Instance(box).GetPolyData()->GetMeshes()[0];
  common::CStringWrapper name("Renamed");
  const auto count = [&] { return std::to_string(Effect()->GetEmitterCount()); };
  // Reads return text so that counts, floats and names fit one table. The cases run in order on
  // the same effect and model, and each edit must change what its own read returns in the state
  // left by the cases before it.
  const struct {
    const char* what;
    std::function<std::string()> read;
    std::function<intptr_t()> edit;
  } cases[] = {
      {"320", [&] { return std::to_string(Emitter(0).m_count); },
       [&] { return Key(320, 11, 0, 0, I(77)); }},
      {"322", [&] { return std::to_string(Emitter(0).m_spawnDistance); },
       [&] { return Key(322, 10, 0, 0, F(7.5f)); }},
      {"324", [&] { return Emitter(0).m_name; }, [&] { return Key(324, 5, 0, 0, S(name)); }},
      {"326", [&] { return std::to_string(Emitter(0).Details().m_startSize.range); },
       [&] { return Key(326, 13, 0, 0, F(0.75f)); }},
      {"327", count,
       [&] {
         // Inserts at the front, so the emitter renamed by the 324 case becomes number 1 and the
         // new one number 0. The 328 case below relies on this: copying 0 onto 1 then changes the
         // name it reads.
         return Call(327, {I(0), I(m_fx), I(0)});
       }},
      {"328", [&] { return Emitter(1).m_name; },
       [&] {
         return Call(328, {I(0), I(m_fx), I(1), I(0)});
       }},
      {"329", count,
       [&] {
         return Call(329, {I(0), I(m_fx), I(0)});
       }},
      {"333", [&] { return std::to_string(mesh.m_drawShadow); },
       [&] {
         // Writes the opposite of the current flag, so the edit is a real change whatever the
         // model starts with.
         return Call(333, {I(115), I(0), I(box), I(0), I(mesh.m_drawShadow ? 0 : 1)});
       }},
      {"335", [&] { return std::to_string(mesh.m_specularPower); },
       [&] {
         return Call(335, {I(120), I(0), I(box), I(0), F(12.5f)});
       }},
  };
  thread::CWorkerThreadManager& worker = murlengine::GetApp()->Worker();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = c.read();
    // Declared outside the gate's block because the worker's job writes it and it is compared
    // after the block has ended.
    std::string seen;
    {
      omrtest::WorkerGate gate(worker);
      // Queued before the edit is asked for. If an edit did not wait, it would change the value
      // while the gate is closed, and this job would then see the new one.
      omrtest::AddWorkerCall(worker, [&] { seen = c.read(); });
      // The gate needs its own thread to open it: the edit below blocks this thread until the
      // worker has caught up, so an opening placed after it would never be reached.
      std::thread opener([&gate] {
        // Long enough for the edit to be called while the gate is still closed. An edit that did
        // not wait would normally have finished within this time.
        std::this_thread::sleep_for(50ms);
        gate.Open();
      });
      EXPECT_EQ(c.edit(), 1);
      // The opener holds a reference to the gate, so it has to finish before the gate goes out of
      // scope. A std::thread destroyed while still joinable would also end the program.
      opener.join();
    }
    worker.WaitIdle();
    EXPECT_EQ(seen, before);
    // Shows that the edit did happen in the end. Without this, a call that changed nothing would
    // pass the comparison above.
    EXPECT_NE(c.read(), before);
  }
}

}  // namespace
