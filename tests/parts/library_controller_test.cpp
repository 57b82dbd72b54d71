// PartsEngine functions 0-20 through the table: deleting parts, automatic numbers, the
// controller stack, the input switch and the scene's motion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "support/message_capture.h"
#include "support/parts/int_array.h"
#include "support/parts/library_calls.h"

namespace {

using omrtest::CallBool;
using omrtest::CallInt;
using omrtest::CallVoid;
using omrtest::I;
using omrtest::IntArray;
using omrtest::P;

constexpr int32_t kFirstAutomatic = 1000010000;

// The main roots of the stacked controllers, bottom first (function 9 over function 10's count).
std::vector<int32_t> Roots() {
  std::vector<int32_t> roots;
  for (int32_t i = 0; i < CallInt(10); ++i) roots.push_back(CallInt(9, {I(i)}));
  return roots;
}

}  // namespace

TEST(PartsLibraryParts, DeletingRefusesControllerRootsAndSparesAutomaticNumbers) {
  omrtest::PartsLibraryWorld world;
  // The default controller holds the first two automatic numbers; a taken number stays taken.
  EXPECT_EQ(CallInt(2), kFirstAutomatic + 2);
  EXPECT_EQ(CallInt(2), kFirstAutomatic + 3);

  const int32_t root = CallInt(7);
  omrtest::DebugCapture debug;
  CallVoid(0, {I(root)});
  EXPECT_TRUE(debug.Contains("パーツアクセスをブロックしました【" + std::to_string(root) +
                             "】\n  このパーツはシステムでロックしています\n"));
  EXPECT_TRUE(CallBool(3, {I(root)}));

  // Script numbers go in ascending order with their tags; automatic numbers stay.
  CallVoid(73, {I(999999999), I(9)});
  CallVoid(73, {I(5), I(50)});
  CallVoid(73, {I(kFirstAutomatic + 2), I(77)});
  IntArray tags({-7});
  CallVoid(1, {P(&tags)});
  EXPECT_EQ(tags.m_values, (std::vector<int>{50, 9}));
  EXPECT_FALSE(CallBool(3, {I(5)}));
  EXPECT_FALSE(CallBool(3, {I(999999999)}));
  EXPECT_TRUE(CallBool(3, {I(kFirstAutomatic + 2)}));
  CallVoid(1, {P(&tags)});  // nothing left to delete: the array stays as it is
  EXPECT_EQ(tags.m_values, (std::vector<int>{50, 9}));

  // A deleted part's number is free again; a missing number is no fault.
  CallVoid(0, {I(kFirstAutomatic + 2)});
  CallVoid(0, {I(12345)});
  EXPECT_EQ(CallInt(2), kFirstAutomatic + 2);
}

TEST(PartsLibraryControllers, PushInsertsAfterTheNamedOrTheCurrentController) {
  omrtest::PartsLibraryWorld world;
  EXPECT_EQ(CallInt(9, {I(0)}), -1);  // an empty stack
  const int32_t a = CallInt(4, {I(-1)});
  // The input root took the first reserved number, the main root the second.
  EXPECT_EQ(world.Stack().CurrentOrTop()->GetInputRoot()->GetNumber(), a - 1);
  const int32_t b = CallInt(4, {I(a)});
  const int32_t c = CallInt(4, {I(a)});
  EXPECT_EQ(Roots(), (std::vector<int32_t>{a, c, b}));
  EXPECT_EQ(CallInt(7), c);

  CallVoid(6, {I(a)});
  EXPECT_EQ(CallInt(7), a);
  const int32_t d = CallInt(4, {I(424242)});  // no controller has that root: after the current one
  EXPECT_EQ(Roots(), (std::vector<int32_t>{a, d, c, b}));
  EXPECT_EQ(CallInt(8, {I(d)}), 1);
  EXPECT_EQ(CallInt(8, {I(424242)}), -1);

  EXPECT_EQ(CallInt(9, {I(-1)}), d);      // the current one
  EXPECT_EQ(CallInt(9, {I(100000)}), b);  // past the top: the top
  EXPECT_EQ(CallInt(10), 4);

  // The default controller can be made current; an unknown root leaves none current, and the
  // top then serves.
  const int32_t defaultRoot = CallInt(11);
  EXPECT_EQ(defaultRoot, kFirstAutomatic);
  CallVoid(6, {I(defaultRoot)});
  EXPECT_EQ(CallInt(7), defaultRoot);
  EXPECT_EQ(CallInt(8, {I(defaultRoot)}), -1);  // never counted among the stacked ones
  CallVoid(6, {I(0)});
  EXPECT_EQ(CallInt(7), b);
}

// Two numbers are reserved before the limit is seen; a refused push gives both back.
TEST(PartsLibraryControllers, APushRefusedAtTheLimitGivesItsNumbersBack) {
  omrtest::PartsLibraryWorld world;
  for (size_t i = 0; i < partsengine::CGUIControllerStack::kMaxControllers; ++i) CallInt(4, {I(0)});
  const int32_t refused = CallInt(4, {I(0)});
  EXPECT_EQ(CallInt(10), 10000);
  EXPECT_FALSE(CallBool(3, {I(refused)}));
  EXPECT_EQ(CallInt(2), refused - 1);
  EXPECT_EQ(CallInt(2), refused);
}

TEST(PartsLibraryControllers, PopKeepsTheLastControllerAndMovesCurrentDown) {
  omrtest::PartsLibraryWorld world;
  const int32_t a = CallInt(4, {I(0)});
  IntArray tags({42});
  CallVoid(5, {P(&tags), I(a)});  // the only controller stays
  EXPECT_EQ(tags.m_values, std::vector<int>{42});
  EXPECT_EQ(Roots(), std::vector<int32_t>{a});

  const int32_t b = CallInt(4, {I(a)});
  CallVoid(6, {I(a)});
  CallVoid(73, {I(30), I(3)});  // made under the current controller, a
  CallVoid(73, {I(31), I(4)});
  CallVoid(155, {I(30), I(31)});
  CallVoid(5, {P(&tags), I(a)});
  EXPECT_EQ(tags.m_values, (std::vector<int>{3, 4}));  // each part before its children
  EXPECT_EQ(Roots(), std::vector<int32_t>{b});
  EXPECT_EQ(CallInt(7), b);  // the removed bottom was current: the new bottom is
  EXPECT_FALSE(CallBool(3, {I(30)}));
  EXPECT_FALSE(CallBool(3, {I(a)}));

  // An unknown root removes the current controller.
  const int32_t c = CallInt(4, {I(b)});
  CallVoid(5, {P(&tags), I(-9)});
  EXPECT_EQ(Roots(), std::vector<int32_t>{b});
  EXPECT_FALSE(CallBool(3, {I(c)}));
}

TEST(PartsLibraryInput, TheNestingCountPairsEnableAndDisable) {
  omrtest::PartsLibraryWorld world;
  const int32_t root = CallInt(7);
  partsengine::CGUIController* controller = world.Stack().FindController(root);
  ASSERT_NE(controller, nullptr);
  auto enabled = [&] { return controller->GetInput().IsEnabled(); };
  struct Step {
    int32_t function;
    int32_t count;
    bool on;
  } steps[] = {{13, 1, true}, {13, 2, true}, {14, 1, true}, {14, 0, false}, {14, 0, false}};
  for (const Step& step : steps) {
    CallVoid(step.function);
    EXPECT_EQ(world.Stack().GetInputNestingCount(), step.count);
    EXPECT_EQ(enabled(), step.on);
    EXPECT_EQ(world.Stack().GetDefaultController()->GetInput().IsEnabled(), step.on);
  }
  CallVoid(13);
  const int32_t pushed = CallInt(4, {I(0)});  // made while input is on: enabled at once
  EXPECT_TRUE(world.Stack().FindController(pushed)->GetInput().IsEnabled());
}

TEST(PartsLibraryMotion, SkippingPutsPartsAtTheirEndWhileTheSceneStillPlays) {
  omrtest::PartsLibraryWorld world;
  CallVoid(162, {I(10), I(0), I(255), I(0), I(100), 0});
  CallVoid(27, {I(0), I(0), I(0), I(500)});  // the scene's own end: 500 ms
  EXPECT_FALSE(CallBool(18));
  CallVoid(16);
  CallVoid(20, {I(50), I(0)});
  CallVoid(12, {I(16), I(0), I(0)});
  EXPECT_TRUE(CallBool(18));
  const int32_t halfway = CallInt(107, {I(10)});
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 255);

  CallVoid(19);
  EXPECT_EQ(CallInt(107, {I(10)}), 255);
  EXPECT_TRUE(CallBool(18));  // the scene clock (50) is still before its end
  for (int i = 0; i < 9; ++i) CallVoid(12, {I(16), I(0), I(0)});
  EXPECT_FALSE(CallBool(18));

  CallVoid(17);
  EXPECT_FALSE(CallBool(18));
  CallVoid(19);  // not playing: nothing
  EXPECT_EQ(CallInt(107, {I(10)}), 255);
}
