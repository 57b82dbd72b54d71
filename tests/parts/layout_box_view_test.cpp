// The layout box: stacking with paddings and anchors, wrapping, hidden children, the rate limit,
// free layout, settled frames, child lists that loop, and the three persistence forms.
#include "parts/gui/layout_box_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/parts/control_world.h"
#include "support/parts/easing_tables.h"

namespace {

using partsengine::CGUILayoutBoxModel;
using partsengine::CGUILayoutBoxView;
using platform::Sys;

struct LayoutWorld : omrtest::GUIViewWorld {
  CGUILayoutBoxView* Box(int32_t number) {
    return dynamic_cast<CGUILayoutBoxView*>(Get(number)->GetLayoutBoxView());
  }
  // A plain child of the box whose normal look is width x height.
  void Child(int32_t box, int32_t number, int32_t width, int32_t height) {
    Get(number)->GetLLParts()->SetSpriteType(11, 1);
    Sprite(number, 1)->m_width = width;
    Sprite(number, 1)->m_height = height;
    ASSERT_TRUE(Link(box, number));
  }
  std::pair<float, float> At(int32_t number) {
    return {Get(number)->GetModel().m_x, Get(number)->GetModel().m_y};
  }
  using Pos = std::pair<float, float>;
};

using Pos = LayoutWorld::Pos;

TEST(LayoutBox, IsMadeForType8AndAnswersAsAnInvisibleControl) {
  LayoutWorld world;
  ASSERT_TRUE(world.Get(1)->SetPartsType(8, 0));
  CGUILayoutBoxView* box = dynamic_cast<CGUILayoutBoxView*>(world.Get(1)->GetView());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetViewType(), 8);
  EXPECT_EQ(box->GetInternalCount(), 0u);
  EXPECT_FALSE(box->HitTest(0, 0, 1));
  EXPECT_FALSE(box->IsCursorOn());
  EXPECT_EQ(box->GetShownState(), 1);
  EXPECT_EQ(box->GetWidth(1), 0);  // no children
}

// Paddings top 5 and left 5, two 100 x 20 children, box origin 1: anchored top left the stack
// runs down from (5, 5); anchored bottom right it runs up from the box's far corner.
TEST(LayoutBox, VerticalStackByAlignment) {
  struct Case {
    int32_t alignment;
    Pos first, second;
  };
  for (const Case& c : {Case{1, {5, 5}, {5, 25}}, Case{9, {105, 45}, {105, 25}}}) {
    LayoutWorld world;
    CGUILayoutBoxView* box = world.Box(1);
    box->GetModel().SetPadding(5, 0, 5, 0);
    box->GetModel().SetAlignment(c.alignment);
    world.Child(1, 2, 100, 20);
    world.Child(1, 3, 100, 20);
    world.Frame(1);
    EXPECT_EQ(box->GetWidth(1), 105) << c.alignment;
    EXPECT_EQ(box->GetHeight(1), 45) << c.alignment;
    EXPECT_EQ(world.Get(2)->GetModel().m_originMode, c.alignment);
    EXPECT_EQ(world.Get(3)->GetModel().m_originMode, c.alignment);
    EXPECT_EQ(world.At(2), c.first) << c.alignment;
    EXPECT_EQ(world.At(3), c.second) << c.alignment;
  }
}

TEST(LayoutBox, EffectiveAlignment) {
  struct Case {
    int32_t type;
    bool wrap;
    int32_t stored, used;
  };
  const Case cases[] = {
      {1, false, 5, 1}, {1, false, 4, 1}, {1, false, 2, 2}, {1, true, 2, 1},    {1, true, 8, 1},
      {1, true, 3, 3},  {2, false, 5, 1}, {2, false, 4, 4}, {2, true, 4, 1},    {2, true, 6, 1},
      {2, true, 2, 1},  {2, false, 7, 7}, {0, true, 5, 5},  {1, false, 12, 12},
  };
  LayoutWorld world;
  CGUILayoutBoxView* box = world.Box(1);
  for (const Case& c : cases) {
    box->GetModel().SetLayoutType(c.type);
    box->GetModel().SetWrap(c.wrap, 200.0f);
    box->GetModel().SetAlignment(c.stored);
    EXPECT_EQ(box->GetEffectiveAlignment(), c.used) << c.type << " " << c.wrap << " " << c.stored;
  }
}

// Wrap size 50 and three 20-high children: the third starts a second column at the start y,
// moved along x by the first column's widest child; the box spans both columns.
TEST(LayoutBox, WrapOpensANewColumnOrRow) {
  LayoutWorld world;
  CGUILayoutBoxView* box = world.Box(1);
  box->GetModel().SetWrap(true, 50.0f);
  world.Child(1, 2, 30, 20);
  world.Child(1, 3, 40, 20);
  world.Child(1, 4, 10, 20);
  world.Frame(1);
  EXPECT_EQ(world.At(2), Pos(0, 0));
  EXPECT_EQ(world.At(3), Pos(0, 20));
  EXPECT_EQ(world.At(4), Pos(40, 0));
  EXPECT_EQ(box->GetWidth(1), 50);
  EXPECT_EQ(box->GetHeight(1), 40);

  box->GetModel().SetLayoutType(CGUILayoutBoxModel::kHorizontal);
  box->GetModel().SetWrap(true, 75.0f);
  world.Frame(1);
  EXPECT_EQ(world.At(2), Pos(0, 0));
  EXPECT_EQ(world.At(3), Pos(30, 0));
  EXPECT_EQ(world.At(4), Pos(0, 20));
  EXPECT_EQ(box->GetWidth(1), 70);
  EXPECT_EQ(box->GetHeight(1), 40);
}

// A hidden child is put where the next visible one goes and takes no room; margins push a
// child away from the anchored side and count in the box's size.
TEST(LayoutBox, HiddenChildrenAndMargins) {
  LayoutWorld world;
  CGUILayoutBoxView* box = world.Box(1);
  world.Child(1, 2, 100, 20);
  world.Child(1, 3, 100, 20);
  world.Child(1, 4, 100, 20);
  world.Get(3)->GetModel().m_show = false;
  world.Get(4)->GetModel().m_margins = {2, 3, 4, 0};  // top, bottom, left, right
  world.Frame(1);
  EXPECT_EQ(world.At(2), Pos(0, 0));
  EXPECT_EQ(world.At(3), Pos(0, 20));
  EXPECT_EQ(world.At(4), Pos(4, 22));
  EXPECT_EQ(box->GetWidth(1), 104);
  EXPECT_EQ(box->GetHeight(1), 45);
}

// The rate multiplies the view's height for a column and its width for a row; without a main
// window the limit is 0.
TEST(LayoutBox, WrapLimitAsARateOfTheView) {
  LayoutWorld world;
  world.m_host.m_width = 1280;
  world.m_host.m_height = 720;
  CGUILayoutBoxView* box = world.Box(1);
  box->GetModel().SetWrap(true, 0.5f);
  EXPECT_EQ(box->GetWrapLimit(), 0);  // 0.5 as pixels
  box->GetModel().SetWrapSizeIsRate(true);
  EXPECT_EQ(box->GetWrapLimit(), 360);
  box->GetModel().SetLayoutType(CGUILayoutBoxModel::kHorizontal);
  EXPECT_EQ(box->GetWrapLimit(), 640);
  world.m_host.m_hasWindow = false;
  EXPECT_EQ(box->GetWrapLimit(), 0);

  // Sizes from images may be anything: the limit keeps to the int range.
  box->GetModel().SetWrapSizeIsRate(false);
  box->GetModel().SetWrap(true, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(box->GetWrapLimit(), 0);
  box->GetModel().SetWrap(true, 1e30f);
  EXPECT_EQ(box->GetWrapLimit(), INT32_MAX);
}

// Paddings and margins at INT32_MIN and a child at an infinite x, in a box of origin mode 5
// aligned bottom right. The sizes round into the int range: the free extent (infinite wide, the
// child's 10 high) to INT32_MAX x 10, the stacks' (2 x INT32_MIN of padding, the child's extent
// below 0 and so not counted) to INT32_MIN x INT32_MIN. Free layout leaves the child's place and
// shifts it by origin 5's offsets of the clamped extent, -(INT32_MAX / 2) (a float: -2^30) and
// -5. A stack starts at (dx(5, INT32_MIN) - dx(9, INT32_MIN)) + 2^31 = (2^30 - INT32_MAX) + 2^31,
// 2^30 as a float, on both axes, and the child's far margin puts it 2^31 further: every place
// stays a number.
TEST(LayoutBox, ExtremeValues) {
  LayoutWorld world;
  CGUILayoutBoxView* box = world.Box(1);
  world.Get(1)->GetModel().m_originMode = 5;
  box->GetModel().SetAlignment(9);
  box->GetModel().SetPadding(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
  world.Child(1, 2, 10, 10);
  world.Get(2)->GetModel().m_margins = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  const float infinite = std::numeric_limits<float>::infinity();
  world.Get(2)->GetModel().m_x = infinite;
  struct Case {
    int32_t type;
    int32_t width, height;
    Pos child;
    int32_t childOrigin;
  } const cases[] = {
      {CGUILayoutBoxModel::kFree, INT32_MAX, 10, {infinite, 0}, 1},
      {CGUILayoutBoxModel::kVertical, INT32_MIN, INT32_MIN, {3221225472.0f, 3221225472.0f}, 9},
      {CGUILayoutBoxModel::kHorizontal, INT32_MIN, INT32_MIN, {3221225472.0f, 3221225472.0f}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout type " << c.type);
    box->GetModel().SetLayoutType(c.type);
    world.Frame(1);
    EXPECT_EQ(box->GetWidth(1), c.width);
    EXPECT_EQ(box->GetHeight(1), c.height);
    EXPECT_EQ(world.At(2), c.child);
    EXPECT_EQ(world.Get(2)->GetModel().m_originMode, c.childOrigin);
    if (c.type == CGUILayoutBoxModel::kFree) {
      EXPECT_EQ(world.Get(2)->GetLayoutOffsetX(), -1073741824.0f);
      EXPECT_EQ(world.Get(2)->GetLayoutOffsetY(), -5.0f);
    }
  }
}

// Free layout keeps the children's places and shifts them together by the box's origin mode
// for the extent they span; with no visible child the extent and the offsets are 0.
TEST(LayoutBox, FreeLayoutShiftsByTheOriginMode) {
  LayoutWorld world;
  CGUILayoutBoxView* box = world.Box(1);
  box->GetModel().SetLayoutType(CGUILayoutBoxModel::kFree);
  world.Get(1)->GetModel().m_x = 300;
  world.Get(1)->GetModel().m_originMode = 5;
  world.Child(1, 2, 50, 40);
  world.Child(1, 3, 100, 60);
  world.Get(3)->GetModel().m_x = 100;
  world.Get(3)->GetModel().m_y = 40;
  world.Frame(1);
  EXPECT_EQ(box->GetWidth(1), 200);
  EXPECT_EQ(box->GetHeight(1), 100);
  for (int32_t child : {2, 3}) {
    EXPECT_EQ(world.Get(child)->GetLayoutOffsetX(), -100.0f);
    EXPECT_EQ(world.Get(child)->GetLayoutOffsetY(), -50.0f);
  }
  EXPECT_EQ(world.At(3), Pos(100, 40));
  EXPECT_EQ(world.Get(3)->GetModel().m_originMode, 1);
  world.Frame(1);  // measured without the offsets: the same again
  EXPECT_EQ(world.Get(2)->GetLayoutOffsetX(), -100.0f);

  world.Get(2)->GetModel().m_show = false;
  world.Get(3)->GetModel().m_show = false;
  world.Frame(1);
  EXPECT_EQ(box->GetWidth(1), 0);
  EXPECT_EQ(box->GetHeight(1), 0);
  EXPECT_EQ(world.Get(2)->GetLayoutOffsetX(), 0.0f);  // hidden children are shifted too
  EXPECT_EQ(world.Get(3)->GetLayoutOffsetY(), 0.0f);
}

TEST(LayoutBox, ASettledLayoutMarksNoChildChanged) {
  for (int32_t type : {0, 1, 2}) {
    LayoutWorld world;
    CGUILayoutBoxView* box = world.Box(1);
    box->GetModel().SetLayoutType(type);
    world.Get(1)->GetModel().m_originMode = 9;
    world.Child(1, 2, 100, 20);
    world.Child(1, 3, 100, 20);
    world.Frame(1);
    EXPECT_TRUE(type == 0 || world.Get(3)->GetModel().m_changed) << type;
    for (int32_t child : {2, 3}) world.Get(child)->GetModel().m_changed = false;
    world.Frame(1);
    for (int32_t child : {2, 3}) EXPECT_FALSE(world.Get(child)->GetModel().m_changed) << type;
  }
}

// Child lists come from images and may loop back to the box: it then measures 0 there instead
// of recursing without end.
TEST(LayoutBox, ChildListsThatLoopBack) {
  for (int32_t type : {0, 1, 2}) {
    LayoutWorld world;
    world.Box(1)->GetModel().SetLayoutType(type);
    world.Box(2)->GetModel().SetLayoutType(type);
    world.Child(1, 3, 10, 10);
    world.Get(1)->GetModel().m_children.push_back(2);
    world.Get(2)->GetModel().m_children = {1, 2};
    world.Frame(1);
    world.Frame(2);
    EXPECT_GE(world.Box(1)->GetWidth(1), 0);
    EXPECT_GE(world.Box(2)->GetHeight(1), 0);
  }
}

// Each box of a nested chain asks its child's size and place, which ask the size again: the
// chain is measured once a pass (else free boxes would take 4^depth steps), and a chain deeper
// than any layout needs measures 0 there instead of running out of stack.
TEST(LayoutBox, NestedChains) {
  for (int32_t depth : {30, 200}) {
    LayoutWorld world;
    for (int32_t n = 1; n <= depth; ++n) {
      world.Box(n)->GetModel().SetLayoutType(n % 2 == 0 ? CGUILayoutBoxModel::kFree
                                                        : CGUILayoutBoxModel::kVertical);
      if (n > 1) {
        ASSERT_TRUE(world.Link(n - 1, n));
      }
    }
    world.Child(depth, depth + 1, 10, 10);
    world.Frame(1);
    EXPECT_EQ(world.Box(1)->GetWidth(1), depth <= 64 ? 10 : 0) << depth;
    EXPECT_EQ(world.Box(depth)->GetWidth(1), 10) << depth;
  }
}

TEST(LayoutBox, ImageRoundTripOldVersionsAndShortImages) {
  LayoutWorld world;
  CGUILayoutBoxModel& model = world.Box(1)->GetModel();
  model.SetLayoutType(2);
  model.SetWrap(true, 0.25f);
  model.SetWrapSizeIsRate(true);
  model.SetAlignment(9);
  model.SetPadding(1, 2, 3, 4);
  fileimage::CFileImageMaker out;
  world.Box(1)->WriteBinary(out);
  const std::vector<uint8_t> image = out.GetImage();
  ASSERT_EQ(image.size(), 30u);

  CGUILayoutBoxView* copy = world.Box(2);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(copy->ReadBinary(4, in, false));
  EXPECT_EQ(copy->GetModel().m_type, 2);
  EXPECT_TRUE(copy->GetModel().m_wrap);
  EXPECT_EQ(copy->GetModel().m_wrapSize, 0.25f);
  EXPECT_TRUE(copy->GetModel().m_wrapSizeIsRate);
  EXPECT_EQ(copy->GetModel().m_alignment, 9);
  EXPECT_EQ(copy->GetModel().m_padding, (std::array<int32_t, 4>{1, 2, 3, 4}));

  // Version 3: the size is an int32 and there is no rate byte.
  fileimage::CFileImageMaker v3;
  v3.WriteInt(1);
  v3.WriteBool(true);
  v3.WriteInt(120);
  v3.WriteInt(3);
  for (int32_t p : {5, 6, 7, 8}) v3.WriteInt(p);
  CGUILayoutBoxView* old = world.Box(3);
  old->GetModel().SetWrapSizeIsRate(true);
  fileimage::CFileImageAnalyser in3(v3.GetImage().data(), v3.GetImage().size());
  ASSERT_TRUE(old->ReadBinary(3, in3, false));
  EXPECT_EQ(old->GetModel().m_wrapSize, 120.0f);
  EXPECT_TRUE(old->GetModel().m_wrapSizeIsRate);
  EXPECT_EQ(old->GetModel().m_alignment, 3);
  EXPECT_EQ(old->GetModel().m_padding[3], 8);

  fileimage::CFileImageAnalyser cut(image.data(), 13);  // through the rate byte's place
  CGUILayoutBoxView* partial = world.Box(4);
  EXPECT_FALSE(partial->ReadBinary(4, cut, false));
  EXPECT_EQ(partial->GetModel().m_wrapSize, 0.25f);
  EXPECT_EQ(partial->GetModel().m_alignment, 1);
}

TEST(LayoutBox, Dump) {
  LayoutWorld world;
  CGUILayoutBoxModel& model = world.Box(1)->GetModel();
  model.SetPadding(1, 2, 3, 4);
  std::string text;
  world.Box(1)->WriteText("*\t", text, nullptr);
  const std::string expected =
      std::string("*\t") + Sys("レイアウトタイプ = 1") + "\r\n*\t" + Sys("折り返し許可 = 0") +
      "\r\n*\t" + Sys("折り返し尺寸 = 200.000000") + "\r\n*\t" +
      Sys("折り返し尺寸をレートとして認識する = 0") + "\r\n*\t" + Sys("配置 = 1") + "\r\n*\t" +
      Sys("パディング = [1, 2, 3, 4]") + "\r\n";
  EXPECT_EQ(text, expected);
}

// The rate key goes into the wrap flag, over the wrap key; the rate flag keeps its value and
// missing keys read as 0.
TEST(LayoutBox, EXDefinition) {
  using omrtest::ExArray, omrtest::ExFloat, omrtest::ExInt, omrtest::ExLeaf;
  auto node = [](const char* key, omrtest::ExValue v) { return ExLeaf(Sys(key), std::move(v)); };
  omrtest::MainEXEasingTables ex({
      {"lay", omrtest::ExTree(omrtest::ExBranch(
                  "lay", {node("レイアウトタイプ", ExInt(2)), node("折り返し許可", ExInt(1)),
                          node("折り返し尺寸", ExFloat(64.5f)),
                          node("折り返し尺寸をレートとして認識する", ExInt(0)),
                          node("パディング", ExArray({ExInt(1), ExInt(2), ExInt(3), ExInt(4)}))}))},
  });
  CGUILayoutBoxModel model;
  model.SetWrapSizeIsRate(true);
  model.LoadEX(mainex::GetMainEXFile(), "lay");
  EXPECT_EQ(model.m_type, 2);
  EXPECT_FALSE(model.m_wrap);
  EXPECT_EQ(model.m_wrapSize, 64.5f);
  EXPECT_TRUE(model.m_wrapSizeIsRate);
  EXPECT_EQ(model.m_alignment, 0);
  EXPECT_EQ(model.m_padding, (std::array<int32_t, 4>{1, 2, 3, 4}));

  CGUILayoutBoxModel missing;
  missing.LoadEX(nullptr, "lay");
  EXPECT_EQ(missing.m_type, 0);
  EXPECT_EQ(missing.m_wrapSize, 0.0f);
}

}  // namespace
