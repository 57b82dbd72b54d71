// The plain parts view's own operations beyond its low-level object: states outside 0..3 and
// per-state operations that change a slot's kind.
#include "parts/gui/parts_view.h"

#include <gtest/gtest.h>

#include <string>

#include "parts/core/gui_component.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/flat/flat_sprite.h"
#include "support/parts/fake_parts.h"

namespace {

using partsengine::CGUIPartsView;
using partsengine::CLLParts;
using partsengine::CLLPartsFactory;

// Real FLAT and construction sprites without engines, fake sprites of the other kinds.
struct ViewWorld : omrtest::PartsWorld {
  ViewWorld() {
    m_factory.RegisterSpriteMaker([](int32_t type, CLLPartsFactory*) -> partsengine::CSprite* {
      if (type == CLLParts::kFlatSprite)
        return new partsengine::CFlatSprite(nullptr, nullptr, nullptr);
      if (type == CLLParts::kConstructionSprite)
        return new partsengine::CConstructionSprite(nullptr, nullptr);
      return new omrtest::FakeSprite(type);
    });
  }
  CGUIPartsView& View(int32_t number) {
    return *dynamic_cast<CGUIPartsView*>(Get(number)->GetPartsView());
  }
};

TEST(PlainPartsView, StateOutsideZeroToThreeIsRefused) {
  ViewWorld world;
  CGUIPartsView& view = world.View(1);
  partsengine::CCharSpriteProperty style;
  partsengine::CConstructionProcess step;
  int32_t corners[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  for (int32_t state : {4, -1}) {
    EXPECT_EQ(view.GetSpriteType(state), 0);
    EXPECT_EQ(view.GetWidth(state), 0);
    EXPECT_FALSE(view.CanRotate(state));
    EXPECT_FALSE(view.CanScale(state));
    EXPECT_EQ(view.GetCGName(state), "");
    EXPECT_EQ(view.GetFlatName(state), "");
    EXPECT_FALSE(view.RestartFlat(state));
    EXPECT_FALSE(view.SetFlatToEndFrame(state));
    EXPECT_FALSE(view.ClearConstructionProcesses(state));
    EXPECT_FALSE(view.AddConstructionRectProcess(0, 0, 4, 4, 1, 2, 3, state));
    EXPECT_FALSE(view.GetConstructionProcess(0, step, state));
    EXPECT_FALSE(view.SetNumeralParams(0, 0, 4, 4, state));
    EXPECT_FALSE(view.SetTextCharProperty(style, state));
    EXPECT_FALSE(view.GetTextRubyCharProperty(style, state));
    view.GetRectangleDetectionArea(corners, state);
    view.SetState(state);
  }
  EXPECT_EQ(corners[0], 7);
  EXPECT_EQ(view.GetLLParts().GetState(), 1);
  for (int32_t state = 0; state < 4; ++state)
    EXPECT_EQ(view.GetSpriteType(state), CLLParts::kCGSprite) << state;
}

// A typed operation turns the slot into its kind first: a CG state asked for its FLAT name
// becomes an empty FLAT sprite; rectangle steps go to a construction sprite.
TEST(PlainPartsView, TypedOperationsReplaceTheSlot) {
  ViewWorld world;
  CGUIPartsView& view = world.View(1);
  world.Get(1)->GetLLParts()->ClearChanged();
  EXPECT_EQ(view.GetFlatName(2), "");
  EXPECT_EQ(view.GetSpriteType(2), CLLParts::kFlatSprite);
  EXPECT_TRUE(world.Get(1)->GetLLParts()->IsChanged());
  EXPECT_FALSE(view.SetFlatToEndFrame(2));  // no FLAT loaded

  EXPECT_TRUE(view.AddConstructionRectProcess(1, 2, 3, 4, 5, 6, 7, 3));
  partsengine::CConstructionProcess step;
  ASSERT_TRUE(view.GetConstructionProcess(0, step, 3));
  EXPECT_EQ(step.m_command, partsengine::CConstructionProcess::kDrawRect);
  EXPECT_EQ(step.m_destHeight, 4);
  EXPECT_FALSE(view.AddConstructionCGCopyProcess("none", 0, 0, 1, 1, 0, 0, 1, 1, 1, 3));
  EXPECT_TRUE(view.IsFresh());
}

}  // namespace
