// One plain part's controller driven directly, as the input controller calls it, over scripted
// input: the display states and events of clicks on and off the part, with clicks off, with the
// right button and under a dragged part; its hit test; and the key tracker's edges and repeat.
#include "parts/core/parts_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "input_world.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/key.h"
#include "parts/sprites/sound_manager.h"

namespace {

using partsengine::CPartsController;
using Lines = std::vector<std::string>;

constexpr int32_t kLeft = 1, kRight = 2;

struct SoundServices {
  omrtest::RecordingChannelSets m_sets;
  partsengine::CSoundManager m_sounds;
};

struct ControllerWorld : SoundServices, omrtest::ControllerInputWorld {
  ControllerWorld() {
    m_host.m_soundSets = &m_sets;
    m_factory.m_soundManager = &m_sounds;
  }
  ~ControllerWorld() { m_host.m_soundSets = nullptr; }

  // A clickable part whose three looks are 100 x 100 at (0, 0), with both state sounds.
  CPartsController& Part(int32_t number) {
    partsengine::CGUIComponent* part = Box(number, 0, 0, 1);
    part->GetModel().m_clickAllowed = true;
    partsengine::CLLParts* parts = part->GetLLParts();
    for (int32_t state = 2; state <= 3; ++state)
      dynamic_cast<omrtest::FakeSprite*>(parts->GetSprite(state))->m_width = 100;
    parts->SetSoundName("se_on", 2);
    parts->SetSoundName("se_click", 3);
    return dynamic_cast<partsengine::CGUIPartsView*>(part->GetView())->GetInput();
  }
  int32_t State(int32_t number) {
    return m_stack.GetList().Get(number)->GetView()->GetShownState();
  }
  void Key(CPartsController& controller, int32_t key, bool down) {
    if (down)
      m_input.Press(key);
    else
      m_input.Lift(key);
    controller.UpdateKeys();
  }
  // One frame without a cursor: new parts fade in.
  void Settle() {
    m_input.m_valid = false;
    Frame();
    m_input.m_valid = true;
  }
  // The events, then the sounds, since the last call, without the cursor-over lines.
  Lines Take() {
    Lines out;
    for (std::string& line : m_events.m_lines)
      if (line.rfind("over ", 0) != 0) out.push_back(std::move(line));
    m_events.m_lines.clear();
    for (std::string& play : m_sets.m_plays) out.push_back("play " + play);
    m_sets.m_plays.clear();
    return out;
  }
};

TEST(PartsController, LeftClicksOnAndOffThePart) {
  ControllerWorld world;
  CPartsController& part = world.Part(1);
  world.m_input.MoveTo(10, 20);
  part.OnCursorOn();
  EXPECT_EQ(world.State(1), 2);
  EXPECT_EQ(world.Take(), (Lines{"enter 1 10 20", "move 1 10 20", "play 3:se_on"}));
  world.Key(part, kLeft, true);
  EXPECT_EQ(world.State(1), 3);
  world.Key(part, kLeft, false);
  EXPECT_EQ(world.State(1), 2);
  EXPECT_TRUE(part.m_clicked);
  EXPECT_EQ(world.Take(), (Lines{"keydown 1 1", "keyheld 1 1", "keyrepeat 1 1", "button 1 10 20 1",
                                 "keyup 1 1", "play 3:se_click"}));

  // Pressed, then the cursor leaves: the release shows state 1 and raises key up only.
  part.m_clicked = false;
  world.Key(part, kLeft, true);
  part.OnCursorOff();
  EXPECT_EQ(world.State(1), 1);
  world.Take();
  world.Key(part, kLeft, false);
  EXPECT_EQ(world.State(1), 1);
  EXPECT_FALSE(part.m_clicked);
  EXPECT_EQ(world.Take(), Lines{"keyup 1 1"});
}

TEST(PartsController, ClicksNotAllowedStillRaiseKeys) {
  ControllerWorld world;
  CPartsController& part = world.Part(1);
  world.m_stack.GetList().Get(1)->GetModel().m_clickAllowed = false;
  world.m_input.MoveTo(10, 20);
  part.OnCursorOn();
  world.Take();
  world.Key(part, kLeft, true);
  EXPECT_EQ(world.State(1), 2);
  world.Key(part, kLeft, false);
  EXPECT_EQ(world.State(1), 2);
  EXPECT_EQ(world.Take(), (Lines{"keydown 1 1", "keyheld 1 1", "keyrepeat 1 1", "keyup 1 1"}));
}

TEST(PartsController, RightButtonRaisesAButtonOnly) {
  ControllerWorld world;
  CPartsController& part = world.Part(1);
  world.m_input.MoveTo(10, 20);
  part.OnCursorOn();
  world.Take();
  world.Key(part, kRight, true);
  world.Key(part, kRight, false);
  EXPECT_EQ(world.State(1), 2);
  EXPECT_EQ(world.Take(), (Lines{"keydown 1 2", "keyheld 1 2", "keyrepeat 1 2", "button 1 10 20 2",
                                 "keyup 1 2"}));
}

TEST(PartsController, DraggedPartOverItKeepsItsStateUntilDragLeave) {
  ControllerWorld world;
  CPartsController& dragged = world.Part(1);
  CPartsController& target = world.Part(2);
  world.m_input.MoveTo(10, 20);
  target.OnDragOver(&dragged, 10, 20);
  EXPECT_EQ(world.State(2), 2);
  world.Take();
  target.OnCursorOff();
  EXPECT_EQ(world.State(2), 2);
  EXPECT_EQ(world.Take(), Lines{});
  target.OnDragLeave(&dragged);
  EXPECT_EQ(world.State(2), 1);
  EXPECT_EQ(world.Take(), (Lines{"dragleave 2 1", "leave 2 10 20"}));
}

// Without a dragged controller no drag event names a part, but the hover still runs; a leave
// without a valid cursor reports (0, 0).
TEST(PartsController, DragHoverWithoutADraggedPartAndLeaveWithoutACursor) {
  ControllerWorld world;
  CPartsController& target = world.Part(2);
  world.m_input.MoveTo(10, 20);
  target.OnDragOver(nullptr, 10, 20);
  target.OnDragOver(nullptr, 11, 20);
  EXPECT_EQ(world.State(2), 2);
  world.m_input.m_valid = false;
  target.OnDragLeave(nullptr);
  EXPECT_EQ(world.State(2), 1);
  EXPECT_EQ(world.Take(), (Lines{"enter 2 10 20", "move 2 10 20", "leave 2 0 0", "play 3:se_on"}));
}

TEST(PartsController, HitNeedsAVisiblePartAboveAlphaZero) {
  ControllerWorld world;
  CPartsController& part = world.Part(1);
  partsengine::CGUIModel& model = world.m_stack.GetList().Get(1)->GetModel();
  world.Settle();
  const struct {
    int32_t alpha;
    bool show;
    bool hit;
  } cases[] = {{255, true, true}, {1, true, true}, {0, true, false}, {255, false, false}};
  for (const auto& c : cases) {
    model.m_alpha = c.alpha, model.m_show = c.show;
    EXPECT_EQ(part.HitTest(false, 50, 50), c.hit) << c.alpha << " " << c.show;
  }
}

/* ===== key edges ===== */

struct KeyFrames {
  omrtest::ScriptedPartsInput m_input;
  partsengine::CKey m_key;
  std::vector<int32_t> pressed, released, held, repeated;
  void Update(int32_t ms = 100) {
    m_key.m_elapsed += ms;
    m_key.Update(pressed, released, held, repeated);
  }
};

// A held key repeats with its press, then first at the seventh 100 ms update (600 > 500, while
// 500 is not), then at every update (100 > 80). A release restarts the 500 ms delay.
TEST(PartsKeys, HeldKeyRepeatsAfter500ThenEvery80) {
  KeyFrames keys;
  keys.m_input.Press('A');
  for (int round = 0; round < 2; ++round) {
    std::string repeats;
    for (int update = 1; update <= 9; ++update) {
      keys.Update();
      EXPECT_EQ(keys.held, std::vector<int32_t>{'A'});
      EXPECT_EQ(keys.pressed.size(), update == 1 ? 1u : 0u);
      repeats += keys.repeated.empty() ? '.' : 'r';
    }
    EXPECT_EQ(repeats, "r.....rrr") << round;
    keys.m_input.Lift('A');
    keys.Update();
    EXPECT_EQ(keys.released, std::vector<int32_t>{'A'});
    EXPECT_TRUE(keys.held.empty());
    keys.m_input.Press('A');
  }
}

TEST(PartsKeys, ReleaseHeldKeysListsThemAndNoReleaseFollows) {
  KeyFrames keys;
  for (int32_t key : {int32_t('A'), kLeft, 108}) keys.m_input.Press(key);
  keys.Update();
  EXPECT_EQ(keys.held, (std::vector<int32_t>{kLeft, 'A'}));  // 108 is not watched
  std::vector<int32_t> released;
  keys.m_key.ReleaseHeldKeys(released);
  EXPECT_EQ(released, (std::vector<int32_t>{kLeft, 'A'}));
  keys.m_input.m_down.clear();
  keys.Update();
  EXPECT_TRUE(keys.released.empty());
}

}  // namespace
