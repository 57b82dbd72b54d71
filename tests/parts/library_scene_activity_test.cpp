// PartsEngine functions 21-60 through the table: the motion state, the thumbnail, the click
// sound, the clicked part, the parts sounds, scene keys and activities.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "platform/string_wrapper.h"
#include "support/parts/int_array.h"
#include "support/parts/library_calls.h"

namespace {

using common::CStringWrapper;
using omrtest::CallBool;
using omrtest::CallInt;
using omrtest::CallParts;
using omrtest::CallVoid;
using omrtest::I;
using omrtest::P;

intptr_t S(CStringWrapper& text) { return P(static_cast<IString*>(&text)); }

}  // namespace

TEST(PartsLibraryScene, ShakeKeysMoveOnlyTheirAxisAndThePushedStateRestsTheScreen) {
  omrtest::PartsLibraryWorld world;
  CallVoid(27, {I(8), I(0), I(0), I(1000)});
  CallVoid(16);
  CallVoid(20, {I(50), I(0)});
  for (int i = 0; i < 10; ++i) CallVoid(12, {I(16), I(0), I(0)});
  bool movedX = false;
  for (const auto& [x, y] : world.m_sprites.m_offsets) {
    EXPECT_EQ(y, 0);
    movedX |= x != 0;
  }
  EXPECT_TRUE(movedX);

  CallVoid(21, {I(1)});  // both scenes put their motion aside; the screen rests
  EXPECT_EQ(world.m_sprites.m_offsets.back(), (std::pair<int32_t, int32_t>{0, 0}));
  EXPECT_FALSE(CallBool(18));
  CallVoid(21, {I(0)});
  EXPECT_TRUE(CallBool(18));
}

TEST(PartsLibraryScene, ClickSoundClickedPartAndPartsSounds) {
  omrtest::RecordingChannelSets sets;  // outlives the engine, which releases its channels
  omrtest::PartsLibraryWorld world;
  world.m_host.m_soundSets = &sets;

  CStringWrapper name("ピッ");
  CallVoid(23, {S(name)});
  CStringWrapper out("old");
  CallVoid(24, {S(out)});
  EXPECT_EQ(out.Text(), "ピッ");

  // An update without a click records the input root of the current controller.
  const int32_t root = CallInt(7);
  CallVoid(13);
  CallVoid(12, {I(16), I(0), I(0)});
  const int32_t inputRoot = world.Stack().FindController(root)->GetInputRoot()->GetNumber();
  EXPECT_EQ(CallInt(25), inputRoot);
  // Disabled input keeps the number of its last enabled update, across updates.
  CallVoid(14);
  EXPECT_EQ(CallInt(25), inputRoot);
  CallVoid(12, {I(16), I(0), I(0)});
  EXPECT_EQ(CallInt(25), inputRoot);

  sets.m_released.clear();
  CallVoid(26);
  EXPECT_EQ(sets.m_released, (std::vector<int32_t>{2, 3}));
}

// The scene's answer: a picture that could not be written is no success.
TEST(PartsLibraryScene, ThumbnailAnswersWhetherThePictureWasWritten) {
  for (bool works : {true, false}) {
    SCOPED_TRACE(works);
    omrtest::PartsLibraryWorld world;
    world.m_sprites.m_saveWorks = works;
    CStringWrapper file("thumb.qnt");
    EXPECT_EQ(CallBool(22, {S(file), I(0)}), works);
    EXPECT_EQ(world.m_sprites.m_savedSizes,
              (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));  // width 0 counts as 1
  }
}

TEST(PartsLibraryActivities, NamedPartsNamesListsAndEndKeys) {
  omrtest::PartsLibraryWorld world;
  CStringWrapper act("act"), a("a"), b("b"), none("none");
  EXPECT_TRUE(CallBool(30, {S(act)}));
  EXPECT_FALSE(CallBool(30, {S(act)}));  // taken
  EXPECT_TRUE(CallBool(29, {S(act)}));

  EXPECT_TRUE(CallBool(37, {S(act), S(b), I(11)}));
  EXPECT_TRUE(CallBool(37, {S(act), S(a), I(10)}));
  EXPECT_FALSE(CallBool(37, {S(act), S(none), I(10)}));  // 10 already has a name
  EXPECT_FALSE(CallBool(37, {S(act), S(a), I(12)}));     // so has a
  EXPECT_EQ(CallInt(40, {S(act)}), 2);
  EXPECT_TRUE(CallBool(38, {S(act), S(none)}));  // nothing to remove is no failure

  CStringWrapper name("sentinel");
  int32_t number = -7;
  for (int32_t index : {-1, 2}) {
    EXPECT_FALSE(CallBool(41, {I(index), S(act), S(name), P(&number)}));
    EXPECT_EQ(name.Text(), "sentinel");
    EXPECT_EQ(number, -7);
  }
  EXPECT_TRUE(CallBool(41, {I(1), S(act), S(name), P(&number)}));  // name order
  EXPECT_EQ(name.Text(), "b");
  EXPECT_EQ(number, 11);
  EXPECT_EQ(CallInt(44, {S(act), S(a)}), 10);
  EXPECT_EQ(CallInt(44, {S(act), S(none)}), 0);
  CallVoid(45, {S(name), S(act), I(99)});
  EXPECT_EQ(name.Text(), "");  // a number without a name writes the empty text

  CallVoid(46, {S(act), S(a)});
  EXPECT_TRUE(CallBool(49, {S(act), S(a)}));
  CallVoid(48, {S(act)});
  EXPECT_FALSE(CallBool(49, {S(act), S(a)}));

  CStringWrapper list("list"), one("one"), two("two");
  EXPECT_FALSE(CallBool(52, {S(act), S(list)}));
  CallVoid(51, {S(act), S(list), S(one)});
  CallVoid(51, {S(act), S(list), S(two)});
  EXPECT_EQ(CallInt(53, {S(act), S(list)}), 2);
  CallVoid(50, {S(act), S(list), S(two), I(5)});  // exactly one item afterwards
  EXPECT_EQ(CallInt(53, {S(act), S(list)}), 1);
  EXPECT_EQ(CallInt(55, {S(act), S(list)}), 5);
  CStringWrapper item("sentinel");
  CallVoid(54, {S(item), I(-1), S(act), S(list)});
  CallVoid(54, {S(item), I(1), S(act), S(list)});
  EXPECT_EQ(item.Text(), "sentinel");
  CallVoid(54, {S(item), I(0), S(act), S(list)});
  EXPECT_EQ(item.Text(), "two");

  for (int32_t key : {30, 10, 20}) CallVoid(56, {S(act), I(key)});
  CallVoid(57, {S(act), I(20)});
  EXPECT_EQ(CallInt(59, {S(act)}), 2);
  EXPECT_TRUE(CallBool(58, {S(act), I(30)}));
  EXPECT_FALSE(CallBool(58, {S(act), I(20)}));
  EXPECT_EQ(CallInt(60, {S(act), I(0)}), 10);
  EXPECT_EQ(CallInt(60, {S(act), I(1)}), 30);
  EXPECT_EQ(CallInt(60, {S(act), I(2)}), 0);
  EXPECT_EQ(CallInt(60, {S(act), I(-1)}), 0);
}

// Each function on a missing activity answers false or 0 and writes no out-argument.
TEST(PartsLibraryActivities, AMissingActivityAnswersNothing) {
  omrtest::PartsLibraryWorld world;
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  CStringWrapper missing("missing"), text("sentinel");
  omrtest::IntArray tags({42});
  int32_t cell = -7;
  for (int32_t number = 31; number <= 60; ++number) {
    if (number == 34 || number == 35 || number == 36) continue;  // file functions
    const hll::Function& row = *table.At(number);
    SCOPED_TRACE(row.name);
    std::vector<intptr_t> slots;
    for (size_t i = 0; i < row.parameters.Count(); ++i) {
      switch (row.parameters[i]) {
        case hll::Type::kString:
          slots.push_back(S(missing));
          break;
        case hll::Type::kRefString:
          slots.push_back(S(text));
          break;
        case hll::Type::kRefInt:
          slots.push_back(P(&cell));
          break;
        case hll::Type::kArrayInt:
          slots.push_back(P(static_cast<IVMArray*>(&tags)));
          break;
        default:
          slots.push_back(I(0));
      }
    }
    const omrtest::PartsCallResult call = CallParts(number, slots);
    EXPECT_TRUE(call.ran);
    if (row.result != hll::Type::kVoid) {
      EXPECT_EQ(call.cell, 0);
    }
  }
  EXPECT_EQ(text.Text(), "sentinel");
  EXPECT_EQ(cell, -7);
  EXPECT_EQ(tags.m_values, std::vector<int>{42});
  EXPECT_FALSE(CallBool(29, {S(missing)}));  // nothing was made on the way
}

TEST(PartsLibraryActivities, DeletingTakesTheNamedPartsAndTheirTags) {
  omrtest::PartsLibraryWorld world;
  CStringWrapper act("act"), a("a"), b("b"), c("c");
  ASSERT_TRUE(CallBool(30, {S(act)}));
  CallVoid(73, {I(10), I(7)});
  CallVoid(73, {I(12), I(8)});
  CallBool(37, {S(act), S(a), I(10)});
  CallBool(37, {S(act), S(b), I(11)});  // no part has 11
  CallBool(37, {S(act), S(c), I(12)});
  omrtest::IntArray tags;
  EXPECT_TRUE(CallBool(31, {S(act), P(static_cast<IVMArray*>(&tags))}));
  EXPECT_EQ(tags.m_values, (std::vector<int>{7, -1, 8}));
  EXPECT_FALSE(CallBool(3, {I(10)}));
  EXPECT_FALSE(CallBool(3, {I(12)}));
  EXPECT_FALSE(CallBool(29, {S(act)}));
}

// The text an activity writes reads back as a new activity; a taken name refuses it.
TEST(PartsLibraryActivities, TextFormReadsBack) {
  omrtest::PartsLibraryWorld world;
  CStringWrapper act("act"), copy("copy"), a("a"), text;
  ASSERT_TRUE(CallBool(30, {S(act)}));
  CallVoid(73, {I(10), I(3)});
  CallBool(37, {S(act), S(a), I(10)});
  CallVoid(56, {S(act), I(27)});
  ASSERT_TRUE(CallBool(32, {S(text), S(act)}));
  EXPECT_FALSE(text.Text().empty());
  EXPECT_FALSE(CallBool(33, {S(act), S(text)}));
  ASSERT_TRUE(CallBool(33, {S(copy), S(text)}));
  EXPECT_EQ(CallInt(40, {S(copy)}), 1);
  EXPECT_TRUE(CallBool(58, {S(copy), I(27)}));
}
