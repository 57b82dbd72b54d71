// PartsEngine functions of text states, of the sub-scene and of the saved parts state: which
// setters lay the text out again, slot conversion by a getter, and state saved into an int array
// and read back into either scene.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/gui/parts_view.h"
#include "parts/library/text_kind_calls.h"
#include "parts/sprites/numeral_sprite.h"
#include "parts/sprites/text_sprite.h"
#include "platform/string_wrapper.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/int_array.h"
#include "support/parts/library_calls.h"

namespace {

using common::CStringWrapper;
using omrtest::CallParts;
using omrtest::F;
using omrtest::I;
using omrtest::P;

// The cast to the interface comes before the conversion to an integer: the slot is read back as an
// IString pointer, whose address may differ from that of the wrapper object.
intptr_t S(CStringWrapper& text) { return P(static_cast<IString*>(&text)); }

// The tests call library functions by number with raw argument slots, as a script would, then look
// at the parts behind them. Numbers such as 8 or 10 name parts, and the state a call works on is
// its last slot where it takes one.
class TextAndStateCalls : public ::testing::Test {
 protected:
  TextAndStateCalls() {
    // Images for the pattern «num%d» of the numeral test; the fake only needs their sizes.
    for (int i = 0; i < 12; ++i) m_sprites.m_cgs["num" + std::to_string(i)] = {10, 20};
    m_sprites.m_cgs["pt"] = {16, 16};
  }
  partsengine::CGUIPartsView* View(int32_t number) {
    // The cast is not checked, so the number must belong to a part whose view is a CGUIPartsView.
    return static_cast<partsengine::CGUIPartsView*>(m_world.Stack().GetPartsView(number));
  }
  partsengine::CTextSprite* Text(int32_t number) {
    // This is not a plain read: a state of another kind is turned into a text sprite.
    return View(number)->GetLLParts().GetSpriteAs<partsengine::CTextSprite>(1);
  }
  // The engine sprites shown now: a new layout makes new ones.
  std::set<const partsengine::EngineSprite*> EngineSprites() const {
    std::set<const partsengine::EngineSprite*> sprites;
    for (const auto& [number, sprite] : m_sprites.m_map) sprites.insert(sprite);
    return sprites;
  }
  void SetText(int32_t number, const char* text) {
    CStringWrapper value;
    value.Set(text);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(CallParts(409, {I(number), S(value), I(1)}).Bool());
  }

  omrtest::PartsLibraryWorld m_world;
  // Refers into m_world, so it has to be declared after it.
  omrtest::FakeSpriteEngine& m_sprites = m_world.m_sprites;
};

// The steps run in order on one part and build on each other: a «same» step repeats a value that
// an earlier step or the default has set. A setter may mark the sprite without a new layout, but a
// new layout comes with a mark.
TEST_F(TextAndStateCalls, SettersMarkOrLayOutAgain) {
  SetText(8, "ab");
  const struct {
    const char* what;
    int32_t function;
    std::vector<intptr_t> slots;
    bool changed, laidOut;
  } steps[] = {
      {"char time", 420, {I(8), I(100), I(1)}, true, false},
      {"same char time", 420, {I(8), I(100), I(1)}, false, false},
      {"ruby spacing", 440, {I(8), I(3), I(1)}, true, false},
      {"line breaks", 418, {I(8), I(1), I(1)}, true, true},
      {"same line breaks", 418, {I(8), I(1), I(1)}, false, false},
      {"position", 422, {I(8), I(5), I(1)}, true, true},
      {"char spacing", 434, {I(8), I(2), I(1)}, true, true},
      {"line spacing", 435, {I(8), I(2), I(1)}, true, true},
      {"tags", 424, {I(8), I(1), I(1)}, true, true},
      {"font size", 429, {I(8), I(20), I(1)}, true, true},
      {"same font",
       426,
       {I(8), I(0), I(20), I(255), I(255), I(255), F(0), I(0), I(0), I(0), F(0), I(1)},
       false,
       false},
      {"font",
       426,
       {I(8), I(0), I(20), I(300), I(0), I(0), F(0), I(0), I(0), I(0), F(0), I(1)},
       true,
       true},
      {"negative area refused", 413, {I(8), I(-1), I(0), I(5), I(5), I(1)}, false, false},
      {"highlight", 415, {I(8), I(3), I(4), I(1), I(2), I(3), I(1)}, true, false},
  };
  for (const auto& s : steps) {
    // Clears the mark left by the step before, so that each step is judged alone.
    Text(8)->ClearChanged();
    const auto before = EngineSprites();
    CallParts(s.function, s.slots);
    EXPECT_EQ(Text(8)->IsChanged(), s.changed) << s.what;
    // Compared by address: a setter that lays out again replaces the engine sprites, while one
    // that only marks leaves the same set.
    EXPECT_EQ(EngineSprites() != before, s.laidOut) << s.what;
  }
  // The getters return what the steps above stored, so changing a value there means changing it
  // here.
  EXPECT_EQ(CallParts(421, {I(8), I(1)}).Int(), 100);
  EXPECT_EQ(CallParts(441, {I(8), I(1)}).Int(), 3);
  EXPECT_EQ(CallParts(423, {I(8), I(1)}).Int(), 5);
  EXPECT_EQ(CallParts(436, {I(8), I(1)}).Int(), 2);
  EXPECT_TRUE(CallParts(419, {I(8), I(1)}).Bool());
  // One range of characters 3 to 6, whatever was there before.
  CallParts(416, {I(8), I(0), I(1), I(0), I(0), I(0), I(1)});
  CallParts(415, {I(8), I(3), I(4), I(1), I(2), I(3), I(1)});
  ASSERT_EQ(Text(8)->GetHighlights().size(), 1u);
  EXPECT_EQ(Text(8)->GetHighlights()[0].m_first, 3);
  EXPECT_EQ(Text(8)->GetHighlights()[0].m_count, 4);
  CallParts(417, {I(8), I(1)});
  EXPECT_TRUE(Text(8)->GetHighlights().empty());
}

TEST_F(TextAndStateCalls, TextsFontsAndConversion) {
  // After the append the text is «one\ntwo\nthree», and dropping the first line with its break
  // leaves «two\nthree».
  SetText(8, "one\ntwo");
  CStringWrapper more, out;
  more.Set("\nthree");
  EXPECT_TRUE(CallParts(411, {I(8), S(more), I(1)}).Bool());
  EXPECT_TRUE(CallParts(412, {I(8), I(1)}).Bool());
  CallParts(410, {I(8), S(out), I(1)});
  EXPECT_EQ(std::string(out.Get()), "two\nthree");

  // Reading a font from a CG state leaves a new text sprite with the default style.
  CStringWrapper cg;
  cg.Set("pt");
  ASSERT_TRUE(CallParts(397, {I(9), S(cg), I(0), I(2)}).Bool());
  int32_t font[8];
  float widths[2];
  // Output slots in the order the functions fill them: type, size, three colour values, a float,
  // three more integers and a second float, with part and state at the ends. The same list serves
  // the text and the ruby getter.
  std::vector<intptr_t> read = {I(9),        P(&font[0]), P(&font[1]),   P(&font[2]),
                                P(&font[3]), P(&font[4]), P(&widths[0]), P(&font[5]),
                                P(&font[6]), P(&font[7]), P(&widths[1]), I(2)};
  CallParts(427, read);
  // The getter has changed the part: state 2 held the CG «pt» before the call.
  EXPECT_EQ(View(9)->GetLLParts().GetSpriteType(2), 13);
  EXPECT_EQ(std::vector<int32_t>(font, font + 8),
            (std::vector<int32_t>{0, 16, 255, 255, 255, 0, 0, 0}));
  CallParts(438, {I(9), I(1), I(10), I(1), I(2), I(3), F(0.5f), I(4), I(5), I(6), F(1), I(2)});
  CallParts(439, read);
  // The two floats go to widths, so font holds only the eight integers and the list skips 0.5 and
  // 1.
  EXPECT_EQ(std::vector<int32_t>(font, font + 8), (std::vector<int32_t>{1, 10, 1, 2, 3, 4, 5, 6}));
  partsengine::CCharSpriteProperty style;
  EXPECT_TRUE(partsengine::partslib::GetTextStyle(9, style, 2));
  EXPECT_EQ(style.m_size, 16);  // the text decoration, not the ruby one
  // Part 0 and state 4 are refused by the return value, so a caller must check it before using the
  // style.
  EXPECT_FALSE(partsengine::partslib::GetTextStyle(0, style, 2));
  EXPECT_FALSE(partsengine::partslib::GetTextStyle(9, style, 4));
}

TEST_F(TextAndStateCalls, SubSceneFunctionsFindButNeverCreate) {
  auto& sub = m_world.Engine().GetSubScene().GetStack().GetList();
  // Get makes the part if it is missing, whereas Find at the end of the test does not. Part 20 has
  // to exist before the calls, which only look it up.
  partsengine::CGUIComponent* part = sub.Get(20);
  ASSERT_NE(part, nullptr);
  // The alpha is held within 0 to 255 before it is stored.
  const struct { int32_t given, stored; } alphas[] = {{300, 255}, {-1, 0}, {128, 128}};
  for (const auto& a : alphas) {
    CallParts(555, {I(20), I(a.given)});
    EXPECT_EQ(part->GetModel().m_alpha, a.stored) << a.given;
  }
  // The alpha is already 128 from the last row, so setting it again must leave the mark clear.
  part->GetModel().m_changed = false;
  CallParts(555, {I(20), I(128)});
  EXPECT_FALSE(part->GetModel().m_changed);
  CallParts(556, {I(20), I(0)});
  EXPECT_FALSE(part->GetModel().m_show);
  CallParts(554, {I(20), I(300), I(5), I(-5)});
  // Each colour value is limited on its own: 300 becomes 255, 5 stays and -5 becomes 0.
  EXPECT_EQ(part->GetModel().m_multiplyColor, (std::array<int32_t, 3>{255, 5, 0}));

  // A CG in state 1: the text colour changes nothing.
  auto* view = static_cast<partsengine::CGUIPartsView*>(part->GetPartsView());
  CallParts(553, {I(20), I(1), I(2), I(3), I(2)});
  EXPECT_EQ(view->GetLLParts().GetSpriteType(2), 11);
  view->GetLLParts().GetSpriteAs<partsengine::CTextSprite>(1);
  CallParts(553, {I(20), I(1), I(2), I(3), I(2)});
  partsengine::CCharSpriteProperty style;
  view->GetTextCharProperty(style, 2);
  EXPECT_EQ(style.m_colour.m_g, 2);

  // Neither a number without a part nor a negative one may add a part to the sub-scene.
  CallParts(556, {I(21), I(1)});
  CallParts(555, {I(-1), I(1)});
  EXPECT_EQ(sub.Find(21), nullptr);
  // Empties the sub-scene, so part and view must not be used after this call.
  CallParts(552);
  EXPECT_EQ(m_world.Engine().GetSubSceneParts(20), nullptr);
}

TEST_F(TextAndStateCalls, SavedStateComesBack) {
  SetText(8, "kept");
  CStringWrapper pattern;
  pattern.Set("num%d");
  CallParts(456, {I(10), S(pattern), I(1)});
  // The value is -5 and the next call asks for three digits, which gives the sign and «005».
  CallParts(464, {I(10), I(-5), I(1)});
  CallParts(470, {I(10), I(3), I(1)});
  omrtest::IntArray saved;
  ASSERT_TRUE(CallParts(557, {P(static_cast<IVMArray*>(&saved))}).Bool());
  // Both parts are changed after the save, so a load that did nothing would fail the checks below.
  SetText(8, "changed");
  CallParts(464, {I(10), I(7), I(1)});
  ASSERT_TRUE(CallParts(559, {P(static_cast<IVMArray*>(&saved))}).Bool());
  CStringWrapper out;
  CallParts(410, {I(8), S(out), I(1)});
  EXPECT_EQ(std::string(out.Get()), "kept");
  EXPECT_EQ(CallParts(465, {I(10), I(1)}).Int(), -5);
  // Looked up after the load, so the digits counted are those the loaded state made, not ones left
  // from before.
  auto* numeral = View(10)->GetLLParts().GetSpriteAs<partsengine::CNumeralSprite>(1);
  EXPECT_EQ(numeral->GetCharacters().Get().size(), 4u);  // "-", "0", "0", "5"

  // Into the sub-scene: the main scene stays as it is.
  SetText(8, "main");
  // The same array is read a second time: a load does not use it up.
  ASSERT_TRUE(CallParts(560, {P(static_cast<IVMArray*>(&saved))}).Bool());
  auto* subPart = m_world.Engine().GetSubSceneParts(8);
  ASSERT_NE(subPart, nullptr);
  auto* subView = static_cast<partsengine::CGUIPartsView*>(subPart->GetPartsView());
  EXPECT_EQ(subView->GetLLParts().GetSpriteAs<partsengine::CTextSprite>(1)->GetText(), "kept");
  // The main scene has a part 8 too, so a load into the wrong scene would show up here as «kept».
  CallParts(410, {I(8), S(out), I(1)});
  EXPECT_EQ(std::string(out.Get()), "main");

  // One part on its own; a one-element array is refused.
  omrtest::IntArray one;
  ASSERT_TRUE(CallParts(561, {I(10), P(static_cast<IVMArray*>(&one))}).Bool());
  // Part 10 moves away from the saved -5, so the value read below can only come from the
  // single-part load.
  CallParts(464, {I(10), I(1), I(1)});
  ASSERT_TRUE(CallParts(562, {I(10), P(static_cast<IVMArray*>(&one))}).Bool());
  EXPECT_EQ(CallParts(465, {I(10), I(1)}).Int(), -5);
  omrtest::IntArray tiny({5});
  // The refusal is a plain false.
  EXPECT_FALSE(CallParts(559, {P(static_cast<IVMArray*>(&tiny))}).Bool());
  EXPECT_FALSE(CallParts(558, {I(0)}).Bool());
}

}  // namespace
