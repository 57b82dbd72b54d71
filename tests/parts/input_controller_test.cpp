// A controller's input over a scripted input: press walk, hover, focus, drag, right-button
// cancel, drop, and what the input object's own subject reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "input_world.h"

namespace {

using partsengine::CGUIComponent;

constexpr int32_t kLeft = 1, kRight = 2;

struct InputWorld : omrtest::ControllerInputWorld {
  // A first frame without a cursor lets new parts fade in; then two frames with the cursor at
  // (x, y), after which it is the remembered position.
  void Start(int32_t x, int32_t y) {
    m_input.m_valid = false;
    Frame();
    m_input.m_valid = true;
    m_input.MoveTo(x, y);
    Frame();
    Frame();
  }
  // The recorded lines starting with one of the given event names, in order.
  std::vector<std::string> Lines(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const std::string& line : m_events.m_lines)
      for (const char* name : names)
        if (line.rfind(std::string(name) + " ", 0) == 0) out.push_back(line);
    return out;
  }
};

TEST(InputController, ButtonHeldAtEnableIsNoPress) {
  InputWorld world;
  world.m_stack.SetInputEnabled(false);
  CGUIComponent* box = world.Box(1, 0, 0, 1);
  box->GetModel().m_drag = true;
  world.Frame();  // parts update and fade in while input is off
  world.m_input.MoveTo(10, 10);
  world.m_input.Press(kLeft);
  world.Frame();
  world.m_stack.SetInputEnabled(true);
  world.Frame();
  world.Frame();
  world.m_input.MoveTo(30, 30);
  world.Frame();
  EXPECT_FALSE(world.Lines({"enter"}).empty());  // the part is under the cursor
  EXPECT_TRUE(world.Lines({"activated", "dragstart"}).empty());
  EXPECT_EQ(box->GetModel().m_x, 0.0f);
}

TEST(InputController, TransparentUnclickablePartIsSkippedByThePressButBothHover) {
  InputWorld world;
  world.Box(1, 0, 0, 1);
  CGUIComponent* upper = world.Box(2, 0, 0, 2);
  upper->GetModel().m_onCursorTransparent = true;
  upper->GetModel().m_clickAllowed = false;
  world.Start(50, 50);
  EXPECT_EQ(world.Lines({"enter"}), (std::vector<std::string>{"enter 2 50 50", "enter 1 50 50"}));
  world.m_input.Press(kLeft);
  world.Frame();
  // From the input object at the press, then from the controller that finds the focus.
  EXPECT_EQ(world.Lines({"activated"}), (std::vector<std::string>{"activated 1", "activated 1"}));
}

TEST(InputController, PressOnEmptySpaceTargetsTheRootAndNoDragFollows) {
  InputWorld world;
  CGUIComponent* box = world.Box(1, 200, 200, 1);
  box->GetModel().m_drag = true;
  world.Start(10, 10);
  world.m_input.Press(kLeft);
  world.Frame();
  world.m_input.MoveTo(250, 250);
  world.Frame();
  EXPECT_TRUE(world.Lines({"activated", "dragstart", "dragmove"}).empty());
  EXPECT_EQ(box->GetModel().m_x, 200.0f);
  EXPECT_EQ(world.Lines({"enter"}), (std::vector<std::string>{"enter 1 250 250"}));
}

TEST(InputController, DragFollowsTheCursorAndARightPressPutsItBack) {
  InputWorld world;
  CGUIComponent* box = world.Box(1, 100, 50, 1);
  partsengine::CGUIModel& model = box->GetModel();
  model.m_drag = true;
  model.m_shakeX = 3;  // the drag starts from the drawn place
  world.Start(110, 60);
  world.m_input.Press(kLeft);
  world.Frame();
  EXPECT_EQ(model.m_x, 100.0f);  // no minimum distance, but no movement yet
  world.m_input.MoveTo(111, 60);
  world.Frame();
  EXPECT_EQ(model.m_x, 104.0f);
  world.m_input.MoveTo(130, 65);
  world.Frame();
  EXPECT_EQ(model.m_x, 123.0f);
  EXPECT_EQ(model.m_y, 55.0f);
  EXPECT_EQ(world.Lines({"dragstart", "dragmove"}),
            (std::vector<std::string>{"dragstart 1", "dragmove 1 110 60 111 60",
                                      "dragmove 1 110 60 130 65"}));
  world.m_events.m_lines.clear();
  world.m_input.Press(kRight);
  world.Frame();
  EXPECT_EQ(model.m_x, 103.0f);
  EXPECT_EQ(model.m_y, 50.0f);
  EXPECT_EQ(world.Lines({"dragmove", "dragend"}),
            (std::vector<std::string>{"dragmove 1 110 60 110 60", "dragend 1"}));
  // Until the right button is up nothing is processed: no hover, no press.
  world.m_events.m_lines.clear();
  world.m_input.Lift(kLeft);
  world.m_input.MoveTo(120, 70);
  world.Frame();
  EXPECT_TRUE(world.Lines({"enter", "over", "dragmove", "activated"}).empty());
  world.m_input.Lift(kRight);
  world.Frame();
  EXPECT_FALSE(world.Lines({"over"}).empty());
}

TEST(InputController, ReleaseOverADropTarget) {
  InputWorld world;
  world.Box(2, 300, 0, 1);  // the drop target
  CGUIComponent* dragged = world.Box(1, 0, 0, 2);
  dragged->GetModel().m_drag = true;
  world.Start(10, 10);
  world.m_input.Press(kLeft);
  world.Frame();
  world.m_input.MoveTo(310, 10);
  world.Frame();
  world.m_input.MoveTo(320, 12);
  world.Frame();
  EXPECT_EQ(world.Lines({"dragenter", "dragover"}),
            (std::vector<std::string>{"dragenter 2 1", "dragover 2 1 320 12"}));
  world.m_events.m_lines.clear();
  world.m_input.Lift(kLeft);
  world.Frame();
  EXPECT_EQ(world.Lines({"drop", "dragleave", "dragend"}),
            (std::vector<std::string>{"drop 2 1 320 12", "dragleave 2 1", "dragend 1"}));
}

TEST(InputController, OwnSubjectReportsReleasesNeverPresses) {
  InputWorld world;
  world.Start(5, 6);
  world.m_input.Press(kLeft);
  world.Frame();
  EXPECT_TRUE(world.Lines({"button"}).empty());
  world.m_input.Lift(kLeft);
  world.Frame();
  EXPECT_EQ(world.Lines({"button"}), (std::vector<std::string>{"button null 5 6 1"}));
  // The own subject also reports its keys, with no sender.
  EXPECT_EQ(world.Lines({"keydown"}).front(), "keydown null 1");
}

TEST(InputController, OnlyTheCurrentControllerSeesTheCursor) {
  InputWorld world;
  world.Box(1, 0, 0, 1);  // under the current controller
  world.m_stack.PushController(1000060001, 1000060000, 0);
  world.Box(2, 0, 0, 1);  // under the new current one
  world.Start(50, 50);
  EXPECT_EQ(world.Lines({"enter"}), (std::vector<std::string>{"enter 2 50 50"}));
}

TEST(InputController, AClickedPlainPartHoldsTheFocusUntilItIsReleased) {
  InputWorld world;
  world.Box(1, 0, 0, 1);
  world.Box(2, 200, 0, 1);
  world.Start(50, 50);
  world.m_input.Press(kLeft);
  world.Frame();
  // The input object's focus is the view's: the controller finds it and tells the part again.
  EXPECT_EQ(world.Lines({"activated"}), (std::vector<std::string>{"activated 1", "activated 1"}));
  EXPECT_EQ(world.m_stack.GetControllerAt(0)->GetFocusedNumber(), 1);
  world.m_input.Lift(kLeft);
  world.Frame();
  // Moving the part under another of its controller releases its focus: the keys go elsewhere.
  world.m_events.m_lines.clear();
  world.m_stack.GetList().Get(2)->GetTreeUnit().AddChild(1);
  EXPECT_EQ(world.Lines({"deactivated"}),
            (std::vector<std::string>{"deactivated 1", "deactivated 1"}));
  EXPECT_EQ(world.m_stack.GetControllerAt(0)->GetFocusedNumber(), 0);
  world.m_events.m_lines.clear();
  world.m_input.Press('A');
  world.Frame();
  // The keys go to the own subject and to the root input object, not to the part.
  EXPECT_EQ(world.Lines({"keydown"}),
            (std::vector<std::string>{"keydown null 65", "keydown 1000050001 65"}));
  EXPECT_EQ(world.Lines({"activated", "deactivated"}), std::vector<std::string>{});
}

}  // namespace
