// PartsEngine functions 519-542 as a script calls them: the adders and the build on a state's
// construction sprite, the CG checks, the surface area, and whole steps through three arrays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "iface/vm_access.h"
#include "parts/core/gui_component.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/construction_sprite.h"
#include "platform/string_wrapper.h"
#include "support/parts/library_calls.h"

namespace {

using omrtest::CallParts;
using omrtest::I;
using omrtest::P;
using partsengine::CConstructionSprite;

// A script array of ints, floats or strings that counts the accesses outside it, as the VM's
// array interface reports each.
class ScriptArray : public IVMArray {
 public:
  static std::unique_ptr<ScriptArray> Ints(std::vector<int> values) {
    auto array = std::make_unique<ScriptArray>();
    array->m_ints = std::move(values);
    return array;
  }
  static std::unique_ptr<ScriptArray> Floats(std::vector<float> values) {
    auto array = std::make_unique<ScriptArray>();
    array->m_floats = std::move(values), array->m_type = 11;
    return array;
  }
  static std::unique_ptr<ScriptArray> Strings(std::vector<std::string> values) {
    auto array = std::make_unique<ScriptArray>();
    // Each wrapper has its own heap object, so a pointer from GetString stays good while the array
    // lives.
    for (auto& v : values) array->m_strings.push_back(std::make_unique<common::CStringWrapper>(v));
    array->m_type = 12;
    return array;
  }
  int GetElementType() override { return m_type; }
  const char* GetStructName() override { return nullptr; }
  int GetNumof() override {
    return int(m_type == 10 ? m_ints.size() : m_type == 11 ? m_floats.size() : m_strings.size());
  }
  int GetRank() override { return 1; }
  int* GetIntPointer(int i) override { return In(i, 10) ? &m_ints[size_t(i)] : nullptr; }
  float* GetFloatPointer(int i) override { return In(i, 11) ? &m_floats[size_t(i)] : nullptr; }
  IString* GetString(int i) override { return In(i, 12) ? m_strings[size_t(i)].get() : nullptr; }
  IVMStruct* GetStruct(int) override { return nullptr; }
  IVMArray* GetSubArray(int) override { return nullptr; }
  // The comma expression stores the value and yields true; when In refuses, nothing is written and
  // the miss has been counted.
  bool SetInt(int i, int v) override { return In(i, 10) && (m_ints[size_t(i)] = v, true); }
  bool SetFloat(int i, float v) override { return In(i, 11) && (m_floats[size_t(i)] = v, true); }
  bool SetString(int i, const char* v) override {
    return In(i, 12) && (m_strings[size_t(i)]->Set(v), true);
  }
  // Resizing is refused, so an array keeps the length a test gave it and short arrays stay short.
  bool Alloc(const int*, int) override { return false; }
  bool Realloc(const int*, int) override { return false; }
  bool Free() override { return false; }

  std::vector<int> m_ints;
  std::vector<float> m_floats;
  std::vector<std::unique_ptr<common::CStringWrapper>> m_strings;
  // Type code that picks the live vector: 10 for m_ints, 11 for m_floats, 12 for m_strings. A
  // factory has to set it together with its vector, since GetNumof and In go by it.
  int m_type = 10;
  int m_outOfRange = 0;

 private:
  // Every element access goes through here. An access of the wrong type counts as a miss as well,
  // for example GetFloatPointer(0) on an int array.
  bool In(int i, int type) {
    if (type == m_type && i >= 0 && i < GetNumof()) return true;
    ++m_outOfRange;
    return false;
  }
};

class ConstructionLibrary : public ::testing::Test {
 protected:
  bool Wire() {
    m_world.m_host.m_surfaceFactory = m_world.m_sprites.m_factory;
    // The one CG these tests can find; another name, such as "gone", counts as missing.
    m_world.m_sprites.m_cgs = {{"cg", {8, 8}}};
    return true;
  }
  // The part must have a CGUIPartsView, and its state should already hold a construction sprite,
  // so call this after an adder has run on that state.
  CConstructionSprite* Sprite(int32_t number, int32_t state) {
    auto* view = dynamic_cast<partsengine::CGUIPartsView*>(m_world.List().Get(number)->GetView());
    return view->GetLLParts().GetSpriteAs<partsengine::CConstructionSprite>(state);
  }
  int32_t Count(int32_t number = 5, int32_t state = 1) {
    return CallParts(540, {I(number), I(state)}).Int();
  }
  // 542 into fresh arrays of the full sizes.
  void Read(int32_t index, std::vector<int>& ints, std::vector<float>& floats,
            std::vector<std::string>& strings) {
    // Elements 0 to 2 are the inputs (part, index, state) and the results start at 3. The -99
    // filler makes an element that was left unwritten stand out.
    std::vector<int> in(33, -99);
    in[0] = 5, in[1] = index, in[2] = 1;
    auto i = ScriptArray::Ints(in);
    auto f = ScriptArray::Floats({-1, -1});
    auto s = ScriptArray::Strings({"?", "?"});
    ASSERT_TRUE(
        CallParts(542, {P<IVMArray>(i.get()), P<IVMArray>(f.get()), P<IVMArray>(s.get())}).ran);
    ints = i->m_ints, floats = f->m_floats;
    strings = {s->m_strings[0]->Text(), s->m_strings[1]->Text()};
  }

  omrtest::PartsLibraryWorld m_world;
  // Runs the wiring as a member initializer. It must stay declared after m_world, because members
  // are initialized in declaration order and Wire() writes into it.
  bool m_wired = Wire();
};

TEST_F(ConstructionLibrary, CreateStepsStartANewListAndCGStepsNeedTheCG) {
  EXPECT_EQ(CallParts(520, {I(5), I(64), I(32), I(1)}).Int(), 1);
  EXPECT_EQ(CallParts(523, {I(5), I(0), I(0), I(4), I(4), I(255), I(0), I(0), I(1)}).Int(), 1);
  EXPECT_EQ(Count(), 2);
  // The list of 2 is emptied before the new step goes in, which leaves 1 and not 3.
  CallParts(520, {I(5), I(64), I(32), I(1)});
  EXPECT_EQ(Count(), 1);

  // These steps append without clearing: 1 + 4 = 5.
  for (int k = 0; k < 4; ++k)
    CallParts(534, {I(5), I(0), I(0), I(9), I(9), I(1), I(2), I(3), I(4), I(1)});
  EXPECT_EQ(Count(), 5);
  common::CStringWrapper cg("cg"), gone("gone");
  EXPECT_EQ(CallParts(522, {I(5), P<IString>(&gone), I(1)}).Int(), 0);
  EXPECT_EQ(Count(), 0);  // emptied even though the CG is missing
  EXPECT_EQ(CallParts(522, {I(5), P<IString>(&cg), I(1)}).Int(), 1);
  // Unlike 522, a failed piece step leaves the list alone. The canvas step from 522 stays, and the
  // 530 below brings the count to 2.
  EXPECT_EQ(CallParts(529, {I(5), P<IString>(&gone), I(0), I(0), I(4), I(4), I(0), I(0), I(4), I(4),
                            I(1), I(1)})
                .Int(),
            0);
  EXPECT_EQ(CallParts(530, {I(5), P<IString>(&cg), I(0), I(0), I(4), I(4), I(0), I(0), I(4), I(4),
                            I(1), I(1)})
                .Int(),
            1);
  EXPECT_EQ(Count(), 2);

  // A number of 0 or a state outside 0..3 does nothing and answers 0.
  EXPECT_EQ(CallParts(520, {I(0), I(8), I(8), I(1)}).Int(), 0);
  EXPECT_EQ(CallParts(520, {I(5), I(8), I(8), I(4)}).Int(), 0);
  EXPECT_EQ(Count(0), 0);
  EXPECT_EQ(Count(), 2);
}

TEST_F(ConstructionLibrary, BuildAreaAndClearKeepThePictureAsTheyShould) {
  CallParts(520, {I(5), I(100), I(40), I(1)});
  EXPECT_EQ(CallParts(535, {I(5), I(1)}).Int(), 1);
  CConstructionSprite* sprite = Sprite(5, 1);
  ASSERT_TRUE(sprite->HasSurface());
  EXPECT_EQ(m_world.List().Get(5)->GetView()->GetSpriteType(1), 18);

  // The negative height is answered with 1 just like the valid call after it, so the result does
  // not tell whether an area was taken. The area read back is that of the second call.
  EXPECT_EQ(CallParts(538, {I(5), I(1), I(2), I(3), I(-4), I(1)}).Int(), 1);
  EXPECT_EQ(CallParts(538, {I(5), I(1), I(2), I(3), I(4), I(1)}).Int(), 1);
  int32_t area[4] = {};
  CallParts(539, {I(5), P(&area[0]), P(&area[1]), P(&area[2]), P(&area[3]), I(1)});
  EXPECT_EQ(std::vector<int32_t>(area, area + 4), std::vector<int32_t>({1, 2, 3, 4}));

  // Remembered so that the checks after the clear can tell a kept picture from a rebuilt one.
  const int32_t shown = sprite->GetSurfaceNumber();
  EXPECT_EQ(CallParts(519, {I(5), I(1)}).Int(), 1);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(CallParts(535, {I(5), I(1)}).Int(), 1);  // empty: nothing changes
  EXPECT_EQ(sprite->GetSurfaceNumber(), shown);

  CallParts(523, {I(5), I(0), I(0), I(1), I(1), I(0), I(0), I(0), I(1)});  // no canvas
  // A list with steps that fails to build drops the old picture, whereas the empty list above kept
  // it.
  EXPECT_EQ(CallParts(535, {I(5), I(1)}).Int(), 0);
  EXPECT_FALSE(sprite->HasSurface());
}

TEST_F(ConstructionLibrary, TextStepsCarryTheirStyle) {
  common::CStringWrapper text("AB");
  // No create step comes first: adding text needs no canvas, so the step lands at index 0. Colours
  // are clamped on the way in, 300 to 255 and -1 to 0. The call passes 2.5 after 4, 5, 6, while
  // the property's constructor takes it before them.
  ASSERT_EQ(CallParts(537, {I(5), I(1), I(2), P<IString>(&text), I(3), I(20), I(300), I(-1), I(7),
                            omrtest::F(1.5f), I(4), I(5), I(6), omrtest::F(2.5f), I(8), I(9), I(1)})
                .Int(),
            1);
  const partsengine::CConstructionProcess step = Sprite(5, 1)->GetProcess(0);
  EXPECT_EQ(step.m_command, 8);
  EXPECT_EQ(step.m_text, "AB");
  EXPECT_TRUE(step.m_font ==
              partsengine::CCharSpriteProperty(3, 20, 255, 0, 7, 1.5f, 2.5f, 4, 5, 6));
  EXPECT_EQ(
      std::vector<int32_t>({step.m_destX, step.m_destY, step.m_charSpacing, step.m_lineSpacing}),
      std::vector<int32_t>({1, 2, 8, 9}));
}

TEST_F(ConstructionLibrary, WholeStepsGoThroughThreeArrays) {
  // Takes index 0, so the step sent through the arrays is read back at index 1.
  CallParts(520, {I(5), I(8), I(8), I(1)});
  std::vector<int> in = {5, 1, 2, 1};  // number, state, command 2, interpolation
  // Each filler element equals its own index, so a value read from the wrong slot would show.
  for (int k = 4; k <= 30; ++k) in.push_back(k);
  in[14] = 300, in[15] = -5, in[16] = 128, in[17] = 999;  // colour 1: stored unchanged
  in[25] = 300, in[26] = -5, in[27] = 128;                // font colour: clamped
  in.push_back(7);                                        // whole: any non-zero value
  auto ints = ScriptArray::Ints(in);
  auto floats = ScriptArray::Floats({0.5f, 1.5f});
  auto strings = ScriptArray::Strings({"text", "no such CG"});
  // Plain pointers into the three arrays above, which keep ownership and must outlive the calls.
  const std::vector<intptr_t> arrays = {P<IVMArray>(ints.get()), P<IVMArray>(floats.get()),
                                        P<IVMArray>(strings.get())};
  ASSERT_TRUE(CallParts(541, arrays).ran);
  EXPECT_EQ(Count(), 2);  // appended: no clearing and no CG check for command 2

  std::vector<int> out;
  std::vector<float> outFloats;
  std::vector<std::string> outStrings;
  // 542 takes an index as well, so its layout sits one element later than that of 541: in[2]
  // returns as out[3], in[14] as out[15], in[25] as out[26] and the whole flag in[31] as out[32].
  Read(1, out, outFloats, outStrings);
  EXPECT_EQ(out[3], 2);
  EXPECT_EQ(std::vector<int>(out.begin() + 15, out.begin() + 19),
            std::vector<int>({300, -5, 128, 999}));
  EXPECT_EQ(std::vector<int>(out.begin() + 26, out.begin() + 29), std::vector<int>({255, 0, 128}));
  // The 7 that went in was reduced to a flag and comes back as 1.
  EXPECT_EQ(out[32], 1);
  EXPECT_EQ(outFloats, std::vector<float>({0.5f, 1.5f}));
  EXPECT_EQ(outStrings, std::vector<std::string>({"text", "no such CG"}));

  // An index equal to the count reads a default step.
  Read(2, out, outFloats, outStrings);
  // The default step has command -1, interpolation 1, font size 16, a white font and no whole
  // flag.
  EXPECT_EQ(out[3], -1);
  EXPECT_EQ(out[4], 1);
  EXPECT_EQ(out[25], 16);
  EXPECT_EQ(std::vector<int>(out.begin() + 26, out.begin() + 29),
            std::vector<int>({255, 255, 255}));
  EXPECT_EQ(out[32], 0);

  // Short arrays stop at the first element out of range: 541 adds nothing, 542 writes up to it.
  auto shortInts = ScriptArray::Ints(std::vector<int>(in.begin(), in.begin() + 31));
  // With 31 elements the whole flag at index 31 is the one that is absent. The step is added after
  // everything has been read, so this single miss keeps the count at 2.
  ASSERT_TRUE(CallParts(541, {P<IVMArray>(shortInts.get()), arrays[1], arrays[2]}).ran);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(shortInts->m_outOfRange, 1);
  // Three inputs and room for two results. Step 0 is the canvas step, and the write to index 5 is
  // the one miss counted.
  auto shortOut = ScriptArray::Ints({5, 0, 1, -9, -9});
  ASSERT_TRUE(CallParts(542, {P<IVMArray>(shortOut.get()), arrays[1], arrays[2]}).ran);
  EXPECT_EQ(shortOut->m_ints, std::vector<int>({5, 0, 1, 0, 1}));  // command 0, interpolation 1
  EXPECT_EQ(shortOut->m_outOfRange, 1);
  ASSERT_TRUE(CallParts(541, {arrays[0], I(0), arrays[2]}).ran);  // a missing array: nothing
  EXPECT_EQ(Count(), 2);
}

}  // namespace
