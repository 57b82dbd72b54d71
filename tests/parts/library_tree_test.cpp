// PartsEngine functions 151-192 through the table: the part tree, per-part key frames, flags,
// state sounds and the view update lock.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "platform/codepage.h"
#include "platform/string_wrapper.h"
#include "support/message_capture.h"
#include "support/parts/library_calls.h"

namespace {

using common::CStringWrapper;
using omrtest::CallBool;
using omrtest::CallInt;
using omrtest::CallVoid;
using omrtest::I;
using omrtest::P;

intptr_t S(CStringWrapper& text) { return P(static_cast<IString*>(&text)); }

std::vector<int32_t> Children(int32_t parent) {
  std::vector<int32_t> children;
  for (int32_t i = 0; i < CallInt(158, {I(parent)}); ++i)
    children.push_back(CallInt(160, {I(parent), I(i)}));
  return children;
}

}  // namespace

TEST(PartsLibraryTree, AttachingAppendsInsertsAndMoves) {
  omrtest::PartsLibraryWorld world;
  for (int32_t child : {2, 3, 4}) CallVoid(155, {I(1), I(child)});
  EXPECT_EQ(Children(1), (std::vector<int32_t>{2, 3, 4}));
  CallVoid(155, {I(1), I(2)});  // already a child: to the end
  EXPECT_EQ(Children(1), (std::vector<int32_t>{3, 4, 2}));
  CallVoid(156, {I(1), I(-3), I(5)});  // below 0: first
  CallVoid(156, {I(1), I(4), I(6)});   // the length: last
  CallVoid(156, {I(1), I(1), I(2)});   // a child moves
  EXPECT_EQ(Children(1), (std::vector<int32_t>{5, 2, 3, 4, 6}));
  EXPECT_EQ(CallInt(152, {I(2)}), 1);
  EXPECT_TRUE(CallBool(153, {I(1), I(6)}));
  EXPECT_FALSE(CallBool(153, {I(6), I(1)}));
  EXPECT_EQ(CallInt(159, {I(1), I(3)}), 2);
  EXPECT_EQ(CallInt(159, {I(1), I(99)}), -1);  // a stranger
  EXPECT_EQ(CallInt(159, {I(0), I(3)}), 0);    // no parent part
  EXPECT_EQ(CallInt(160, {I(1), I(5)}), 0);
  EXPECT_EQ(CallInt(160, {I(1), I(-1)}), 0);

  // 151 with a parent attaches as 155 does; with 0 the child goes back under its root.
  const int32_t root = CallInt(7);
  CallVoid(151, {I(7), I(1)});
  EXPECT_EQ(Children(1).back(), 7);
  CallVoid(151, {I(7), I(0)});
  EXPECT_EQ(CallInt(152, {I(7)}), root);
  EXPECT_EQ(Children(root).back(), 7);

  // Removing moves a child under the root above the parent; clearing does so for every child.
  CallVoid(157, {I(1), I(5)});
  EXPECT_EQ(CallInt(152, {I(5)}), root);
  CallVoid(154, {I(1)});
  EXPECT_EQ(CallInt(158, {I(1)}), 0);
  EXPECT_EQ(CallInt(152, {I(6)}), root);
}

TEST(PartsLibraryTree, InvalidChildrenRootsAndCycles) {
  omrtest::PartsLibraryWorld world;
  omrtest::MessageCapture boxes;
  const int32_t root = CallInt(7);
  CallVoid(155, {I(1), I(0)});
  EXPECT_EQ(world.m_host.m_vmErrors,
            std::vector<std::string>{platform::Sys("無効なパーツ番号【 0 】です\n")});
  EXPECT_EQ(CallInt(158, {I(1)}), 0);

  // A root as child is refused without a word; a root as parent of a removal changes nothing.
  world.m_host.m_vmErrors.clear();
  CallVoid(155, {I(1), I(root)});
  CallVoid(157, {I(root), I(1)});
  EXPECT_TRUE(world.m_host.m_vmErrors.empty());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(CallInt(158, {I(1)}), 0);
  EXPECT_EQ(CallInt(152, {I(1)}), root);

  // Detaching a root is refused with the lock line.
  omrtest::DebugCapture debug;
  CallVoid(151, {I(root), I(0)});
  EXPECT_TRUE(debug.Contains("パーツアクセスをブロックしました【" + std::to_string(root) + "】"));

  CallVoid(155, {I(1), I(2)});
  CallVoid(155, {I(2), I(1)});  // would close a cycle
  EXPECT_TRUE(boxes.Contains("パーツの親子関係に循環が発生しました。"));
  EXPECT_EQ(CallInt(152, {I(1)}), root);
}

TEST(PartsLibraryKeyFrames, CGNameKeysCheckEachNamedCGOnce) {
  omrtest::PartsLibraryWorld world;
  world.m_sprites.m_cgs = {{"pt01", {64, 48}}, {"pt03", {64, 48}}, {"pt", {8, 8}}};
  CStringWrapper pattern("pt%02d"), plain("pt"), curve("");
  partsengine::CGUIModel& model = world.List().Get(10)->GetModel();

  EXPECT_TRUE(CallBool(165, {I(10), S(pattern), I(1), I(1), I(0), I(100), S(curve)}));
  EXPECT_FALSE(CallBool(165, {I(10), S(pattern), I(1), I(3), I(0), I(100), S(curve)}));
  EXPECT_EQ(model.m_cgAnimation.GetFrames().size(), 2u);  // kept although pt02 is missing

  // Without a conversion every index names the same CG: one look-up, however many.
  world.m_sprites.m_existsQueries = 0;
  EXPECT_TRUE(CallBool(165, {I(10), S(plain), I(0), I(INT_MAX), I(0), I(100), S(curve)}));
  EXPECT_EQ(world.m_sprites.m_existsQueries, 1);

  EXPECT_FALSE(CallBool(165, {I(0), S(pattern), I(1), I(1), I(0), I(100), S(curve)}));
  EXPECT_TRUE(CallBool(166, {I(10), I(200)}));
  EXPECT_FALSE(CallBool(166, {I(-1), I(200)}));
}

TEST(PartsLibraryKeyFrames, KeysDriveThePartWhileTheSceneMoves) {
  omrtest::PartsLibraryWorld world;
  CStringWrapper curve("");
  CallVoid(161, {I(10), omrtest::F(0), omrtest::F(0), omrtest::F(100), omrtest::F(50), I(0), I(100),
                 S(curve)});
  CallVoid(163, {I(10), I(0), I(0), I(0), I(100), I(200), I(250), I(0), I(100), S(curve)});
  CallVoid(175, {I(10), I(10), I(0), I(0), I(100)});
  CallVoid(16);
  CallVoid(20, {I(50), I(0)});
  CallVoid(12, {I(16), I(0), I(0)});
  const partsengine::CGUIModel& model = world.List().Find(10)->GetModel();
  EXPECT_EQ(model.m_x, 50.0f);
  EXPECT_EQ(model.m_y, 25.0f);
  EXPECT_EQ(model.m_addColor, (std::array<int32_t, 3>{50, 100, 125}));
  EXPECT_EQ(model.m_shakeY, 0);  // only the x axis shakes
  CallVoid(17);
  EXPECT_TRUE(model.m_xList.IsEmpty());
}

TEST(PartsLibraryFlags, PerStateValuesAndFlags) {
  omrtest::PartsLibraryWorld world;
  EXPECT_TRUE(CallBool(181, {I(10), I(2)}));  // 1 by default
  CallVoid(180, {I(10), I(0), I(2)});
  EXPECT_FALSE(CallBool(181, {I(10), I(2)}));
  CallVoid(180, {I(10), I(1), I(4)});  // no such state: nothing
  EXPECT_FALSE(CallBool(181, {I(10), I(4)}));

  CStringWrapper sound("カチッ"), out("sentinel");
  CallVoid(184, {I(10), S(sound), I(3)});
  CallVoid(185, {I(10), S(out), I(3)});
  EXPECT_EQ(out.Text(), "カチッ");
  CallVoid(185, {I(10), S(out), I(4)});
  EXPECT_EQ(out.Text(), "");
  out.Set("sentinel");
  CallVoid(185, {I(0), S(out), I(3)});
  EXPECT_EQ(out.Text(), "");

  struct Flag {
    int32_t set, get;
  } flags[] = {{176, 177}, {178, 179}, {182, 183}, {186, 187}, {188, 189}};
  for (const Flag& flag : flags) {
    SCOPED_TRACE(flag.set);
    EXPECT_FALSE(CallBool(flag.get, {I(10)}));
    CallVoid(flag.set, {I(10), I(1)});
    EXPECT_TRUE(CallBool(flag.get, {I(10)}));
  }
}

TEST(PartsLibraryViews, TheUpdateLockBracketsTheView) {
  omrtest::PartsLibraryWorld world;
  world.Engine().GetFactory().RegisterViewMaker([](int32_t type, partsengine::CLLPartsFactory*,
                                                   partsengine::CGUIComponentList*,
                                                   partsengine::CGUIComponent* component) {
    return static_cast<partsengine::CGUIView*>(new omrtest::FakeControlView(type, component));
  });
  CallVoid(191, {I(10), I(0)});  // a button, then locked
  auto* view = dynamic_cast<omrtest::FakeControlView*>(world.List().Find(10)->GetView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(CallInt(79, {I(10), I(1)}), 0);
  EXPECT_EQ(view->m_updateLocks, 1);
  CallVoid(192, {I(10)});
  EXPECT_EQ(view->m_updateUnlocks, 1);
  CallVoid(191, {I(10), I(0)});  // the same type: the same view, locked again
  EXPECT_EQ(world.List().Find(10)->GetView(), view);
  EXPECT_EQ(view->m_updateLocks, 2);
  CallVoid(190, {I(10)});
  EXPECT_EQ(view->m_updateLocks, 3);
}
