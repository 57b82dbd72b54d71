// The controller stack: implicit pushes, insertion and removal, lookups, the lock, the input
// switch and the bound on controllers.
#include <gtest/gtest.h>

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"

namespace {

using partsengine::CGUIComponent;
using partsengine::CGUIControllerStack;

constexpr int32_t kAuto = partsengine::CGUIComponentList::kFirstAutomaticNumber;

struct StackWorld : omrtest::PartsWorld {
  CGUIControllerStack m_stack{nullptr, &m_factory};

  CGUIComponent* Part(int32_t number) { return m_stack.GetList().Get(number); }
  int32_t RootAt(size_t index) {
    return m_stack.GetControllerAt(index)->GetMainRoot()->GetNumber();
  }
  // Pushes a controller with explicit roots (input = main + 1).
  void Push(int32_t mainRoot, int32_t index) {
    m_stack.PushController(mainRoot + 1, mainRoot, index);
  }
};

TEST(ControllerStack, FirstPartPushesAControllerWhoseRootIsItsParent) {
  StackWorld world;
  CGUIControllerStack& stack = world.m_stack;
  EXPECT_EQ(stack.GetCount(), 0u);
  // The default controller drew the first two automatic numbers: main root, then input root.
  EXPECT_EQ(stack.GetDefaultController()->GetMainRoot()->GetNumber(), kAuto);
  EXPECT_EQ(stack.GetDefaultController()->GetInputRoot()->GetNumber(), kAuto + 1);

  CGUIComponent* ten = world.Part(10);
  ASSERT_EQ(stack.GetCount(), 1u);
  EXPECT_EQ(stack.GetCurrentRootNumber(), kAuto + 2);
  EXPECT_EQ(stack.GetControllerAt(0)->GetInputRoot()->GetNumber(), kAuto + 3);
  EXPECT_EQ(ten->GetModel().m_parent, kAuto + 2);
  EXPECT_EQ(world.Part(kAuto + 2)->GetModel().m_children, (std::vector<int32_t>{10}));
  // Roots are in no tree and locked.
  EXPECT_EQ(world.Part(kAuto + 2)->GetModel().m_parent, 0);
  EXPECT_TRUE(world.Part(kAuto + 2)->IsSystemLocked());
  EXPECT_TRUE(world.Part(kAuto + 3)->IsSystemLocked());

  // A later part is attached to the current controller, last among its siblings.
  world.Push(1000050000, -1);
  world.Part(11);
  EXPECT_EQ(world.Part(11)->GetModel().m_parent, 1000050000);
  EXPECT_EQ(world.Part(1000050000)->GetModel().m_children, (std::vector<int32_t>{11}));
}

TEST(ControllerStack, PushInsertsAboveTheCurrentAndBecomesCurrent) {
  StackWorld world;
  CGUIControllerStack& stack = world.m_stack;
  world.Push(1000050000, -1);  // [A]
  world.Push(1000050010, -1);  // [A B]
  world.Push(1000050020, 0);   // [C A B], C current at 0
  ASSERT_EQ(stack.CurrentIndex(), 0);
  world.Push(1000050030, -1);  // just above C
  ASSERT_EQ(stack.GetCount(), 4u);
  EXPECT_EQ(stack.CurrentIndex(), 1);
  EXPECT_EQ(world.RootAt(1), 1000050030);
  // An index beyond the top appends.
  world.Push(1000050040, 99);
  EXPECT_EQ(stack.CurrentIndex(), 4);

  EXPECT_EQ(stack.IndexOfRoot(1000050010), 3);
  EXPECT_EQ(stack.IndexOfRoot(1000050011), -1);  // an input root is not a main root
  EXPECT_EQ(stack.GetRootNumberAt(-1), 1000050040);
  EXPECT_EQ(stack.GetRootNumberAt(0), 1000050020);
  EXPECT_EQ(stack.GetRootNumberAt(1000), 1000050040);
  EXPECT_EQ(stack.FindController(1000050000), stack.GetControllerAt(2));
  EXPECT_EQ(stack.FindController(kAuto), stack.GetDefaultController());
  EXPECT_EQ(stack.FindController(5), nullptr);
}

TEST(ControllerStack, RemoveDeletesTheTreeAndMovesCurrentDown) {
  StackWorld world;
  CGUIControllerStack& stack = world.m_stack;
  std::vector<int32_t> tags;
  stack.RemoveController(tags, -1);  // an empty stack stays
  EXPECT_EQ(stack.GetRootNumberAt(0), -1);

  world.Push(1000050000, -1);
  world.Part(1)->GetModel().m_tag = 100;
  stack.RemoveController(tags, 0);  // the only controller stays
  EXPECT_TRUE(tags.empty());
  ASSERT_EQ(stack.GetCount(), 1u);

  world.Push(1000050010, 0);  // [B A], B current
  world.Part(2)->GetModel().m_tag = 200;
  world.Part(3)->GetModel().m_tag = 300;
  ASSERT_TRUE(world.Part(2)->GetTreeUnit().AddChild(3));
  world.Part(2)->GetModel().AppendChild(3);
  stack.RemoveController(tags, 0);
  EXPECT_EQ(tags, (std::vector<int32_t>{200, 300}));  // pre-order
  for (int32_t gone : {2, 3, 1000050010, 1000050011})
    EXPECT_FALSE(stack.GetList().Exists(gone)) << gone;
  ASSERT_EQ(stack.GetCount(), 1u);
  EXPECT_EQ(stack.GetCurrentController(), stack.GetControllerAt(0));
  EXPECT_TRUE(stack.GetList().Exists(1));

  // Removing a controller that is not current keeps the current one.
  world.Push(1000050020, -1);  // [A C], C current
  stack.RemoveController(tags, 0);
  EXPECT_EQ(stack.GetRootNumberAt(-1), 1000050020);
  EXPECT_EQ(tags, (std::vector<int32_t>{100}));
}

TEST(ControllerStack, LockedRootsRefuseScriptAccess) {
  StackWorld world;
  omrtest::DebugCapture debug;
  world.Part(10);
  EXPECT_EQ(world.m_stack.GetComponent(kAuto + 2), nullptr);
  EXPECT_EQ(debug.Text(),
            "パーツアクセスをブロックしました【1000010002】\n"
            "  このパーツはシステムでロックしています\n");
  EXPECT_TRUE(world.m_stack.GetList().Exists(kAuto + 2));
  // Unlocked parts are fetched, or made on first use; typed getters ignore the lock.
  EXPECT_EQ(world.m_stack.GetComponent(10), world.Part(10));
  EXPECT_NE(world.m_stack.GetComponent(20), nullptr);
  EXPECT_NE(world.m_stack.GetPartsView(kAuto + 2), nullptr);
  EXPECT_EQ(world.m_stack.GetButtonView(0), nullptr);
}

TEST(ControllerStack, InputSwitchNestsAndNewControllersFollowIt) {
  StackWorld world;
  CGUIControllerStack& stack = world.m_stack;
  world.Push(1000050000, -1);
  auto enabled = [&] { return stack.GetControllerAt(0)->GetInput().IsEnabled(); };
  stack.SetInputEnabled(true);
  stack.SetInputEnabled(true);
  EXPECT_EQ(stack.GetInputNestingCount(), 2);
  EXPECT_TRUE(enabled());
  EXPECT_TRUE(stack.GetDefaultController()->GetInput().IsEnabled());
  stack.SetInputEnabled(false);  // still one request open
  EXPECT_TRUE(enabled());
  world.Push(1000050010, -1);  // enabled at once while the count is above 0
  EXPECT_TRUE(stack.GetControllerAt(1)->GetInput().IsEnabled());
  stack.SetInputEnabled(false);
  stack.SetInputEnabled(false);  // not below 0
  EXPECT_EQ(stack.GetInputNestingCount(), 0);
  EXPECT_FALSE(enabled());
  world.Push(1000050020, -1);
  EXPECT_FALSE(stack.GetControllerAt(2)->GetInput().IsEnabled());
}

TEST(ControllerStack, PushesBeyondTheBoundAreIgnored) {
  StackWorld world;
  CGUIControllerStack& stack = world.m_stack;
  for (size_t i = 0; i < CGUIControllerStack::kMaxControllers; ++i)
    world.Push(1000100000 + static_cast<int32_t>(2 * i), -1);
  ASSERT_EQ(stack.GetCount(), CGUIControllerStack::kMaxControllers);
  world.Push(1000090000, -1);
  EXPECT_EQ(stack.GetCount(), CGUIControllerStack::kMaxControllers);
  EXPECT_FALSE(stack.GetList().Exists(1000090000));
}

TEST(ControllerStack, ClearRemovesEveryPartAndController) {
  StackWorld world;
  CGUIControllerStack& stack = world.m_stack;
  world.Part(10);
  world.Push(1000050000, -1);
  world.Part(11);
  stack.Clear();
  EXPECT_EQ(stack.GetCount(), 0u);
  EXPECT_EQ(stack.GetDefaultController(), nullptr);
  EXPECT_EQ(stack.GetCurrentController(), nullptr);
  std::vector<int32_t> numbers;
  stack.GetList().CollectNumbers(numbers);
  EXPECT_TRUE(numbers.empty());
}

}  // namespace
