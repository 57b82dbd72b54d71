// A controller's frame: draw order by absolute z, y, x; hidden parts; input only for the current
// controller; the focus hand-over; change marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/button_view.h"
#include "parts/gui/check_box_view.h"
#include "support/parts/control_world.h"
#include "support/parts/fake_parts.h"
#include "support/parts/recording_observer.h"
#include "support/parts/scripted_input.h"

namespace {

using partsengine::CGUIComponent;
using partsengine::CGUIControllerStack;

constexpr int32_t kAuto = partsengine::CGUIComponentList::kFirstAutomaticNumber;

// A named change made to a world between frames.
template <typename World>
struct ChangeCase {
  const char* name;
  void (*change)(World&);
};

struct FrameWorld : omrtest::PartsWorld {
  CGUIControllerStack m_stack{nullptr, &m_factory};

  CGUIComponent* Part(int32_t number) { return m_stack.GetList().Get(number); }
  partsengine::CGUIModel& Model(int32_t number) { return Part(number)->GetModel(); }
  // The draw number of a plain part's normal-state sprite.
  int32_t DrawNumber(int32_t number) {
    CGUIComponent* part = m_stack.GetList().Find(number);
    auto* sprite = dynamic_cast<omrtest::FakeSprite*>(part->GetLLParts()->GetSprite(1));
    return sprite->m_z;
  }
  void Frame() {
    int32_t counter = 1;
    m_stack.Update(16, false, false, counter);
    m_counter = counter;
  }
  int32_t m_counter = 0;
};

TEST(ControllerUpdate, DrawNumbersFollowAbsoluteZThenYThenX) {
  struct Case {
    const char* name;
    int32_t z1, y1, x1, z2, y2, x2;
    bool firstDrawsFirst;
  };
  const Case cases[] = {
      {"lower z first whatever the child order", 5, 0, 0, 3, 0, 0, false},
      {"equal z: smaller y first", 4, 20, 0, 4, 10, 0, false},
      {"equal z and y: smaller x first", 4, 10, 7, 4, 10, 8, true},
      {"z decides over y", 1, 50, 0, 2, 0, 0, true},
  };
  for (const Case& c : cases) {
    FrameWorld world;
    CGUIComponent* a = world.Part(1);
    CGUIComponent* b = world.Part(2);
    a->GetModel().m_z = c.z1, a->GetModel().m_y = static_cast<float>(c.y1);
    a->GetModel().m_x = static_cast<float>(c.x1);
    b->GetModel().m_z = c.z2, b->GetModel().m_y = static_cast<float>(c.y2);
    b->GetModel().m_x = static_cast<float>(c.x2);
    world.Frame();
    // Each plain part takes one number a state sprite (states 1 to 3).
    const int32_t first = c.firstDrawsFirst ? 1 : 2, second = 3 - first;
    EXPECT_EQ(world.DrawNumber(first), 1) << c.name;
    EXPECT_EQ(world.DrawNumber(second), 4) << c.name;
    EXPECT_EQ(world.m_counter, 7) << c.name;
  }
}

TEST(ControllerUpdate, ChildSortsByAbsoluteZ) {
  FrameWorld world;
  world.Part(1)->GetModel().m_z = 10;
  world.Part(2)->GetModel().m_z = 1;
  world.Part(3)->GetModel().m_z = 5;
  ASSERT_TRUE(world.Part(1)->GetTreeUnit().AddChild(2));
  world.Part(1)->GetModel().AppendChild(2);
  world.Frame();
  // 3 (z 5), then 1 (z 10), then its child 2 (z 11).
  EXPECT_EQ(world.DrawNumber(3), 1);
  EXPECT_EQ(world.DrawNumber(1), 4);
  EXPECT_EQ(world.DrawNumber(2), 7);
}

TEST(ControllerUpdate, HiddenOrClearPartsTakeNoNumbers) {
  for (const bool hideByAlpha : {false, true}) {
    FrameWorld world;
    for (int32_t n = 1; n <= 3; ++n) world.Part(n)->GetModel().m_z = n;
    if (hideByAlpha)
      world.Part(2)->GetModel().m_alpha = 0;
    else
      world.Part(2)->GetModel().m_show = false;
    world.Frame();
    EXPECT_EQ(world.DrawNumber(1), 1);
    EXPECT_EQ(world.DrawNumber(2), 0);  // never given one
    EXPECT_EQ(world.DrawNumber(3), 4);  // the number 2 would have had
    EXPECT_EQ(world.m_counter, 7);
  }
}

TEST(ControllerUpdate, CountersRunThroughEveryControllerAndMarksClear) {
  FrameWorld world;
  world.Part(1);
  world.m_stack.PushController(1000050001, 1000050000, -1);
  world.Part(2);
  world.Frame();
  // Bottom of the stack first.
  EXPECT_EQ(world.DrawNumber(1), 1);
  EXPECT_EQ(world.DrawNumber(2), 4);
  EXPECT_FALSE(world.Part(1)->GetModel().m_changed);
  EXPECT_FALSE(world.Part(2)->GetModel().m_changed);
}

// Parts hang below their controller's root: once the root's own mark is cleared too, an idle
// frame pushes no part's drawing state again.
TEST(ControllerUpdate, IdleFrameReappliesNothing) {
  FrameWorld world;
  for (int32_t number : {1, 2}) world.Part(number)->GetModel().m_x = float(number);
  world.Frame();
  auto* sprite = dynamic_cast<omrtest::FakeSprite*>(world.Part(1)->GetLLParts()->GetSprite(1));
  const int32_t pushes = sprite->m_pushes;
  world.Frame();
  world.Frame();
  EXPECT_EQ(sprite->m_pushes, pushes);
  world.Part(1)->GetModel().m_x = 9;
  world.Part(1)->GetModel().m_changed = true;
  world.Frame();
  EXPECT_EQ(sprite->m_pushes, pushes + 1);
}

/* A change made between two frames of an otherwise idle scene: the frame after it leaves every
 * drawn sprite with the draw number, visibility and place that a first frame of a scene set up that
 * way from the start gives. The idle frames before it must not keep anything that went stale. */
TEST(ControllerUpdate, AChangeOnAnIdleFrameDrawsAsAFreshFrame) {
  using Case = ChangeCase<FrameWorld>;
  const Case cases[] = {
      {"z raised by a script", [](FrameWorld& w) { w.Model(1).m_z = 9; }},
      {"z raised and marked",
       [](FrameWorld& w) { w.Model(2).m_z = 9, w.Model(2).m_changed = true; }},
      {"a part hidden", [](FrameWorld& w) { w.Model(1).m_show = false; }},
      {"a part made clear", [](FrameWorld& w) { w.Model(2).m_alpha = 0; }},
      {"a hidden part shown again",
       [](FrameWorld& w) {
         w.Model(5).m_show = true;
         w.Model(5).m_changed = true;
       }},
      {"a part deleted", [](FrameWorld& w) { w.m_stack.GetList().Delete(2); }},
      {"a part added", [](FrameWorld& w) { w.Model(6).m_z = 2; }},
      {"a child given another parent",
       [](FrameWorld& w) {
         ASSERT_TRUE(w.Part(1)->GetTreeUnit().AddChild(4));
         w.Model(1).AppendChild(4);
       }},
      {"a child let go to the root",
       [](FrameWorld& w) { w.Part(4)->GetTreeUnit().DetachToRoot(); }},
      {"the parent moved",
       [](FrameWorld& w) {
         w.Model(3).m_x = 300, w.Model(3).m_y = 5;
         w.Model(3).m_changed = true;
       }},
      {"the parent's z lowered below all", [](FrameWorld& w) { w.Model(3).m_z = -5; }},
      {"a slot's sprite replaced",
       [](FrameWorld& w) {
         w.Part(2)->GetLLParts()->SetSpriteType(partsengine::CLLParts::kFlatSprite, 2);
       }},
      {"a sprite remade its picture",
       [](FrameWorld& w) {
         auto* sprite = dynamic_cast<omrtest::FakeSprite*>(w.Part(1)->GetLLParts()->GetSprite(3));
         sprite->m_z = 0;  // a new engine handle knows no draw number yet
         sprite->m_changed = true;
       }},
  };
  auto setUp = [](FrameWorld& w) {
    const int32_t z[] = {4, 1, 3, 0, 2};
    for (int32_t n = 1; n <= 5; ++n) {
      w.Model(n).m_z = z[n - 1];
      w.Model(n).m_x = float(10 * n), w.Model(n).m_y = float(7 * n);
    }
    w.Model(5).m_show = false;
    ASSERT_TRUE(w.Part(3)->GetTreeUnit().AddChild(4));
    w.Model(3).AppendChild(4);
  };
  for (const Case& c : cases) {
    FrameWorld live, fresh;
    setUp(live);
    live.Frame();
    live.Frame();
    c.change(live);
    live.Frame();
    setUp(fresh);
    c.change(fresh);
    fresh.Frame();
    EXPECT_EQ(live.m_counter, fresh.m_counter) << c.name;
    for (int32_t n = 1; n <= 6; ++n) {
      CGUIComponent* a = live.m_stack.GetList().Find(n);
      CGUIComponent* b = fresh.m_stack.GetList().Find(n);
      ASSERT_EQ(a == nullptr, b == nullptr) << c.name << " part " << n;
      if (!a) continue;
      for (int32_t state = 1; state <= 3; ++state) {
        auto* x = dynamic_cast<omrtest::FakeSprite*>(a->GetLLParts()->GetSprite(state));
        auto* y = dynamic_cast<omrtest::FakeSprite*>(b->GetLLParts()->GetSprite(state));
        ASSERT_TRUE(x && y) << c.name;
        const std::string at =
            std::string(c.name) + " part " + std::to_string(n) + " state " + std::to_string(state);
        // A part that takes no numbers keeps whatever it had: nothing draws it.
        if (a->GetModel().m_show && a->GetModel().m_alpha != 0) {
          EXPECT_EQ(x->m_z, y->m_z) << at;
        }
        EXPECT_EQ(x->m_show, y->m_show) << at;
        if (!x->m_show) continue;  // the place of a hidden sprite is not looked at
        EXPECT_EQ(x->m_transform.x, y->m_transform.x) << at;
        EXPECT_EQ(x->m_transform.y, y->m_transform.y) << at;
      }
    }
  }
}

/* Controls drawn through the sprite engine stand-in, in a pushed controller that takes input
 * (the cursor stays away until a case moves it): a button (1) under a plain parent (4), a check
 * box (2) linked to the message window, a plain part (3) below them, and a button (5) shown only
 * while the checked check box (6) stays checked. */
struct ControlFrameWorld : omrtest::GUIViewWorld {
  static constexpr int32_t kInputRoot = 1000050001, kMainRoot = 1000050000;
  static constexpr int32_t kLeftButton = 1;

  ControlFrameWorld() {
    m_stack.PushController(kInputRoot, kMainRoot, -1);
    m_stack.SetInputEnabled(true);
    m_input.m_valid = false;
  }
  CGUIComponent* Part(int32_t number) { return m_stack.GetList().Get(number); }
  partsengine::CGUIButtonView* Button(int32_t number = 1) {
    return dynamic_cast<partsengine::CGUIButtonView*>(Part(number)->GetButtonView());
  }
  partsengine::CGUICheckBoxView* CheckBox(int32_t number = 2) {
    return dynamic_cast<partsengine::CGUICheckBoxView*>(Part(number)->GetCheckBoxView());
  }
  // A change of a part's model as every writer of the runtime makes one: the part is marked
  // changed with it.
  void Change(int32_t number, void (*change)(partsengine::CGUIModel&)) {
    change(Part(number)->GetModel());
    Part(number)->GetModel().m_changed = true;
  }
  // The internal parts of a control showing a state, as the cursor leaves them.
  void ShowState(partsengine::CGUIControlView* control, int32_t state) {
    for (size_t i = 0; i < control->GetInternalCount(); ++i)
      control->GetInternalView(i)->SetState(state);
  }
  void SetUp() {
    Button()->GetModel().SetText("OK");
    CheckBox()->GetModel().SetText("Item");
    Part(1)->GetModel().m_x = 40, Part(1)->GetModel().m_z = 2;
    Part(2)->GetModel().m_y = 60, Part(2)->GetModel().m_z = 1;
    Part(2)->GetModel().m_messageWindowLink = true;
    Part(3)->GetModel().m_z = 0;
    Part(4)->GetModel().m_x = 5, Part(4)->GetModel().m_y = 3;
    ASSERT_TRUE(Part(4)->GetTreeUnit().AddChild(1));
    Part(4)->GetModel().AppendChild(1);
    Button(5)->GetModel().SetText("Linked");
    Part(5)->GetModel().m_y = 200, Part(5)->GetModel().m_z = 3;
    CheckBox(6)->SetChecked(true);
    Part(6)->GetModel().m_y = 300;
    Part(5)->SetCheckLink(6);
  }
  void Frame() {
    int32_t counter = 1;
    m_stack.Update(16, false, m_messageWindow, counter);
  }
  // Every engine sprite that draws (shown, alpha above 0) as (z, x, y, alpha, red added, red
  // multiplied, a sum over its picture's pixels), in that order.
  using DrawnSprite = std::tuple<int32_t, float, float, int32_t, int32_t, int32_t, uint64_t>;
  std::vector<DrawnSprite> Drawn() const {
    std::vector<DrawnSprite> drawn;
    for (const auto& [number, sprite] : m_engine.m_map)
      if (sprite->show && sprite->alpha > 0)
        drawn.emplace_back(sprite->z, sprite->x, sprite->y, sprite->alpha, sprite->add[0],
                           sprite->multiply[0], PixelSum(sprite->surface));
    std::sort(drawn.begin(), drawn.end());
    return drawn;
  }
  // Each pixel's bytes weighed by their place, so a picture moved within its surface differs.
  static uint64_t PixelSum(ISurface* surface) {
    if (!surface) return 0;
    uint64_t sum = 0, place = 0;
    for (int32_t y = 0; y < surface->GetHeight(); ++y)
      for (int32_t x = 0; x < surface->GetWidth(); ++x) {
        const uint8_t* p = surface->GetPixelAddress(x, y);
        for (int i = 0; i < 4; ++i) sum += uint64_t(p[i]) * ++place;
      }
    return sum;
  }

  omrtest::ScriptedPartsInput m_input;
  CGUIControllerStack m_stack{nullptr, &m_factory};
  bool m_messageWindow = true;
};

// The same check for controls, whose internal parts are given their numbers through the
// control: what the sprite engine would draw after the change is what a fresh scene draws. A
// state that input gives is set on the fresh scene's internal parts directly.
TEST(ControllerUpdate, AChangeToAControlOnAnIdleFrameDrawsAsAFreshFrame) {
  using World = ControlFrameWorld;
  using M = partsengine::CGUIModel;
  struct Case {
    const char* name;
    void (*change)(World&);
    void (*fresh)(World&) = nullptr;  // when the scene set up that way differs from the change
  };
  const Case cases[] = {
      {"a button's label changed", [](World& w) { w.Button()->GetModel().SetText("Cancel"); }},
      {"a button disabled", [](World& w) { w.Button()->GetModel().SetEnabled(false); }},
      {"a button's label placed elsewhere",
       [](World& w) { w.Button()->GetModel().SetTextPosition(9); }},
      {"a check box checked", [](World& w) { w.CheckBox()->SetChecked(true); }},
      {"a check box's label emptied", [](World& w) { w.CheckBox()->GetModel().SetText(""); }},
      {"a check box hidden", [](World& w) { w.Part(2)->GetModel().m_show = false; }},
      {"a button made clear", [](World& w) { w.Change(1, [](M& m) { m.m_alpha = 0; }); }},
      {"a button made half clear", [](World& w) { w.Change(1, [](M& m) { m.m_alpha = 100; }); }},
      {"a button moved", [](World& w) { w.Change(1, [](M& m) { m.m_x = 90; }); }},
      {"a button's origin moved to its centre",
       [](World& w) { w.Change(1, [](M& m) { m.m_originMode = 5; }); }},
      {"a button's colours changed",
       [](World& w) {
         w.Change(1, [](M& m) { m.m_addColor = {30, 0, 0}, m.m_multiplyColor = {100, 255, 255}; });
       }},
      {"the parent moved", [](World& w) { w.Change(4, [](M& m) { m.m_x = 70, m.m_y = 9; }); }},
      {"the parent made half clear", [](World& w) { w.Change(4, [](M& m) { m.m_alpha = 64; }); }},
      {"the parent's colours changed",
       [](World& w) {
         w.Change(4, [](M& m) { m.m_addColor = {40, 0, 0}, m.m_multiplyColor = {128, 255, 255}; });
       }},
      {"the parent hidden", [](World& w) { w.Change(4, [](M& m) { m.m_show = false; }); }},
      {"the button given to another parent",
       [](World& w) {
         ASSERT_TRUE(w.Part(3)->GetTreeUnit().AddChild(1));
         w.Part(3)->GetModel().AppendChild(1);
       }},
      {"the message window closed", [](World& w) { w.m_messageWindow = false; }},
      {"the linked check box unchecked", [](World& w) { w.CheckBox(6)->SetChecked(false); }},
      {"the controls' order swapped", [](World& w) { w.Part(2)->GetModel().m_z = 5; }},
      {"the part below deleted", [](World& w) { w.m_stack.GetList().Delete(3); }},
      {"the part below hidden", [](World& w) { w.Part(3)->GetModel().m_show = false; }},
      {"the cursor over the button",
       [](World& w) { w.m_input.m_valid = true, w.m_input.MoveTo(60, 10); },
       [](World& w) { w.ShowState(w.Button(), 2); }},
      {"the button pressed",
       [](World& w) {
         w.m_input.m_valid = true, w.m_input.MoveTo(60, 10);
         w.m_input.Press(World::kLeftButton);
       },
       [](World& w) { w.ShowState(w.Button(), 3); }},
      {"the cursor over the check box",
       [](World& w) { w.m_input.m_valid = true, w.m_input.MoveTo(4, 66); },
       [](World& w) { w.ShowState(w.CheckBox(), 2); }},
  };
  // One world at a time: the stand-in sprite engine is the host's for as long as it lives.
  auto drawn = [](const Case& c, bool idleFirst) {
    World world;
    world.SetUp();
    if (idleFirst) world.Frame(), world.Frame();
    (idleFirst || !c.fresh ? c.change : c.fresh)(world);
    world.Frame();
    return world.Drawn();
  };
  const auto idle = drawn({"nothing", [](World&) {}}, true);
  for (const Case& c : cases) {
    const auto live = drawn(c, true);
    EXPECT_EQ(live, drawn(c, false)) << c.name;
    EXPECT_NE(live, idle) << c.name;  // the change shows
  }
}

// A control has the focus while one of its internal parts has it, however that part got it: a
// click gives it and moves it, the control's own call gives and takes it.
TEST(ControllerUpdate, AControlHoldsTheFocusItsPartsWereGiven) {
  ControlFrameWorld world;
  world.SetUp();
  world.Frame();
  world.Frame();
  auto click = [&](int32_t x, int32_t y) {
    world.m_input.m_valid = true, world.m_input.MoveTo(x, y);
    world.m_input.Press(ControlFrameWorld::kLeftButton);
    world.Frame();
    world.m_input.Lift(ControlFrameWorld::kLeftButton);
    world.Frame();
    return world.m_stack.GetCurrentController()->GetFocusedNumber();
  };
  EXPECT_FALSE(world.Button()->IsFocused());
  EXPECT_EQ(click(60, 10), 1);
  EXPECT_TRUE(world.Button()->IsFocused());
  EXPECT_EQ(click(4, 66), 2);  // the check box's box
  EXPECT_FALSE(world.Button()->IsFocused());
  EXPECT_TRUE(world.CheckBox()->IsFocused());
  world.CheckBox()->SetFocused(false);
  world.Button(5)->SetFocused(true);
  EXPECT_FALSE(world.CheckBox()->IsFocused());
  EXPECT_EQ(world.m_stack.GetCurrentController()->GetFocusedNumber(), 5);
}

/* The part the controller holds as focused after idle frames and then one change: the change is
 * seen whoever made it (the script, a control's own call, a click, a new view, the tree's order),
 * as the frame's search of the whole tree finds it. */
TEST(ControllerUpdate, AFocusChangeAfterIdleFramesIsFound) {
  using World = ControlFrameWorld;
  struct Case {
    const char* name;
    std::vector<int32_t> focusedBefore;  // given by the script before the idle frames
    void (*change)(World&);
    int32_t focused;  // 0: none
  };
  const Case cases[] = {
      {"nothing changes", {3}, [](World&) {}, 3},
      {"a plain part focused by the script",
       {},
       [](World& w) { w.Part(3)->GetView()->SetFocused(true); },
       3},
      {"a button focused through its own call",
       {},
       [](World& w) { w.Button()->SetFocused(true); },
       1},
      {"a click on the check box",
       {},
       [](World& w) {
         w.m_input.m_valid = true, w.m_input.MoveTo(4, 66);
         w.m_input.Press(World::kLeftButton);
       },
       2},
      {"the focused part let go by the script",
       {3},
       [](World& w) { w.Part(3)->GetView()->SetFocused(false); },
       0},
      {"the focused part made a button", {3}, [](World& w) { w.Part(3)->GetButtonView(); }, 0},
      {"the focused button made a plain part", {1}, [](World& w) { w.Part(1)->GetPartsView(); }, 0},
      // The first focused part in the tree's order holds it.
      {"of two focused parts the later one moved first",
       {3, 4},
       [](World& w) {
         CGUIComponent* root = w.Part(4)->FindParent();
         root->GetModel().RemoveChild(3);
         root->GetModel().AppendChild(3);
       },
       4},
      {"of two focused parts the first one deleted",
       {3, 4},
       [](World& w) { w.m_stack.GetList().Delete(3); },
       4},
  };
  for (const Case& c : cases) {
    World world;
    world.SetUp();
    for (int32_t number : c.focusedBefore) world.Part(number)->GetView()->SetFocused(true);
    world.Frame();
    world.Frame();
    c.change(world);
    world.Frame();
    CGUIComponent* focused = world.m_stack.GetCurrentController()->GetFocusedComponent();
    EXPECT_EQ(focused ? focused->GetNumber() : 0, c.focused) << c.name;
  }
}

TEST(ControllerUpdate, OnlyTheCurrentControllerTakesTheClickSound) {
  FrameWorld world;
  world.Part(1);  // controller 0: roots kAuto + 2 (main) and kAuto + 3 (input)
  world.m_stack.PushController(1000050001, 1000050000, -1);
  world.m_stack.m_clickSoundName = "click";
  world.Frame();
  auto clickSound = [&](int32_t inputRoot) {
    return world.m_stack.GetList().Find(inputRoot)->GetModel().GetSoundName(3);
  };
  EXPECT_EQ(clickSound(1000050001), "click");
  EXPECT_EQ(clickSound(kAuto + 3), "");
  EXPECT_EQ(clickSound(kAuto + 1), "");  // the default controller is never current
}

TEST(ControllerUpdate, FocusMovesWithDeactivationBeforeActivation) {
  FrameWorld world;
  omrtest::RecordingObserver events;
  for (int32_t n : {1, 2}) {
    world.Part(n)->GetButtonView();
    world.Part(n)->GetSubject().AddObserver(&events);
  }
  auto control = [&](int32_t n) {
    return dynamic_cast<omrtest::FakeControlView*>(world.Part(n)->GetView());
  };
  control(1)->m_focused = true;
  world.Frame();
  EXPECT_EQ(events.m_lines, (std::vector<std::string>{"activated 1"}));
  EXPECT_EQ(world.m_stack.GetControllerAt(0)->GetFocusedNumber(), 1);
  events.m_lines.clear();
  control(1)->m_focused = false;
  control(2)->m_focused = true;
  world.Frame();
  EXPECT_EQ(events.m_lines, (std::vector<std::string>{"deactivated 1", "activated 2"}));
  EXPECT_EQ(control(1)->m_focusOuts, 1);
  // A focused part deleted between frames gives up the focus as it goes, and the frame after
  // tells nobody again.
  events.m_lines.clear();
  world.m_stack.GetList().Delete(2);
  world.Frame();
  EXPECT_EQ(events.m_lines, (std::vector<std::string>{"deactivated 2"}));
  EXPECT_EQ(world.m_stack.GetControllerAt(0)->GetFocusedNumber(), 0);
}

}  // namespace
