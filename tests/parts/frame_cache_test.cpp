// What a frame reuses from the frame before (the sort order, the state carried down the tree)
// must never show: a scene changed after idle frames draws and hit-tests exactly as the same
// scene does on its first frame. And the carried state keeps deep chains right.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "input_world.h"

namespace {

using partsengine::CGUIComponent;

struct CacheWorld : omrtest::ControllerInputWorld {
  // Boxes 100 x 100: 1 at (0, 0) z 1 with its child 2 at (10, 10) z 1 (drawn at (10, 10) z 2),
  // 3 and 4 at (0, 0) z 3 and z 4, 5 at (200, 0) z 0. The cursor stays away until asked.
  CacheWorld() {
    m_input.m_valid = false;
    Box(1, 0, 0, 1);
    Box(2, 10, 10, 1);
    Adopt(1, 2);
    Box(3, 0, 0, 3);
    Box(4, 0, 0, 4);
    Box(5, 200, 0, 0);
  }
  CGUIComponent* Part(int32_t number) { return m_stack.GetList().Find(number); }
  // As the script's tree call: the child is linked, then listed last.
  void Adopt(int32_t parent, int32_t child) {
    ASSERT_TRUE(Part(parent)->GetTreeUnit().AddChild(child));
    Part(parent)->GetModel().AppendChild(child);
    Part(parent)->GetModel().m_changed = true;
  }
  // What each part's normal-state sprite was last told.
  std::string Snapshot() {
    std::string text;
    for (int32_t number = 1; number <= 6; ++number) {
      if (!Part(number)) continue;
      const omrtest::FakeSprite* s = StateSprite(number);
      // A hidden or clear part takes no draw number and is told nothing it would show.
      text += std::to_string(number);
      if (s->m_show && s->m_alpha > 0)
        text += ": drawn " + std::to_string(s->m_z) + " at " + std::to_string(s->m_transform.x) +
                "," + std::to_string(s->m_transform.y) + " alpha " + std::to_string(s->m_alpha);
      text += "\n";
    }
    return text;
  }
  // The parts that have the cursor at (x, y), topmost first, after one frame.
  std::vector<std::string> Hovered(int32_t x, int32_t y) {
    m_events.m_lines.clear();
    m_input.m_valid = true;
    m_input.MoveTo(x, y);
    Frame();
    std::vector<std::string> hovered;
    for (const std::string& line : m_events.m_lines)
      if (line.rfind("enter ", 0) == 0) hovered.push_back(line.substr(6, line.find(' ', 6) - 6));
    return hovered;
  }
};

// Each change is made to a scene that has run idle frames and to a new scene before its first
// frame: both must draw alike and hover the same part at the point.
TEST(FrameCache, ChangesAfterIdleFramesDrawAndHitAsAFirstFrame) {
  struct Case {
    const char* name;
    std::function<void(CacheWorld&)> change;
    int32_t x, y;
    std::vector<std::string> hovered;
  };
  auto set = [](CacheWorld& w, int32_t number,
                const std::function<void(partsengine::CGUIModel&)>& f) {
    f(w.Part(number)->GetModel());
    w.Part(number)->GetModel().m_changed = true;
  };
  const Case cases[] = {
      {"nothing changes", [](CacheWorld&) {}, 50, 50, {"4"}},
      {"the top part moves away",
       [&](CacheWorld& w) { set(w, 4, [](auto& m) { m.m_x = 500; }); },
       50,
       50,
       {"3"}},
      {"a moved parent takes its child along",
       [&](CacheWorld& w) { set(w, 1, [](auto& m) { m.m_x = 200; }); },
       305,
       50,
       {"2"}},
      {"a reparented part sorts by its new absolute z",
       [](CacheWorld& w) { w.Adopt(2, 3); },
       50,
       50,
       {"3"}},
      {"a hidden part is neither drawn nor hit",
       [&](CacheWorld& w) { set(w, 4, [](auto& m) { m.m_show = false; }); },
       50,
       50,
       {"3"}},
      {"a hidden parent hides its child",
       [&](CacheWorld& w) { set(w, 1, [](auto& m) { m.m_show = false; }); },
       105,
       105,
       {}},
      {"a clear parent makes its child unhittable",
       [&](CacheWorld& w) { set(w, 1, [](auto& m) { m.m_alpha = 0; }); },
       105,
       105,
       {}},
      {"a hidden lowest part moves the numbers of every part above it",
       [&](CacheWorld& w) { set(w, 5, [](auto& m) { m.m_show = false; }); },
       250,
       50,
       {}},
      {"a clear lowest part gives its numbers up",
       [&](CacheWorld& w) { set(w, 5, [](auto& m) { m.m_alpha = 0; }); },
       50,
       50,
       {"4"}},
      {"a lowered z sorts below",
       [&](CacheWorld& w) { set(w, 4, [](auto& m) { m.m_z = -5; }); },
       50,
       50,
       {"3"}},
      {"a parent's z raises its child",
       [&](CacheWorld& w) { set(w, 1, [](auto& m) { m.m_z = 10; }); },
       50,
       50,
       {"2"}},
      {"a z tie: the later part in the tree is on top",
       [&](CacheWorld& w) { set(w, 3, [](auto& m) { m.m_z = 4; }); },
       50,
       50,
       {"4"}},
      {"a z tie follows the child order",
       [&](CacheWorld& w) {
         set(w, 3, [](auto& m) { m.m_z = 4; });
         CGUIComponent* root = w.Part(3)->FindParent();
         root->GetModel().RemoveChild(3);
         root->GetModel().AppendChild(3);
       },
       50,
       50,
       {"3"}},
      {"a deleted part leaves the order",
       [](CacheWorld& w) { w.m_stack.GetList().Delete(4); },
       50,
       50,
       {"3"}},
      {"a new part sorts in", [](CacheWorld& w) { w.Box(6, 0, 0, 9); }, 50, 50, {"6"}},
  };
  // One world at a time: each binds the input the parts read. The result is what the sprites
  // were told and who has the cursor at the point after one more frame.
  auto run = [](const Case& c, bool settle) {
    CacheWorld world;
    if (settle) {
      world.Frame();
      world.Frame();
    }
    c.change(world);
    world.Frame();
    const std::string drawn = world.Snapshot();
    return std::make_pair(drawn, world.Hovered(c.x, c.y));
  };
  for (const Case& c : cases) {
    const auto settled = run(c, true), fresh = run(c, false);
    EXPECT_EQ(settled.first, fresh.first) << c.name;
    EXPECT_EQ(settled.second, c.hovered) << c.name;
    EXPECT_EQ(fresh.second, c.hovered) << c.name;
  }
}

// A control's update that acts on a part the same update met before it: the end of that frame
// gives draw numbers as the part now needs them, after idle frames as on a first frame.
TEST(FrameCache, AnUpdateActingOnAnEarlierPartIsSeenAtTheFramesEnd) {
  struct Case {
    const char* name;
    void (*act)(CacheWorld&);
  };
  const Case cases[] = {
      {"its look replaced",
       [](CacheWorld& w) {
         w.Part(5)->GetLLParts()->SetSpriteType(partsengine::CLLParts::kNumeralSprite, 1);
       }},
      {"its low-level object marked changed",
       [](CacheWorld& w) {
         auto* sprite = dynamic_cast<omrtest::FakeSprite*>(w.Part(5)->GetLLParts()->GetSprite(2));
         sprite->m_z = 0;
         w.Part(5)->GetLLParts()->SetChanged();
       }},
      {"made a control", [](CacheWorld& w) { w.Part(5)->GetButtonView(); }},
      {"hidden",
       [](CacheWorld& w) {
         w.Part(5)->GetModel().m_show = false;
         w.Part(5)->GetModel().m_changed = true;
       }},
      {"made clear", [](CacheWorld& w) { w.Part(5)->GetModel().m_alpha = 0; }},
      {"marked changed", [](CacheWorld& w) { w.Part(5)->GetModel().m_changed = true; }},
  };
  // Part 6, a control listed after the others, acts once, in the frame after it is armed. The
  // result: the counter after the frame, the draw numbers of every drawn plain part's states, and
  // the parts still marked.
  auto run = [](const Case& c, bool settle) {
    CacheWorld world;
    bool armed = false;
    auto* control =
        dynamic_cast<omrtest::FakeControlView*>(world.m_stack.GetList().Get(6)->GetButtonView());
    control->m_onUpdate = [&] {
      if (armed) c.act(world);
      armed = false;
    };
    int32_t counter = 1;
    auto frame = [&] {
      counter = 1;
      world.m_stack.Update(16, false, false, counter);
    };
    if (settle) frame(), frame();
    armed = true;
    frame();
    std::vector<int32_t> numbers{counter};
    for (int32_t number = 1; number <= 5; ++number) {
      const partsengine::CGUIModel& model = world.Part(number)->GetModel();
      if (model.m_changed) numbers.push_back(-number);
      partsengine::CLLParts* parts = world.Part(number)->GetLLParts();
      if (!parts || !model.m_show || model.m_alpha == 0) continue;
      for (int32_t state = 1; state <= 3; ++state)
        numbers.push_back(dynamic_cast<omrtest::FakeSprite*>(parts->GetSprite(state))->m_z);
    }
    return numbers;
  };
  for (const Case& c : cases) EXPECT_EQ(run(c, true), run(c, false)) << c.name;
}

// A stored child list may name a part whose own parent link names another (a damaged image): in
// the frame the part follows the parent it names, as every getter outside a frame does.
TEST(FrameCache, APartListedUnderOneParentFollowsTheParentItNames) {
  CacheWorld world;
  world.Part(2)->GetModel().m_parent = 5;  // still in the child list of 1
  world.Frame();
  EXPECT_EQ(world.StateSprite(2)->m_transform.x, 210.0f);
  EXPECT_EQ(world.StateSprite(2)->m_transform.x, world.Part(2)->GetAbsoluteX());
}

// A chain of 300 parts, each 1 to the right of its parent, 1 above it in z and adding 1 to the
// red add colour: the last part's drawing state sums the whole chain; hiding the top hides it.
TEST(FrameCache, DeepChainCombinesEveryAncestor) {
  omrtest::ControllerInputWorld world;
  constexpr int32_t kDepth = 300;
  for (int32_t n = 1; n <= kDepth; ++n) {
    world.Box(n, 1, 0, 1);
    world.m_stack.GetList().Find(n)->GetModel().m_addColor = {1, 0, 0};
    if (n > 1) {
      ASSERT_TRUE(world.m_stack.GetList().Find(n - 1)->GetTreeUnit().AddChild(n));
      world.m_stack.GetList().Find(n - 1)->GetModel().AppendChild(n);
    }
  }
  world.Frame();
  CGUIComponent* last = world.m_stack.GetList().Find(kDepth);
  const omrtest::FakeSprite* sprite = world.StateSprite(kDepth);
  EXPECT_EQ(sprite->m_transform.x, float(kDepth));
  EXPECT_EQ(sprite->m_add[0], 255);  // 299 inherited, capped
  EXPECT_EQ(last->GetAbsoluteZ(), kDepth);
  EXPECT_EQ(world.m_stack.GetList().Find(1)->GetMaxAbsoluteZInTree(), kDepth);
  EXPECT_TRUE(sprite->m_show);
  world.m_stack.GetList().Find(1)->GetModel().m_show = false;
  world.m_stack.GetList().Find(1)->GetModel().m_changed = true;
  world.Frame();
  EXPECT_FALSE(sprite->m_show);
  EXPECT_FALSE(last->IsVisible(true));
}

}  // namespace
