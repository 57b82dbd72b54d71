// PartsEngine functions 61-150 through the table: the GUI message queue, part tags and the
// properties of a part.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/sprites/sprite.h"
#include "platform/string_wrapper.h"
#include "support/parts/library_calls.h"

namespace {

using common::CStringWrapper;
using omrtest::CallBool;
using omrtest::CallInt;
using omrtest::CallParts;
using omrtest::CallVoid;
using omrtest::F;
using omrtest::I;
using omrtest::P;

// The cast matters because the slot is a bare integer: it must hold the address of the IString
// part of the wrapper, and the wrapper has to outlive the call.
intptr_t S(CStringWrapper& text) { return P(static_cast<IString*>(&text)); }

// Checks that the call ran and wrote its result, so a function that writes nothing cannot pass as
// one answering 0.0f.
float Float(int32_t number, std::vector<intptr_t> slots) {
  const omrtest::PartsCallResult call = CallParts(number, std::move(slots));
  EXPECT_TRUE(call.ran && call.Written());
  return call.Float();
}

}  // namespace

TEST(PartsLibraryMessages, TheFirstMessageOrTheEmptyQueuesDefaults) {
  omrtest::PartsLibraryWorld world;
  CStringWrapper text("sentinel");
  EXPECT_EQ(CallInt(63), 0);
  EXPECT_EQ(CallInt(64), -1);
  EXPECT_EQ(CallInt(66), 0);
  EXPECT_EQ(CallInt(67), 0);
  EXPECT_EQ(CallInt(69, {I(0)}), 0);
  CallVoid(72, {I(0), S(text)});
  EXPECT_EQ(text.Text(), "");  // always written
  CallVoid(62);                // nothing to pop

  // Setting the tag also makes part 10, which the Find below relies on.
  CallVoid(73, {I(10), I(7)});
  partsengine::CGUIComponent* sender = world.List().Find(10);
  ASSERT_NE(sender, nullptr);
  partsengine::CGUIMessageList& queue = world.Engine().GetMainScene().GetMessageList();
  // The three ints become the message's arguments, so 67 answers 3, index 1 reads 4, and index 3
  // is the first one past the end.
  queue.OnButton(sender, 3, 4, 1);
  // Waits behind the button message: the reads below still describe the first message until 62
  // pops it.
  queue.OnCheckChanged(sender, 1);
  EXPECT_EQ(CallInt(63), 10);
  EXPECT_EQ(CallInt(64), 7);
  EXPECT_EQ(CallInt(66), 5);
  EXPECT_EQ(CallInt(67), 3);
  EXPECT_EQ(CallInt(68, {I(0)}), 1);
  EXPECT_EQ(CallInt(69, {I(1)}), 4);
  EXPECT_EQ(Float(70, {I(1)}), 0.0f);  // an int argument has no float value
  for (int32_t index : {-1, 3}) EXPECT_EQ(CallInt(69, {I(index)}), 0);

  CallVoid(62);
  EXPECT_EQ(CallInt(66), 22);
  EXPECT_TRUE(CallBool(71, {I(0)}));
  // The check message is still in the main scene's queue, so 61 has something to empty in both
  // scenes.
  world.Engine().GetSubScene().GetMessageList().OnTextDecided(sender);
  CallVoid(61);  // both scenes' queues
  EXPECT_EQ(CallInt(67), 0);
  EXPECT_TRUE(world.Engine().GetSubScene().GetMessageList().GetMainQueue().empty());
}

// 65 looks a part up without making it, unlike getters such as 107, so function 3 must still
// answer false after each read of an unused number.
TEST(PartsLibraryMessages, TagsReadOnlyExistingPartsButSetOnAnyNumber) {
  omrtest::PartsLibraryWorld world;
  EXPECT_EQ(CallInt(65, {I(10)}), -1);
  EXPECT_FALSE(CallBool(3, {I(10)}));
  CallVoid(73, {I(10), I(7)});
  EXPECT_EQ(CallInt(65, {I(10)}), 7);
  EXPECT_EQ(CallInt(65, {I(11)}), -1);
  EXPECT_FALSE(CallBool(3, {I(11)}));
}

TEST(PartsLibraryProperties, ClampsAndDefaultsOfANewPart) {
  omrtest::PartsLibraryWorld world;
  // A getter on a new number makes the part with the model's defaults.
  EXPECT_EQ(CallInt(107, {I(10)}), 255);
  // Each getter gets a number of its own, so each one meets a part that no earlier call has made.
  EXPECT_EQ(CallInt(150, {I(11)}), 3);
  EXPECT_EQ(CallInt(134, {I(12)}), 0);
  EXPECT_EQ(CallInt(134, {I(0)}), -1);

  CallVoid(106, {I(10), I(300)});
  EXPECT_EQ(CallInt(107, {I(10)}), 255);
  CallVoid(106, {I(10), I(-5)});
  EXPECT_EQ(CallInt(107, {I(10)}), 0);
  // Each channel is clamped to 0..255 on its own: -1 becomes 0, 128 stays, 999 becomes 255.
  CallVoid(108, {I(10), I(-1), I(128), I(999)});
  EXPECT_EQ(
      (std::array<int32_t, 3>{CallInt(109, {I(10)}), CallInt(110, {I(10)}), CallInt(111, {I(10)})}),
      (std::array<int32_t, 3>{0, 128, 255}));
  CallVoid(112, {I(10), I(300), I(-2), I(7)});
  EXPECT_EQ(
      (std::array<int32_t, 3>{CallInt(113, {I(10)}), CallInt(114, {I(10)}), CallInt(115, {I(10)})}),
      (std::array<int32_t, 3>{255, 0, 7}));
  CallVoid(128, {I(10), I(1), I(2), I(3), I(4)});  // top, bottom, left, right
  EXPECT_EQ((std::array<int32_t, 4>{CallInt(129, {I(10)}), CallInt(130, {I(10)}),
                                    CallInt(131, {I(10)}), CallInt(132, {I(10)})}),
            (std::array<int32_t, 4>{1, 2, 3, 4}));
  // Only the value that 127 reads changes; the one behind 125 keeps its 0.
  CallVoid(124, {I(10), F(30.0f)});
  EXPECT_EQ(Float(127, {I(10)}), 30.0f);
  EXPECT_EQ(Float(125, {I(10)}), 0.0f);
}

// A setter that stores nothing new leaves the model's changed mark alone; the two flags that
// are only stored never mark it.
TEST(PartsLibraryProperties, OnlyARealChangeMarksTheModel) {
  omrtest::PartsLibraryWorld world;
  // Makes the part, so that the model can be fetched, and stores the position that the first row
  // repeats.
  CallVoid(80, {I(10), F(1.0f), F(2.0f)});
  partsengine::CGUIModel& model = world.List().Find(10)->GetModel();
  struct Case {
    const char* what;
    int32_t number;
    std::vector<intptr_t> slots;
    bool marks;
  };
  // The rows run in order on one part, so each starts from what the earlier ones stored. Alpha 400
  // clamps to 255 and add colour -3 to 0, both equal to the defaults, so neither counts as a
  // change.
  const Case cases[] = {
      {"same position", 80, {I(10), F(1.0f), F(2.0f)}, false},
      {"new y only", 80, {I(10), F(1.0f), F(3.0f)}, true},
      {"same z", 81, {I(10), I(0)}, false},
      {"alpha clamped to the stored value", 106, {I(10), I(400)}, false},
      {"same add colour after the clamp", 108, {I(10), I(-3), I(0), I(0)}, false},
      {"one margin", 128, {I(10), I(0), I(0), I(0), I(1)}, true},
      {"save flag", 76, {I(10), I(0)}, false},
      {"state lock", 94, {I(10), I(1)}, false},
      {"same skip rate", 149, {I(10), I(3)}, false},
      {"new skip rate", 149, {I(10), I(2)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each call, so a mark left by one row cannot be taken for the next row's.
    model.m_changed = false;
    CallVoid(c.number, c.slots);
    EXPECT_EQ(model.m_changed, c.marks);
  }
  // The second row's y of 3 is what remains, and the two flags hold their values although storing
  // them marked nothing.
  EXPECT_EQ(Float(82, {I(10)}), 1.0f);
  EXPECT_EQ(Float(83, {I(10)}), 3.0f);
  EXPECT_FALSE(CallBool(77, {I(10)}));
  EXPECT_TRUE(CallBool(95, {I(10)}));
}

TEST(PartsLibraryProperties, ScreenQuadOfACGInOriginModeFive) {
  omrtest::PartsLibraryWorld world;
  world.m_sprites.m_cgs["cg"] = {100, 50};
  // Gives the part a sprite of type 11 for state 1, which the lookup below then finds as a CG
  // sprite.
  CallVoid(78, {I(10), I(11), I(1)});
  partsengine::CLLParts* parts = world.List().Find(10)->GetLLParts();
  ASSERT_NE(parts, nullptr);
  auto* cg = dynamic_cast<partsengine::ISpriteCG*>(
      parts->GetSpriteOfType(partsengine::CLLParts::kCGSprite, 1));
  ASSERT_NE(cg, nullptr);
  ASSERT_TRUE(cg->LoadCG("cg", 0));
  EXPECT_EQ(CallInt(79, {I(10), I(1)}), 11);
  EXPECT_EQ(CallInt(98, {I(10)}), 100);
  EXPECT_EQ(CallInt(99, {I(10)}), 50);
  CallVoid(96, {I(10), I(5)});
  CallVoid(80, {I(10), F(10.0f), F(20.0f)});

  // -999 is none of the expected coordinates, so a corner left unwritten shows up.
  std::array<float, 8> corners;
  corners.fill(-999.0f);
  // Slots follow the row of 89: the part number, eight float references, then the state.
  auto call = [&](int32_t number) {
    std::vector<intptr_t> slots = {I(number)};
    for (float& corner : corners) slots.push_back(P(&corner));
    slots.push_back(I(1));
    CallVoid(89, slots);
  };
  call(0);  // no part: nothing written
  EXPECT_EQ(corners[0], -999.0f);
  call(10);
  // Mode 5 centres the 100 x 50 picture on (10, 20): x runs from 10 - 50 = -40 to 60 and y from 20
  // - 25 = -5 to 45. The pairs go top left, top right, bottom left, bottom right.
  EXPECT_EQ(corners, (std::array<float, 8>{-40, -5, 60, -5, -40, 45, 60, 45}));
}

TEST(PartsLibraryProperties, ActivationDeactivatesTheControllersOtherViews) {
  omrtest::PartsLibraryWorld world;
  CallVoid(74, {I(10)});
  EXPECT_TRUE(CallBool(75, {I(10)}));
  // No controller is pushed in between, so 10 and 11 belong to the same one, and activating 11
  // takes the active state from 10.
  CallVoid(74, {I(11)});
  EXPECT_TRUE(CallBool(75, {I(11)}));
  EXPECT_FALSE(CallBool(75, {I(10)}));
}
