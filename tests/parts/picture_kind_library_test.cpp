// PartsEngine functions of CG, loop CG, gauge, numeral and hit-area states: the lookup and slot
// conversion every one shares, and the setters' compare, store and rebuild rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "platform/string_wrapper.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/library_calls.h"

namespace {

using common::CStringWrapper;
using omrtest::CallParts;
using omrtest::F;
using omrtest::I;
using omrtest::P;

// A string slot as the VM passes it.
intptr_t S(CStringWrapper& text) { return P(static_cast<IString*>(&text)); }

// The tests drive the numbered library functions through CallParts and look into the sprites
// directly only where a script call can't show the result, such as the slot's type or the changed
// flag.
class PictureKindCalls : public ::testing::Test {
 protected:
  // These four names are the pictures the tests expect to load. "f1" and "f2" are what the pattern
  // "f%d" gives for 1 and 2, while "missing" is left out so that setters can fail on it.
  PictureKindCalls() {
    m_sprites.m_cgs = {{"bar", {200, 20}}, {"f1", {8, 8}}, {"f2", {8, 8}}, {"pt", {16, 16}}};
  }
  // The cast is unchecked, so it holds only for a number whose view is a CGUIPartsView.
  partsengine::CLLParts& Parts(int32_t number) {
    return static_cast<partsengine::CGUIPartsView*>(m_world.Stack().GetPartsView(number))
        ->GetLLParts();
  }
  // Looks at state 1 only. The pointer is to the sprite in that slot, and a call of another kind
  // on the state would put a different sprite there, so a test that keeps the pointer must stay
  // with numeral calls.
  partsengine::CNumeralSprite* Numeral(int32_t number) {
    return Parts(number).GetSpriteAs<partsengine::CNumeralSprite>(1);
  }

  omrtest::PartsLibraryWorld m_world;
  // Bound to a member of m_world, so it has to be declared after it: members are initialised in
  // declaration order.
  omrtest::FakeSpriteEngine& m_sprites = m_world.m_sprites;
};

// No part for 0 and below, and no slot outside 0..3: every result 0, outputs untouched, and the
// call still succeeds towards the script.
TEST_F(PictureKindCalls, MissingPartsAndStatesAnswerZero) {
  CStringWrapper name;
  // A picture that does load elsewhere, so a 0 here comes from the number or the state and not
  // from the name.
  name.Set("bar");
  CStringWrapper out;
  out.Set("untouched");
  int32_t ints[12];
  float floats[2];
  // One thing is wrong per round: 0 and -5 come with the valid state 1, and 7 comes with state 4.
  for (int32_t number : {0, -5, 7}) {
    const int32_t state = number == 7 ? 4 : 1;  // an existing number with a bad state
    // Refilled each round. As -9 is not 0, a getter that cleared its outputs would be noticed as
    // well.
    std::fill(std::begin(ints), std::end(ints), -9);
    // Built inside the loop because the slots hold this round's number and state.
    const struct {
      int32_t function;
      std::vector<intptr_t> slots;
    } calls[] = {
        {397, {I(number), S(name), I(0), I(state)}},
        {399, {I(number), I(state)}},
        {400, {I(number), I(1), I(1), I(1), I(1), I(state)}},
        {402, {I(number), S(name), I(1), I(1), I(1), I(state)}},
        {405, {I(number), S(out), I(state)}},
        {442, {I(number), S(name), I(state)}},
        {443, {I(number), S(out), I(state)}},
        {444, {I(number), F(1), F(2), I(state)}},
        {445, {I(number), I(state)}},
        {448, {I(number), P(&ints[0]), P(&ints[1]), P(&ints[2]), P(&ints[3]), I(state)}},
        {456, {I(number), S(name), I(state)}},
        {457, {I(number), S(out), I(state)}},
        {461,
         {I(number), P(&ints[0]), P(&ints[1]), P(&ints[2]), P(&ints[3]), P(&ints[4]), P(&floats[0]),
          P(&ints[5]), P(&ints[6]), P(&ints[7]), P(&floats[1]), I(state)}},
        {464, {I(number), I(3), I(state)}},
        {465, {I(number), I(state)}},
        {472, {I(number), I(1), I(1), I(1), I(1), I(state)}},
        {478, {I(number), I(5), I(5), I(state)}},
        {480,
         {I(number), P(&ints[0]), P(&ints[1]), P(&ints[2]), P(&ints[3]), P(&ints[4]), P(&ints[5]),
          P(&ints[6]), P(&ints[7]), I(state)}},
        {483, {I(number), S(name), I(state)}},
        {484, {I(number), S(out), I(state)}},
    };
    for (const auto& c : calls) {
      const auto result = CallParts(c.function, c.slots);
      EXPECT_TRUE(result.ran) << c.function;
      // Not every function here need write a result, so the value is compared only when there is
      // one.
      if (result.Written()) {
        EXPECT_EQ(result.Int(), 0) << c.function << " for " << number;
      }
    }
    EXPECT_EQ(std::string(out.Get()), "untouched") << number;
    for (int32_t v : ints) EXPECT_EQ(v, -9) << number;
  }
  // Asking for a negative number must not create a part under it.
  EXPECT_EQ(m_world.List().Find(-5), nullptr);
}

// One part carries both kinds, a CG in state 1 and a loop CG in state 2, so the state argument
// alone picks the sprite.
TEST_F(PictureKindCalls, CGAndLoopCG) {
  CStringWrapper name;
  name.Set("pt");
  EXPECT_TRUE(CallParts(397, {I(3), S(name), I(0), I(1)}).Bool());
  EXPECT_EQ(CallParts(399, {I(3), I(1)}).Int(), 0);
  EXPECT_FALSE(CallParts(397, {I(3), S(name), I(7), I(1)}).Bool());  // no such variant
  // A negative value leaves the CG's area alone; the answer is still 1.
  EXPECT_TRUE(CallParts(400, {I(3), I(1), I(2), I(3), I(4), I(1)}).Bool());
  // One negative value refuses the whole area: the 9s are not stored either, and the read below
  // still gives 1, 2, 3, 4.
  EXPECT_TRUE(CallParts(400, {I(3), I(9), I(-1), I(9), I(9), I(1)}).Bool());
  int32_t area[4] = {};
  CallParts(401, {I(3), P(&area[0]), P(&area[1]), P(&area[2]), P(&area[3]), I(1)});
  EXPECT_EQ(std::vector<int32_t>(area, area + 4), (std::vector<int32_t>{1, 2, 3, 4}));
  CStringWrapper out;
  CallParts(398, {I(3), S(out), I(1)});
  EXPECT_EQ(std::string(out.Get()), "pt");

  name.Set("f%d");
  EXPECT_TRUE(CallParts(402, {I(3), S(name), I(1), I(2), I(40), I(2)}).Bool());
  EXPECT_EQ(CallParts(406, {I(3), I(2)}).Int(), 1);
  EXPECT_EQ(CallParts(407, {I(3), I(2)}).Int(), 2);
  EXPECT_EQ(CallParts(408, {I(3), I(2)}).Int(), 40);
  // The name comes back as the pattern that was set, not as a picture name formed from it such as
  // "f1".
  CallParts(405, {I(3), S(out), I(2)});
  EXPECT_EQ(std::string(out.Get()), "f%d");
  // The numbers are the ones that worked with "f%d", so it is the pattern that makes this call
  // fail.
  name.Set("f%s");
  EXPECT_FALSE(CallParts(402, {I(3), S(name), I(1), I(2), I(40), I(2)}).Bool());
  // The loop CG's area takes negative values.
  EXPECT_TRUE(CallParts(403, {I(3), I(9), I(-1), I(9), I(9), I(2)}).Bool());
  CallParts(404, {I(3), P(&area[0]), P(&area[1]), P(&area[2]), P(&area[3]), I(2)});
  EXPECT_EQ(area[1], -1);
}

// A getter turns the slot too: reading a gauge's value from a CG state leaves a new gauge.
TEST_F(PictureKindCalls, GaugesAndSlotConversion) {
  CStringWrapper name;
  name.Set("pt");
  // State 1 must hold a loaded CG first, or the next read would not show a conversion.
  ASSERT_TRUE(CallParts(397, {I(4), S(name), I(0), I(1)}).Bool());
  // 100 is the value of a gauge nobody has set; nothing carries over from the CG.
  EXPECT_EQ(CallParts(446, {I(4), I(1)}).Float(), 100.0f);
  EXPECT_EQ(Parts(4).GetSpriteType(1), 14);
  name.Set("bar");
  EXPECT_TRUE(CallParts(449, {I(4), S(name), I(2)}).Bool());
  EXPECT_TRUE(CallParts(451, {I(4), F(1), F(3), I(2)}).Bool());
  EXPECT_EQ(CallParts(452, {I(4), I(2)}).Float(), 1.0f);
  EXPECT_EQ(CallParts(453, {I(4), I(2)}).Float(), 3.0f);
  name.Set("missing");
  EXPECT_FALSE(CallParts(449, {I(4), S(name), I(2)}).Bool());
  CStringWrapper out;
  CallParts(450, {I(4), S(out), I(2)});
  EXPECT_EQ(std::string(out.Get()), "bar");  // the old name stays
  // State 1 is still the gauge that the getter made. Its area takes a negative value, unlike a
  // CG's.
  EXPECT_TRUE(CallParts(447, {I(4), I(-1), I(0), I(0), I(0), I(1)}).Bool());
  int32_t area[4] = {};
  CallParts(448, {I(4), P(&area[0]), P(&area[1]), P(&area[2]), P(&area[3]), I(1)});
  EXPECT_EQ(area[0], -1);
}

TEST_F(PictureKindCalls, NumeralRebuildRules) {
  CStringWrapper name;
  name.Set("missing%d");
  // No picture matches this pattern, yet the call leaves a numeral sprite in the slot for the
  // steps below.
  EXPECT_TRUE(CallParts(456, {I(5), S(name), I(1)}).Bool());  // 1 whatever the pictures did
  auto* numeral = Numeral(5);
  ASSERT_NE(numeral, nullptr);
  // The rows run in order on one sprite, and each expectation depends on what earlier rows stored.
  // The first -3 is kept as 0, so the second -3 differs from it again, while the 0 after that is
  // equal and changes nothing.
  const struct {
    const char* what;
    int32_t function;
    std::vector<intptr_t> slots;
    bool changed;
  } steps[] = {
      {"digits -3", 470, {I(5), I(-3), I(1)}, true},
      {"digits -3 again: compared before it becomes 0", 470, {I(5), I(-3), I(1)}, true},
      {"digits 0 now equal", 470, {I(5), I(0), I(1)}, false},
      {"display type 3 ignored", 474, {I(5), I(3), I(1)}, false},
      {"display type 0 unchanged", 474, {I(5), I(0), I(1)}, false},
      {"same value still rebuilds", 464, {I(5), I(0), I(1)}, true},
      {"comma", 466, {I(5), I(1), I(1)}, true},
      {"comma again", 466, {I(5), I(1), I(1)}, false},
      {"zero padding", 476, {I(5), I(0), I(1)}, true},
      {"area", 472, {I(5), I(1), I(2), I(3), I(4), I(1)}, true},
      {"same area", 472, {I(5), I(1), I(2), I(3), I(4), I(1)}, false},
  };
  for (const auto& s : steps) {
    // Cleared before each step, so the flag tells about that call alone.
    numeral->ClearChanged();
    CallParts(s.function, s.slots);
    EXPECT_EQ(numeral->IsChanged(), s.changed) << s.what;
  }
  EXPECT_EQ(CallParts(471, {I(5), I(1)}).Int(), 0);
  EXPECT_TRUE(CallParts(467, {I(5), I(1)}).Bool());
  // The padding row above counted as a change when it set 0, so a new numeral starts with padding
  // on.
  EXPECT_FALSE(CallParts(477, {I(5), I(1)}).Bool());

  int32_t widths[12];
  // The slots hold addresses, so the same list serves for both reads of the widths.
  std::vector<intptr_t> slots = {I(5)};
  for (int32_t& w : widths) slots.push_back(P(&w));
  slots.push_back(I(1));
  CallParts(459, slots);
  EXPECT_EQ(std::vector<int32_t>(widths, widths + 12), std::vector<int32_t>(12, 0));
  std::vector<intptr_t> set = {I(5), S(name)};
  for (int i = 0; i < 12; ++i) set.push_back(I(i + 1));
  set.push_back(I(1));
  // Changing the text after the list was built still works, because the slot holds the address of
  // name and not a copy.
  name.Set("bar");
  EXPECT_TRUE(CallParts(458, set).Bool());
  CallParts(459, slots);
  EXPECT_EQ(widths[11], 12);
  // The 458 call gave this 1 and the 460 call below turns it into 2, with no call of 474 in
  // between.
  EXPECT_EQ(CallParts(475, {I(5), I(1)}).Int(), 1);

  // Font: colours clamped, alphas 255; read back in the script's order.
  CallParts(460,
            {I(5), I(2), I(30), I(300), I(-4), I(7), F(1.5f), I(1), I(2), I(3), F(2.5f), I(1)});
  // Of the values passed, 300 comes back as 255 and -4 as 0; the others are unchanged.
  int32_t font[8];
  float weights[2];
  CallParts(461, {I(5), P(&font[0]), P(&font[1]), P(&font[2]), P(&font[3]), P(&font[4]),
                  P(&weights[0]), P(&font[5]), P(&font[6]), P(&font[7]), P(&weights[1]), I(1)});
  EXPECT_EQ(std::vector<int32_t>(font, font + 8),
            (std::vector<int32_t>{2, 30, 255, 0, 7, 1, 2, 3}));
  EXPECT_EQ(weights[0], 1.5f);
  EXPECT_EQ(weights[1], 2.5f);
  EXPECT_EQ(CallParts(475, {I(5), I(1)}).Int(), 2);
  CallParts(462, {I(5), I(1), I(1)});
  EXPECT_TRUE(CallParts(463, {I(5), I(1)}).Bool());
}

// State 1 gets its area from numbers and state 2 from a picture.
TEST_F(PictureKindCalls, HitAreas) {
  EXPECT_TRUE(CallParts(478, {I(6), I(100), I(50), I(1)}).Bool());
  int32_t corners[8];
  std::vector<intptr_t> out = {I(6)};
  for (int32_t& c : corners) out.push_back(P(&c));
  out.push_back(I(1));
  CallParts(480, out);
  // The corners go row by row, not round the outline: top left, top right, bottom left, bottom
  // right. A size of 100 by 50 puts the third at 0, 50 and the last at 100, 50.
  EXPECT_EQ(std::vector<int32_t>(corners, corners + 8),
            (std::vector<int32_t>{0, 0, 100, 0, 0, 50, 100, 50}));
  // Corners given one by one are kept as they are, even when they form no rectangle.
  CallParts(479, {I(6), I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8), I(1)});
  CallParts(480, out);
  EXPECT_EQ(std::vector<int32_t>(corners, corners + 8),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(CallParts(481, {I(6), I(-1), I(2), I(3), I(4), I(1)}).Bool());
  int32_t area[4] = {};
  CallParts(482, {I(6), P(&area[0]), P(&area[1]), P(&area[2]), P(&area[3]), I(1)});
  EXPECT_EQ(std::vector<int32_t>(area, area + 4), (std::vector<int32_t>{-1, 2, 3, 4}));

  CStringWrapper name;
  name.Set("pt");
  EXPECT_TRUE(CallParts(483, {I(6), S(name), I(2)}).Bool());
  name.Set("missing");
  // A failed load keeps the earlier name, so "pt" is read back below.
  EXPECT_FALSE(CallParts(483, {I(6), S(name), I(2)}).Bool());
  CStringWrapper got;
  CallParts(484, {I(6), S(got), I(2)});
  EXPECT_EQ(std::string(got.Get()), "pt");
  EXPECT_TRUE(CallParts(485, {I(6), I(1), I(2), I(3), I(4), I(2)}).Bool());
  // The array still holds state 1's area, which starts with -1, so reading 1 shows that state 2
  // wrote its own values.
  CallParts(486, {I(6), P(&area[0]), P(&area[1]), P(&area[2]), P(&area[3]), I(2)});
  EXPECT_EQ(std::vector<int32_t>(area, area + 4), (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace
