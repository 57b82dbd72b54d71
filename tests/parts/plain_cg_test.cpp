// The default control looks: the exact steps of a raised face, the arrow rows, the pressed
// marks' offset, the disabled frame's two pairs, unclamped shades and the look-changed flag.
#include "parts/gui/plain_cg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/picture_limits.h"
#include "parts/core/ll_parts.h"
#include "parts/sprites/construction_sprite.h"
#include "support/parts/fake_parts.h"

namespace {

using partsengine::CConstructionProcess;
using partsengine::CGUIPlainCG;
using partsengine::CLLParts;
using partsengine::CLLPartsFactory;

// A low-level parts whose construction states never build (no surface maker): the steps are
// what is looked at.
struct LookRig {
  LookRig() {
    m_factory.RegisterSpriteMaker([](int32_t type, CLLPartsFactory*) -> partsengine::CSprite* {
      if (type == CLLParts::kConstructionSprite)
        return new partsengine::CConstructionSprite(nullptr, nullptr);
      return new omrtest::FakeSprite(type);
    });
  }
  // The steps a drawing adds to a fresh state 1.
  std::vector<CConstructionProcess> Steps(const CGUIPlainCG& look, CGUIPlainCG::Drawing drawing,
                                          int32_t w, int32_t h) {
    CLLParts parts(&m_factory);
    (look.*drawing)(parts, w, h, 1);
    return parts.GetSpriteAs<partsengine::CConstructionSprite>(1)->m_steps.GetSteps();
  }

  CLLPartsFactory m_factory;
};

struct Step {
  int32_t command, x, y, x2, y2, r;  // x2, y2: width and height, or the line's end
};

Step Of(const CConstructionProcess& p) {
  const bool line = p.m_command == CConstructionProcess::kLine;
  return {p.m_command,
          p.m_destX,
          p.m_destY,
          line ? p.m_destEndX : p.m_destWidth,
          line ? p.m_destEndY : p.m_destHeight,
          p.m_color1[0]};
}

TEST(PlainLooks, RaisedFaceStepsInOrder) {
  LookRig rig;
  const auto steps = rig.Steps(CGUIPlainCG(), &CGUIPlainCG::DrawRaised, 100, 24);
  const Step expected[] = {
      {9, 0, 0, 100, 24, 210},  {10, 0, 0, 100, 2, 240}, {10, 0, 22, 100, 2, 110},
      {18, 0, 2, 0, 22, 240},   {18, 1, 2, 1, 21, 240},  {18, 98, 2, 98, 21, 110},
      {18, 99, 1, 99, 21, 110},
  };
  ASSERT_EQ(steps.size(), std::size(expected));
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step s = Of(steps[i]);
    EXPECT_EQ((std::vector<int32_t>{s.command, s.x, s.y, s.x2, s.y2, s.r}),
              (std::vector<int32_t>{expected[i].command, expected[i].x, expected[i].y,
                                    expected[i].x2, expected[i].y2, expected[i].r}))
        << i;
  }
  EXPECT_EQ(steps[0].m_color2[0], 190);  // gradient bottom
  EXPECT_EQ(steps[3].m_color1[3], 255);  // lines are opaque
}

// A 24 x 24 up arrow: ah = 9.6 gives ten rows, the first a single point at the top, each row
// wider than the one above it.
TEST(PlainLooks, UpArrowRowsGrowFromAPoint) {
  LookRig rig;
  const auto steps = rig.Steps(CGUIPlainCG(), &CGUIPlainCG::DrawUpArrowRaised, 24, 24);
  ASSERT_EQ(steps.size(), 7u + 10u);
  const CConstructionProcess& tip = steps[7];
  EXPECT_EQ(tip.m_destX, tip.m_destEndX);
  EXPECT_EQ(tip.m_destY, 7);
  for (size_t i = 8; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].m_destY, steps[i - 1].m_destY + 1) << i;
    EXPECT_GE(steps[i].m_destX - steps[i].m_destEndX,
              steps[i - 1].m_destX - steps[i - 1].m_destEndX)
        << i;
    EXPECT_EQ(steps[i].m_color1[0], 0);  // black
  }
}

// In the pressed looks with a mark, each mark line sits one pixel right and down of the raised
// look's one.
TEST(PlainLooks, PressedMarksSitOnePixelRightAndDown) {
  LookRig rig;
  const struct {
    CGUIPlainCG::Drawing raised, pressed;
  } cases[] = {
      {&CGUIPlainCG::DrawUpArrowRaised, &CGUIPlainCG::DrawUpArrowPressed},
      {&CGUIPlainCG::DrawDownArrowRaised, &CGUIPlainCG::DrawDownArrowPressed},
      {&CGUIPlainCG::DrawLeftArrowRaised, &CGUIPlainCG::DrawLeftArrowPressed},
      {&CGUIPlainCG::DrawRightArrowRaised, &CGUIPlainCG::DrawRightArrowPressed},
      {&CGUIPlainCG::DrawCheckRaised, &CGUIPlainCG::DrawCheckPressed},
  };
  for (size_t c = 0; c < std::size(cases); ++c) {
    const auto raised = rig.Steps(CGUIPlainCG(), cases[c].raised, 40, 40);
    const auto pressed = rig.Steps(CGUIPlainCG(), cases[c].pressed, 40, 40);
    ASSERT_EQ(raised.size(), pressed.size()) << c;
    ASSERT_GT(raised.size(), 7u) << c;
    for (size_t i = 7; i < raised.size(); ++i) {
      EXPECT_EQ(pressed[i].m_destX, raised[i].m_destX + 1) << c << " " << i;
      EXPECT_EQ(pressed[i].m_destY, raised[i].m_destY + 1) << c << " " << i;
      EXPECT_EQ(pressed[i].m_destEndX, raised[i].m_destEndX + 1) << c << " " << i;
      EXPECT_EQ(pressed[i].m_destEndY, raised[i].m_destEndY + 1) << c << " " << i;
    }
  }
}

// The disabled frame is two gradient-and-bevel pairs; below 8 pixels only the gradients remain.
// Shades are passed on unclamped.
TEST(PlainLooks, DisabledPairsAndUnclampedShades) {
  LookRig rig;
  const auto disabled = rig.Steps(CGUIPlainCG(), &CGUIPlainCG::DrawDisabled, 8, 8);
  ASSERT_EQ(disabled.size(), 14u);
  EXPECT_EQ(disabled[0].m_color1[0], 240);
  EXPECT_EQ(disabled[7].m_command, CConstructionProcess::kGradient);
  EXPECT_EQ(disabled[7].m_color1[0], 240);  // base 200 + 40
  EXPECT_EQ(rig.Steps(CGUIPlainCG(), &CGUIPlainCG::DrawDisabled, 7, 8).size(), 2u);

  const auto lit = rig.Steps(CGUIPlainCG(250, 250, 250), &CGUIPlainCG::DrawRaisedLit, 30, 30);
  EXPECT_EQ(lit[0].m_color1[0], 290);
  EXPECT_EQ(lit[0].m_color2[2], 270);
}

// A mark takes a step per pixel row or column, so a face beyond any picture gets its frame and no
// mark whatever its size; up to the limit the mark follows the face.
TEST(PlainLooks, FacesBeyondAnyPictureGetNoMark) {
  LookRig rig;
  const int32_t side = int32_t(decodecg::kMaxPictureSide);
  const struct {
    CGUIPlainCG::Drawing drawing;
    int32_t w, h;
    size_t frameSteps;  // the frame alone
    bool marked;
  } cases[] = {
      {&CGUIPlainCG::DrawDownArrowRaised, 24, 1000000, 7, false},
      {&CGUIPlainCG::DrawUpArrowPressed, 24, INT32_MAX, 7, false},
      {&CGUIPlainCG::DrawLeftArrowRaisedLit, INT32_MAX, 24, 7, false},
      {&CGUIPlainCG::DrawRightArrowDisabled, side + 1, 24, 14, false},
      {&CGUIPlainCG::DrawCheckRaised, INT32_MAX, INT32_MAX, 7, false},
      {&CGUIPlainCG::DrawCheckPressed, 24, side + 1, 7, false},
      {&CGUIPlainCG::DrawDownArrowRaised, 24, side, 7, true},
      {&CGUIPlainCG::DrawCheckRaisedLit, side, 24, 7, true},
  };
  for (size_t c = 0; c < std::size(cases); ++c) {
    const auto steps = rig.Steps(CGUIPlainCG(), cases[c].drawing, cases[c].w, cases[c].h);
    if (cases[c].marked)
      EXPECT_GT(steps.size(), cases[c].frameSteps) << c;
    else
      EXPECT_EQ(steps.size(), cases[c].frameSteps) << c;
  }
}

TEST(PlainLooks, ChangedFlagFollowsTheSelection) {
  LookRig rig;
  CGUIPlainCG look;
  CLLParts parts(&rig.m_factory);
  look.AddProcesses(parts, 20, 20, 1);  // no drawing: nothing added
  EXPECT_EQ(parts.GetSpriteAs<partsengine::CConstructionSprite>(1)->m_steps.GetCount(), 0u);

  look.SelectDrawing(&CGUIPlainCG::DrawRaised);
  EXPECT_TRUE(look.IsChanged());
  look.AddProcesses(parts, 20, 20, 1);
  EXPECT_FALSE(look.IsChanged());
  EXPECT_EQ(parts.GetSpriteAs<partsengine::CConstructionSprite>(1)->m_steps.GetCount(), 7u);
  look.SelectDrawing(&CGUIPlainCG::DrawRaised);  // the same drawing again
  EXPECT_FALSE(look.IsChanged());
  look.SelectDrawing(&CGUIPlainCG::DrawPressed);
  look.SelectDrawing(&CGUIPlainCG::DrawPressed);
  EXPECT_TRUE(look.IsChanged());
}

}  // namespace
