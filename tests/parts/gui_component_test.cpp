// The parts component: drawing state combined over the ancestors, links, views chosen by parts
// type, the screen quad, motion onto state sprites, and its binary and text forms.
#include "parts/core/gui_component.h"

#include <gtest/gtest.h>

#include <memory>

#include "parts/core/gui_controller.h"
#include "platform/codepage.h"
#include "support/parts/fake_parts.h"

namespace {

using partsengine::CGUIComponent;
using partsengine::CGUIController;
using partsengine::CGUIView;
using platform::Sys;

// 1 <- 2 <- 3: a grandparent, a parent and the part.
struct Family : omrtest::PartsWorld {
  Family() {
    Link(1, 2);
    Link(2, 3);
  }
  CGUIComponent& Part(int32_t n) { return *Get(n); }
  // Only the root is updated; the update reaches parts 2 and 3 through the tree. With the default
  // of 0 ms no fade advances.
  void UpdateAll(int32_t ms = 0, bool skipping = false, bool messageWindow = true) {
    Part(1).Update(ms, skipping, messageWindow);
  }
};

// Each step scales by alpha / 255 and drops the fraction: 128 x 128 / 255 is 64.25, so 64.
TEST(ComponentDrawing, AlphaMultipliesDownTheTree) {
  Family f;
  f.Part(2).GetModel().m_alpha = 128;
  f.Part(3).GetModel().m_alpha = 128;
  f.UpdateAll();
  EXPECT_EQ(f.Part(3).GetDrawAlpha(), 64);

  // The part numbered 4 is a button under the cursor; number 3 fades in while it stays there.
  f.Get(4)->SetPartsType(0, 1);
  f.Control(4)->m_cursorOn = true;
  f.Part(3).SetOnCursorShowLink(4);
  // A full fade takes 100 ms, so 50 ms bring the level to 0.5. Part 4 is outside the family and is
  // not updated here; its cursor flag is set by hand on the fake control.
  f.UpdateAll(50);
  float ratio = 0;
  EXPECT_EQ(f.Part(3).GetDrawAlpha(&ratio), 32);  // own truncate(128 x 0.5) = 64, then x 128 / 255
  EXPECT_FLOAT_EQ(ratio, 0.5f);
}

TEST(ComponentDrawing, OnCursorFadeFollowsTheLinkedPart) {
  omrtest::PartsWorld world;
  world.Get(4)->SetPartsType(0, 1);
  CGUIComponent& part = *world.Get(3);
  part.SetOnCursorShowLink(4);
  struct Step {
    bool cursorOn;
    int32_t ms;
    bool skipping;
    float level;
  };
  // The steps build on each other, each starting from the level the last one left. The level moves
  // by ms / 100 and stays within 0 and 1: 20 ms away from the cursor take 1.0 down to 0.8.
  // Skipping jumps straight to the end, so the fifth step gives 0 where 50 ms alone would give
  // 0.3.
  const Step steps[] = {
      {true, 50, false, 0.5f},  {true, 50, false, 1.0f}, {true, 50, false, 1.0f},
      {false, 20, false, 0.8f}, {false, 50, true, 0.0f}, {true, 50, true, 1.0f},
  };
  for (const Step& step : steps) {
    world.Control(4)->m_cursorOn = step.cursorOn;
    part.Update(step.ms, step.skipping, true);
    EXPECT_NEAR(part.GetModel().m_onCursorLinkLevel, step.level, 1e-5f) << step.ms;
  }
  part.SetOnCursorShowLink(99);  // a missing part counts as no link
  // The level stands at 1 from the last step. Were the missing part read as one without the
  // cursor, 10 ms would lower it to 0.9.
  part.Update(10, false, true);
  EXPECT_EQ(part.GetModel().m_onCursorLinkLevel, 1.0f);
}

TEST(ComponentDrawing, ColoursScalesAndRotationsCombine) {
  Family f;
  f.Part(1).GetModel().SetAddColor(100, 0, 30);
  f.Part(2).GetModel().SetAddColor(200, 0, 40);
  f.Part(3).GetModel().SetAddColor(90, 0, 0);  // the sprite's own to add
  // The getter sums the ancestors only: 100 + 200 is capped at 255, and the part's own 90 is left
  // out. For the same reason part 2 gets just the 100 of part 1, and part 1, without a parent,
  // gets 0.
  EXPECT_EQ(f.Part(3).GetDrawAddR(), 255);
  EXPECT_EQ(f.Part(3).GetDrawAddB(), 70);
  EXPECT_EQ(f.Part(2).GetDrawAddR(), 100);
  EXPECT_EQ(f.Part(1).GetDrawAddR(), 0);
  f.Part(2).GetModel().SetMultiplyColor(128, 255, 0);
  f.Part(3).GetModel().SetMultiplyColor(128, 10, 200);
  // Unlike the add colour, the multiply colour includes the part's own value: 128 x 128 / 255
  // gives 64, and a 0 in any ancestor makes the channel 0.
  EXPECT_EQ(f.Part(3).GetDrawMultiplyR(), 64);
  EXPECT_EQ(f.Part(3).GetDrawMultiplyG(), 10);
  EXPECT_EQ(f.Part(3).GetDrawMultiplyB(), 0);
  f.Part(1).GetModel().m_scaleX = 2.0f;
  f.Part(3).GetModel().m_scaleX = 1.5f;
  f.Part(2).GetModel().m_rotation[2] = 30.0f;
  f.Part(3).GetModel().m_rotation[2] = 15.0f;
  f.Part(1).GetModel().m_z = 5;
  f.Part(3).GetModel().m_z = -2;
  // Scales multiply, 2 x 1 x 1.5, while rotations and z values add up: 30 + 15 and 5 + 0 - 2.
  EXPECT_FLOAT_EQ(f.Part(3).GetTotalScaleX(), 3.0f);
  EXPECT_FLOAT_EQ(f.Part(3).GetTotalRotationZ(), 45.0f);
  EXPECT_EQ(f.Part(3).GetAbsoluteZ(), 3);
  // The maximum counts the part itself: the three absolute z values are 5, 5 and 3.
  EXPECT_EQ(f.Part(1).GetMaxAbsoluteZInTree(), 5);
}

TEST(ComponentDrawing, PositionAddsParentsScrollAndLayout) {
  Family f;
  f.Part(1).GetModel().m_x = 100;
  f.Part(2).GetModel().m_x = 10.5f;
  f.Part(3).GetModel().m_x = 1;
  f.Part(3).GetModel().m_shakeX = 2;
  f.Get(9)->SetPartsType(3, 1);  // a horizontal scroll bar
  f.Control(9)->m_scroll = 40;
  f.Part(2).SetHScrollLink(9);
  f.Part(3).SetLayoutOffset(0.25f, 0);
  // The scroll value is subtracted at the part that holds the link, so it shifts that part's
  // children too. The sum comes to 73.75.
  EXPECT_FLOAT_EQ(f.Part(3).GetAbsoluteX(), 100 + 10.5f - 40 + 1 + 2 + 0.25f);
  f.Part(1).GetModel().m_y = 0.5f;
  // As a rate, the root's y of 0.5 means half of the 768 high screen, 384. The parts below still
  // add plain pixels, which are 0 here.
  f.Part(1).GetModel().m_positionAsRate = true;
  EXPECT_FLOAT_EQ(f.Part(3).GetAbsoluteY(), 0.5f * 768);
  // The z-sort reads all three from one walk: each from its own axis and links.
  f.Part(2).GetModel().m_z = 4;
  f.Part(3).SetLayoutOffset(0.25f, 3.0f);
  int32_t z = 0;
  float x = 0.0f, y = 0.0f;
  f.Part(3).GetAbsolutePlace(z, x, y);
  EXPECT_EQ(z, 4);
  EXPECT_FLOAT_EQ(y, 0.5f * 768 + 3);
  // These compare exactly, not nearly: the combined walk must give the same float as the single
  // getters, or sorting and drawing could disagree about a place.
  EXPECT_EQ(x, f.Part(3).GetAbsoluteX());
  EXPECT_EQ(y, f.Part(3).GetAbsoluteY());
}

TEST(ComponentDrawing, VisibilityNeedsTheWholeChain) {
  Family f;
  EXPECT_TRUE(f.Part(3).IsVisible(false));
  // Each condition is undone or met before the next one is tried, so every failed check has a
  // single cause.
  f.Part(1).GetModel().m_show = false;
  EXPECT_FALSE(f.Part(3).IsVisible(true));
  f.Part(1).GetModel().m_show = true;
  f.Part(2).GetModel().m_messageWindowLink = true;
  // The argument tells whether the message window is shown. The link sits on the parent, yet it
  // decides for the child as well.
  EXPECT_FALSE(f.Part(3).IsVisible(false));
  EXPECT_TRUE(f.Part(3).IsVisible(true));
  f.Get(7)->SetPartsType(1, 1);  // a check box
  f.Part(3).SetCheckLink(7);
  EXPECT_FALSE(f.Part(3).IsVisible(true));
  f.Control(7)->m_checked = true;
  EXPECT_TRUE(f.Part(3).IsVisible(true));
}

TEST(ComponentDrawing, LinksReadOnlyTheKindTheyName) {
  omrtest::PartsWorld world;
  CGUIComponent& part = *world.Get(1);
  // The fake control would answer with 12 and 0.25 whatever its type, so a neutral answer proves
  // that the type was checked before the value was read.
  world.Get(2)->SetPartsType(1, 1);  // a check box that also offers scroll values
  world.Control(2)->m_scroll = 12;
  world.Control(2)->m_alphaRatio = 0.25f;
  world.Get(3)->SetPartsType(2, 1);  // a vertical scroll bar
  world.Control(3)->m_scroll = 12;
  world.Control(3)->m_alphaRatio = 0.25f;
  world.Get(4);  // a plain part
  EXPECT_EQ(part.GetLinkedScrollValue(2), 0);
  EXPECT_EQ(part.GetLinkedScrollValue(3), 12);
  // A link of 0, a missing part, a plain part or a control of another kind all give the value that
  // changes nothing: 0 for the scroll and 1 for the alpha ratio.
  EXPECT_EQ(part.GetLinkedScrollValue(0), 0);
  EXPECT_EQ(part.GetLinkedScrollAlphaRatio(2), 1.0f);
  EXPECT_EQ(part.GetLinkedScrollAlphaRatio(3), 0.25f);
  EXPECT_EQ(part.GetLinkedScrollAlphaRatio(55), 1.0f);
  EXPECT_EQ(part.GetLinkedScrollAlphaRatio(4), 1.0f);
  part.SetCheckLink(3);  // not a check box
  // A check link to something other than a check box counts as met. An unchecked check box would
  // hide the part instead.
  EXPECT_TRUE(part.IsCheckLinkSatisfied());
  part.SetAlphaClipper(4);
  world.Get(2)->GetModel().m_alphaClipper = 0;
  world.Link(4, 1);
  world.Link(6, 4);
  // The part's own clipper comes first. Part 4 has none, so further down it takes the 3 set on its
  // parent 6.
  EXPECT_EQ(world.Get(1)->GetEffectiveAlphaClipper(), 4);
  world.Get(6)->SetAlphaClipper(3);
  EXPECT_EQ(world.Get(4)->GetEffectiveAlphaClipper(), 3);
  EXPECT_TRUE(world.Get(6)->IsAlphaClipperInTree());  // 4, a descendant, clips part 1
  // The search looks at whether a part of the tree serves as a clipper, not at whether one is
  // clipped. Part 1 is clipped by 4 but clips nothing.
  EXPECT_FALSE(world.Get(1)->IsAlphaClipperInTree());
}

TEST(ComponentQuad, AxisAlignedAndProjected) {
  omrtest::PartsWorld world;
  CGUIComponent& part = *world.Get(1);
  world.Sprite(1, 1)->m_width = 100;
  world.Sprite(1, 1)->m_height = 50;
  part.GetModel().m_x = 10;
  part.GetModel().m_y = 20;
  // Mode 5 puts the origin at the centre: the 100 x 50 look reaches 50 and 25 to each side of (10,
  // 20), so the first corner is (-40, -5). The eight floats are x, y pairs for top-left,
  // top-right, bottom-left and bottom-right.
  part.GetModel().m_originMode = 5;
  float c[8];
  part.GetScreenQuad(1, c);
  EXPECT_EQ(std::vector<float>(c, c + 8), (std::vector<float>{-40, -5, 60, -5, -40, 45, 60, 45}));
  part.GetModel().m_rotation[2] = -720;  // whole turns stay axis-aligned
  part.GetScreenQuad(1, c);
  EXPECT_EQ(std::vector<float>(c, c + 8), (std::vector<float>{-40, -5, 60, -5, -40, 45, 60, 45}));
  part.GetModel().m_rotation[2] = 0;
  // Scaling works from the origin: 200 x 100 around (10, 20) starts at (-90, -30). The results are
  // compared with a tolerance from here on because they no longer come out as exact sums.
  part.GetModel().m_scaleX = part.GetModel().m_scaleY = 2;
  part.GetScreenQuad(1, c);
  const float scaled[8] = {-90, -30, 110, -30, -90, 70, 110, 70};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(c[i], scaled[i], 1e-3f) << i;
  part.GetModel().m_scaleX = part.GetModel().m_scaleY = 1;
  // A quarter turn about z keeps depth 0, so no perspective; a positive angle turns clockwise on
  // the screen.
  part.GetModel().m_rotation[2] = 90;
  part.GetScreenQuad(1, c);
  // The top-left corner is (-50, -25) from the centre; a clockwise quarter turn makes that (25,
  // -50), which lands at (35, -30). The corners keep their order in the array, so the first is now
  // at the top right.
  const float turned[8] = {35, -30, 35, 70, -15, -30, -15, 70};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(c[i], turned[i], 1e-3f) << i;
  world.Sprite(1, 1)->m_width = 0;  // no look: every corner at the position
  part.GetScreenQuad(1, c);
  EXPECT_EQ(std::vector<float>(c, c + 8), (std::vector<float>{10, 20, 10, 20, 10, 20, 10, 20}));
}

TEST(ComponentTypes, ViewsFollowThePartsType) {
  omrtest::PartsWorld world;
  CGUIComponent& part = *world.Get(1);
  CGUIView* plain = part.GetView();
  omrtest::FakeSprite* normal = world.Sprite(1, 1);
  // A sprite type on a plain part replaces the look of that one state. The view, and the sprite
  // objects of the other states, stay the same.
  EXPECT_TRUE(part.SetPartsType(14, 2));
  EXPECT_EQ(part.GetView(), plain);
  EXPECT_EQ(plain->GetSpriteType(2), 14);
  EXPECT_EQ(plain->GetSpriteType(1), 11);
  EXPECT_EQ(world.Sprite(1, 1), normal);
  EXPECT_TRUE(part.SetPartsType(10, 1));  // plain already: nothing changes
  EXPECT_EQ(plain->GetSpriteType(2), 14);

  // A control type replaces the whole view, so the plain view's pointer is not read again after
  // this.
  EXPECT_TRUE(part.SetPartsType(0, 1));
  ASSERT_NE(world.Control(1), nullptr);
  // The 9 is a marker: if asking for the same control type again rebuilt the view, the value would
  // be lost.
  world.Control(1)->m_state = 9;
  CGUIView* button = part.GetView();
  EXPECT_TRUE(part.SetPartsType(0, 3));
  EXPECT_EQ(part.GetButtonView(), button);
  EXPECT_EQ(world.Control(1)->m_state, 9);
  // An unknown type is refused before anything is touched, so the button survives.
  EXPECT_FALSE(part.SetPartsType(-1, 1));
  EXPECT_EQ(part.GetView(), button);

  // Going back from a control makes a new plain view. State 2 gets the type asked for, and state 1
  // starts with the default 11.
  EXPECT_TRUE(part.SetPartsType(14, 2));
  EXPECT_EQ(part.GetView()->GetViewType(), 10);
  EXPECT_EQ(part.GetView()->GetSpriteType(2), 14);
  EXPECT_EQ(part.GetView()->GetSpriteType(1), 11);
  // This getter is not read-only: asking a plain part for its horizontal scroll bar turns the part
  // into one.
  EXPECT_EQ(part.GetHScrollbarView()->GetViewType(), 3);
  EXPECT_TRUE(world.Control(1)->m_horizontal);
}

std::vector<uint8_t> Image(CGUIComponent& part) {
  fileimage::CFileImageMaker out;
  EXPECT_TRUE(part.WriteBinary(out));
  return out.GetImage();
}

TEST(ComponentRecord, ReadKeepsOrTakesLinks) {
  omrtest::PartsWorld source;
  CGUIComponent& saved = *source.Get(5);
  saved.SetPartsType(0, 1);
  source.Control(5)->m_state = 77;
  // The links are written straight into the model, so no parts numbered 9 or 7 need to exist.
  saved.GetModel().m_parent = 9;
  saved.GetModel().m_children = {7};
  const std::vector<uint8_t> image = Image(saved);

  omrtest::PartsWorld world;
  CGUIComponent& part = *world.Get(5);
  // The links are set anew in each pass to values that differ from the record's 9 and {7}, so the
  // result shows which side won. The rest of the record is taken in both passes: in the first, the
  // part starts out plain and its button comes from the record.
  for (bool keep : {true, false}) {
    part.GetModel().m_parent = 4;
    part.GetModel().m_children = {1, 2};
    fileimage::CFileImageAnalyser in(image.data(), image.size());
    ASSERT_TRUE(part.ReadBinary(6, in, keep));
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(world.Control(5)->m_state, 77);
    EXPECT_EQ(part.GetModel().m_parent, keep ? 4 : 9);
    EXPECT_EQ(part.GetModel().m_children,
              (keep ? std::vector<int32_t>{1, 2} : std::vector<int32_t>{7}));
  }
  // The last pass took the links as well, so writing the part again must give the same bytes.
  EXPECT_EQ(Image(part), image);
  // A record cut short keeps the links too.
  fileimage::CFileImageAnalyser cut(image.data(), image.size() - 4);
  EXPECT_FALSE(part.ReadBinary(6, cut, true));
  EXPECT_EQ(part.GetModel().m_parent, 9);
  EXPECT_EQ(part.GetModel().m_children, std::vector<int32_t>{7});
}

TEST(ComponentRecord, FailedReadsLeaveAView) {
  omrtest::PartsWorld world;
  CGUIComponent& part = *world.Get(5);
  part.SetPartsType(1, 1);
  std::vector<uint8_t> image = Image(part);
  // Both values at the end are 4 bytes long, so 8 bytes back is the start of the view type. The
  // second case below cuts the record exactly there, and the third changes the type to 99.
  const size_t typeAt = image.size() - 8;  // view type, then the check box's int
  std::vector<uint8_t> badType = image;
  badType[typeAt] = 99;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"model cut short", std::vector<uint8_t>(image.begin(), image.begin() + 40)},
      {"no view type", std::vector<uint8_t>(image.begin(), image.begin() + ptrdiff_t(typeAt))},
      {"unknown view type", badType},
  };
  for (const Case& c : cases) {
    // The part is made a check box again before each case, so the plain view found afterwards must
    // come from the failed read and not from the case before.
    part.SetPartsType(1, 1);
    fileimage::CFileImageAnalyser in(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(part.ReadBinary(6, in, false)) << c.what;
    // This must stop the test, because the next line goes through the pointer.
    ASSERT_NE(part.GetView(), nullptr) << c.what;
    EXPECT_EQ(part.GetView()->GetViewType(), 10) << c.what;
  }
  // A cut inside the view's own state keeps the view it made.
  std::vector<uint8_t> cut(image.begin(), image.end() - 2);
  fileimage::CFileImageAnalyser in(cut.data(), cut.size());
  EXPECT_FALSE(part.ReadBinary(6, in, false));
  // The loop left the part plain, so type 1 shows that the check box was made from the record
  // before its state ran out.
  EXPECT_EQ(part.GetView()->GetViewType(), 1);
}

// The type block, then the plain part's own dump one level deeper (the fake sprites dump no
// lines of their own).
TEST(ComponentRecord, TextDumpEndsWithTheTypeBlock) {
  omrtest::PartsWorld world;
  std::string text;
  ASSERT_TRUE(world.Get(5)->WriteText("*\t", text, {}));
  // Only the end of the dump is compared, so the model's lines before it may change freely. The
  // type number stands one prefix deeper than its heading, and the three states follow, each with
  // its default type 11.
  std::string tail =
      std::string("*\t") + Sys("種類別情報\r\n") + "*\t" + Sys("*\tパーツタイプ = 10\r\n");
  tail += std::string("*\t*\t") + Sys("クリップ許可 = 1\r\n");
  for (const char* state : {"通常状態", "オンカーソル状態", "キーダウン状態"})
    tail += std::string("*\t*\t") + Sys(state) + "\r\n*\t*\t" + Sys("*\tパーツタイプ = 11\r\n");
  // If the dump were shorter than the tail, the unsigned subtraction below would wrap and substr
  // would throw, so the length is checked first.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(ComponentMotion, CGAnimationNamesAndStateSprites) {
  omrtest::PartsWorld world;
  world.m_cgs = {"cg01", "cg02"};
  CGUIComponent& part = *world.Get(5);
  // The third name, cg03, is not among the known CGs, so the call returns false. The key frame is
  // added all the same, which is why the motion is cleared before the next attempt.
  EXPECT_FALSE(part.AddCGAnimationKeyFrames("cg%02d", 1, 3, 0, 300, ""));
  EXPECT_EQ(part.GetModel().m_cgAnimation.GetFrames().size(), 1u);
  part.GetModel().ClearMotion();
  EXPECT_TRUE(part.AddCGAnimationKeyFrames("cg%02d", 1, 2, 0, 200, ""));
  EXPECT_FALSE(part.AddCGAnimationKeyFrames("cg%s", 1, 1, 0, 200, ""));  // refused pattern
  part.GetModel().ClearMotion();
  part.AddCGAnimationKeyFrames("cg%02d", 1, 2, 0, 200, "");
  // The gauge and the number are animated over the same 200 ms as the CGs, so all three compete
  // for the one sprite of the shown state.
  part.GetModel().AddHGaugeKeyFrame(0, 10, 10, 10, 0, 200, "");
  part.AddNumeralKeyFrame(0, 100, 0, 200, "");
  part.SetPartsType(13, 1);  // the shown state holds a text sprite at first
  world.Sprite(5, 1)->m_variant = 2;
  part.PrepareMotion();
  part.ApplyMotion(150, false);
  // Each value lands in the sprite kind it needs, made in the shown state: the last one wins.
  omrtest::FakeSprite* shown = world.Sprite(5, 1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->m_type, 16);
  EXPECT_EQ(shown->m_value, 75);
  EXPECT_EQ(shown->m_builds, 1);
  part.SetPartsType(11, 1);
  // With the number and the gauge value cleared, the CG animation is the only one left to choose
  // the sprite. The second picture, cg02, is expected although 0 is passed.
  part.GetModel().m_numeral.Clear();
  part.GetModel().m_hGaugeNumerator.Clear();
  part.ApplyMotion(0, false);
  EXPECT_EQ(world.Sprite(5, 1)->m_cg, "cg02");
}

TEST(ComponentFocus, ReleaseFocusClearsTheTreeAndTheController) {
  omrtest::PartsWorld world;
  auto& pool = world.m_list->GetAutomaticNumbers();
  const int32_t rootNumber = pool.Allocate();
  auto controller = std::make_unique<CGUIController>(world.Get(rootNumber), world.Get(rootNumber));
  world.Link(rootNumber, 5);
  world.Link(5, 6);
  world.Get(5)->SetPartsType(4, 1);
  world.Get(6)->SetPartsType(4, 1);
  // The focus flags are set directly on both fakes, while the controller is told of part 5 alone.
  // The search from the root must return 5, the upper of the two.
  world.Control(5)->m_focused = world.Control(6)->m_focused = true;
  controller->SetFocusedComponent(world.Get(5));
  EXPECT_EQ(world.Get(rootNumber)->FindFocusedInTree(), world.Get(5));
  EXPECT_TRUE(world.Get(rootNumber)->IsSystemLocked());
  // Releasing the upper part also clears the focus of its descendant 6 and the controller's own
  // record of the focused part. Part 5 is told once that it lost the focus.
  world.Get(5)->ReleaseFocus();
  EXPECT_FALSE(world.Control(5)->m_focused);
  EXPECT_FALSE(world.Control(6)->m_focused);
  EXPECT_EQ(world.Control(5)->m_focusOuts, 1);
  EXPECT_EQ(controller->GetFocusedComponent(), nullptr);
  // The controller is held by a pointer so that the test can choose the order: all parts are
  // deleted first, while it still exists, and it goes last.
  world.m_list->DeleteAll();
  controller.reset();
}

}  // namespace
