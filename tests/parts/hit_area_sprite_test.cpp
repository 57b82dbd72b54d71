// The rectangle hit-area sprite: an input root covers the whole view with it, and its size
// follows the rectangle or free-quadrilateral mode.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "parts/core/gui_engine.h"
#include "parts/core/gui_view.h"
#include "parts/sprites/rectangle_detection_sprite.h"
#include "support/parts/fake_parts.h"

namespace {

using partsengine::CRectangleDetectionSprite;

TEST(HitAreaSprite, AnInputRootCoversTheWholeView) {
  omrtest::FakePartsHost host;
  host.m_width = 640;
  host.m_height = 480;
  partsengine::CGUIEngine engine;
  auto& stack = engine.GetMainScene().GetStack();
  stack.GetList().Get(10);  // pushes the first controller
  ASSERT_EQ(stack.GetCount(), 1u);
  partsengine::CGUIComponent* root = stack.GetControllerAt(0)->GetInputRoot();
  partsengine::CSprite* sprite = root->GetLLParts()->GetSprite(1);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->GetType(), 17);
  EXPECT_EQ(sprite->GetWidth(), 640);
  EXPECT_EQ(sprite->GetHeight(), 480);
  partsengine::CGUIView* view = root->GetView();
  EXPECT_TRUE(view->HitTest(0, 0, 1));
  EXPECT_TRUE(view->HitTest(639, 479, 1));
  EXPECT_FALSE(view->HitTest(640, 10, 1));
  EXPECT_FALSE(view->HitTest(10, 480, 1));
}

TEST(HitAreaSprite, SizeFollowsTheMode) {
  struct Case {
    bool rectangle;
    float corners[8];
    int32_t width, height;
  };
  const Case cases[] = {
      // A new area hits nothing.
      {true, {}, 0, 0},
      // Rectangle mode reads the top-right x and the bottom-left y, truncated.
      {true, {0, 0, 12.7f, 0, 0, 9.9f, 12.7f, 9.9f}, 12, 9},
      {true, {5, 5, 30, 7, 2, 20, 99, 99}, 30, 20},
      // A quadrilateral spans its corners, wherever they lie.
      {false, {10, 5, 30, 0, 0, 20, 25, 40.5f}, 30, 40},
      {false, {-10, -5, 10, -5, -10, 5, 10, 5}, 20, 10},
  };
  for (const Case& c : cases) {
    CRectangleDetectionSprite sprite;
    sprite.SetRectangleMode(c.rectangle);
    sprite.SetCorners(c.corners);
    EXPECT_EQ(sprite.GetWidth(), c.width) << c.corners[2];
    EXPECT_EQ(sprite.GetHeight(), c.height) << c.corners[5];
  }
}

// The record: the mode, eight corner values and the surface area, read back as written; saved
// corners beyond the int range give sizes that stay in it; a record cut short fails.
TEST(HitAreaSprite, RecordReadsBackAndOutsideCornersStayBounded) {
  CRectangleDetectionSprite sprite;
  sprite.SetRectangleMode(false);
  const float corners[8] = {1, 2, 30, 4, 5, 60, 7, 8};
  sprite.SetCorners(corners);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(sprite.SaveBinary(out));
  const std::vector<uint8_t> image = out.GetImage();
  ASSERT_EQ(image.size(), 1u + 8 * 4 + 4 * 4);
  EXPECT_EQ(image[0], 0);  // free quadrilateral

  CRectangleDetectionSprite back;
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.LoadBinary(7, in));
  EXPECT_EQ(back.GetWidth(), 29);
  EXPECT_EQ(back.GetHeight(), 58);
  fileimage::CFileImageAnalyser cut(image.data(), image.size() - 1);
  EXPECT_FALSE(CRectangleDetectionSprite().LoadBinary(7, cut));

  const float inf = std::numeric_limits<float>::infinity();
  const float outside[8] = {-3e38f, 0, 3e38f, std::nanf(""), 0, inf, 0, 0};
  for (bool rectangle : {true, false}) {
    CRectangleDetectionSprite wild;
    wild.SetRectangleMode(rectangle);
    wild.SetCorners(outside);
    EXPECT_EQ(wild.GetWidth(), std::numeric_limits<int32_t>::max()) << rectangle;
    const int32_t height = wild.GetHeight();
    EXPECT_TRUE(height == 0 || height == std::numeric_limits<int32_t>::max()) << rectangle;
  }
}

}  // namespace
