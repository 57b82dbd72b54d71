// The rectangle hit-area sprite: an input root covers the whole view with it, and its size
// follows the rectangle or free-quadrilateral mode.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "data/ex_reader.h"
#include "data/ex_reader_holder.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "parts/core/gui_engine.h"
#include "parts/core/gui_view.h"
#include "parts/sprites/rectangle_detection_sprite.h"
#include "platform/codepage.h"
#include "support/parts/fake_parts.h"
#include "support/parts/sprite_kind_rig.h"

namespace {

using partsengine::CRectangleDetectionSprite;

// Checks the hit-area sprite first inside a real engine, where a controller's input root carries
// it at the size of the view, and then alone. The standalone tests set a mode, four corners and
// sometimes a surface area, and read back width, height and hits. Rectangle mode takes its size
// from two corner values and obeys transform and area, while quadrilateral mode tests the corner
// shape itself. The same state is also written and read as a binary record, dumped as text and
// loaded from EX definitions.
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
  // The last pixel of a 640 x 480 view is (639, 479); the far edges at 640 and 480 are already
  // outside.
  EXPECT_TRUE(view->HitTest(639, 479, 1));
  EXPECT_FALSE(view->HitTest(640, 10, 1));
  EXPECT_FALSE(view->HitTest(10, 480, 1));
}

// Each row gives a mode, the corners as x, y pairs and the expected whole-number size. In the last
// rectangle row the top-left (5, 5) and bottom-right (99, 99) are ignored, giving 30 x 20. The
// first quadrilateral runs from 0 to 30 in x and from 0 to 40.5 in y, so its height truncates to
// 40.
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
  // One mode byte, eight 4-byte corner values and four 4-byte area values make 49 bytes.
  ASSERT_EQ(image.size(), 1u + 8 * 4 + 4 * 4);
  EXPECT_EQ(image[0], 0);  // free quadrilateral

  CRectangleDetectionSprite back;
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.LoadBinary(7, in));
  // The x values 1, 30, 5 and 7 span 29, and the y values 2, 4, 60 and 8 span 58.
  EXPECT_EQ(back.GetWidth(), 29);
  EXPECT_EQ(back.GetHeight(), 58);
  // Dropping one byte leaves the last area value incomplete, so the load has to report failure
  // even though mode and corners are whole.
  fileimage::CFileImageAnalyser cut(image.data(), image.size() - 1);
  EXPECT_FALSE(CRectangleDetectionSprite().LoadBinary(7, cut));

  const float inf = std::numeric_limits<float>::infinity();
  // Rectangle mode reads 3e38 as the width and infinity as the height. In quadrilateral mode the x
  // span of 6e38 is beyond even the float range, and one y is not a number.
  const float outside[8] = {-3e38f, 0, 3e38f, std::nanf(""), 0, inf, 0, 0};
  for (bool rectangle : {true, false}) {
    CRectangleDetectionSprite wild;
    wild.SetRectangleMode(rectangle);
    wild.SetCorners(outside);
    EXPECT_EQ(wild.GetWidth(), std::numeric_limits<int32_t>::max()) << rectangle;
    const int32_t height = wild.GetHeight();
    // With a NaN among the corners the span depends on how the comparisons fall, so either bound
    // is accepted, but nothing between or outside them.
    EXPECT_TRUE(height == 0 || height == std::numeric_limits<int32_t>::max()) << rectangle;
  }
}

struct HitCase {
  const char* what;
  partsengine::SpriteTransform t;
  int32_t x, y;
  bool hit;
};

// Runs all cases against one sprite in its current state, so corners, mode and area must be set
// before the call.
void ExpectHits(CRectangleDetectionSprite& sprite, const std::vector<HitCase>& cases) {
  for (const HitCase& c : cases)
    EXPECT_EQ(sprite.HitTest(c.x, c.y, c.t, false), c.hit)
        << c.what << " at " << c.x << ", " << c.y;
}

// Rectangle mode: the size cut by the surface area, placed by the origin plainly, or through
// the projection when scaled or turned.
TEST(HitAreaSprite, RectangleHits) {
  omrtest::SpriteKindRig rig;
  CRectangleDetectionSprite sprite;
  EXPECT_FALSE(sprite.HitTest(0, 0, rig.At(0, 0), false));  // a new area: 0 x 0
  const float size[8] = {0, 0, 100, 0, 0, 50, 100, 50};
  sprite.SetCorners(size);
  // Origin mode 5 centres the 100 x 50 area on (10, 20): x runs from -40 to 59 and y from -5 to
  // 44. The quarter turn about (200, 100) swings the area to x 150 to 200 and y 100 to 200, which
  // is why (180, 150) hits.
  ExpectHits(sprite, {
                         {"mode 1", rig.At(10, 20), 10, 20, true},
                         {"mode 1", rig.At(10, 20), 109, 69, true},
                         {"mode 1", rig.At(10, 20), 110, 20, false},
                         {"mode 1", rig.At(10, 20), 10, 70, false},
                         {"mode 5", rig.At(10, 20, 5), -40, -5, true},
                         {"mode 5", rig.At(10, 20, 5), 59, 44, true},
                         {"mode 5", rig.At(10, 20, 5), 60, 0, false},
                         {"mode 5", rig.At(10, 20, 5), -41, 0, false},
                         {"mode 1 at 10.9", rig.At(10.9f, 20), 10, 20, true},
                         {"scale 2", rig.Turned(200, 100, 0, 0, 2), 390, 190, true},
                         {"scale 2", rig.Turned(200, 100, 0, 0, 2), 410, 100, false},
                         {"quarter turn", rig.Turned(200, 100, 0, 90), 180, 150, true},
                         {"quarter turn", rig.Turned(200, 100, 0, 90), 220, 150, false},
                     });
  // The offset includes the position: mode 9 puts the right edge at x 10, so the left edge is 10 -
  // 100 = -90. With the width cut to 30 below it becomes -20.
  EXPECT_EQ(sprite.GetOriginOffsetX(rig.At(10, 20, 9)), -90.0f);
  sprite.SetSurfaceArea(20, 0, 30, 50);  // 30 wide from the left edge
  EXPECT_EQ(sprite.GetOriginOffsetX(rig.At(10, 20, 9)), -20.0f);
  ExpectHits(sprite,
             {{"cut", rig.At(10, 20), 39, 20, true}, {"cut", rig.At(10, 20), 40, 20, false}});
  sprite.SetSurfaceArea(20, 0, 30, 0);  // no height: nothing
  ExpectHits(sprite, {{"no height", rig.At(10, 20), 15, 25, false}});
  // Only 100 - 90 = 10 of the requested 30 remain. The area's left value shortens the width but
  // does not move the hit box, which still starts at the position.
  sprite.SetSurfaceArea(90, 0, 30, 50);  // past the right edge: cut to 10
  ExpectHits(sprite, {{"edge", rig.At(0, 0), 9, 0, true}, {"edge", rig.At(0, 0), 10, 0, false}});
}

// Quadrilateral mode: two triangles around the truncated position, edges included; scale,
// turns, origin and area play no part.
TEST(HitAreaSprite, QuadrilateralHits) {
  omrtest::SpriteKindRig rig;
  CRectangleDetectionSprite sprite;
  sprite.SetRectangleMode(false);
  const float square[8] = {0, 0, 100, 0, 0, 100, 100, 100};
  sprite.SetCorners(square);
  // This small area would reject nearly every hit below if quadrilateral mode obeyed it.
  sprite.SetSurfaceArea(0, 0, 10, 10);
  // Unlike in rectangle mode the far edge counts, so 100 hits and 101 misses. Position 0.7
  // truncates to 0, and "moved" tests the far corner at (100 - 10, 100 + 5).
  ExpectHits(sprite, {
                         {"inside", rig.At(0, 0), 50, 50, true},
                         {"corner", rig.At(0, 0), 100, 100, true},
                         {"right", rig.At(0, 0), 101, 50, false},
                         {"scale 2", rig.Turned(0, 0, 0, 0, 2), 100, 100, true},
                         {"scale 2", rig.Turned(0, 0, 0, 0, 2), 150, 150, false},
                         {"mode 9", rig.At(0.7f, 0.7f, 9), 100, 100, true},
                         {"moved", rig.At(-10, 5), 90, 105, true},
                     });
  // A diamond: (10, 10) lies within its bounding box but outside its slanted sides, so a plain
  // bounds check would fail here.
  const float kite[8] = {50, 0, 100, 50, 0, 50, 50, 100};
  sprite.SetCorners(kite);
  ExpectHits(sprite, {{"kite", rig.At(0, 0), 50, 50, true}, {"kite", rig.At(0, 0), 10, 10, false}});
  // All corners coincide, so the triangles have no surface and even their own point misses.
  const float point[8] = {5, 5, 5, 5, 5, 5, 5, 5};
  sprite.SetCorners(point);
  ExpectHits(sprite, {{"point", rig.At(0, 0), 5, 5, false}});
}

TEST(HitAreaSprite, DumpAndEX) {
  CRectangleDetectionSprite sprite;
  const float corners[8] = {1, 2, 3, 4, 5, 6, 7, 8.5f};
  sprite.SetCorners(corners);
  // The negative left value must appear in the dump as it was set, not clamped.
  sprite.SetSurfaceArea(-1, 0, 3, 4);
  std::string dump;
  ASSERT_TRUE(sprite.DumpText("P ", dump));
  EXPECT_EQ(dump, platform::FromUtf8(
                      "P 矩形モード = 1\r\nP 左上 = [1.000000, 2.000000]\r\nP 右上 = [3.000000, "
                      "4.000000]\r\nP 左下 = [5.000000, 6.000000]\r\nP 右下 = [7.000000, "
                      "8.500000]\r\nP サーフェイスエリア = [-1, 0, 3, 4]\r\n"));

  const std::string text = platform::FromUtf8(
      "R * 矩形モード = 1 * 右上 = [100.0, 0.0] * 左下 = [0.0, 50.5] * "
      "サーフェイスエリア = [-5, 0, 0, 0]\n"
      "Q * 矩形モード = 2 * 左上 = [1.5, 2.5] * 右下 = [30.0, 40.0]\n");
  auto* reader = exfile::CreateEXReaderFromText(text.data(), text.size());
  ASSERT_NE(reader, nullptr);
  common::CEXReader node(reader);
  // The node is still read after this release, so it has to hold its own reference to the reader.
  reader->Release();
  CRectangleDetectionSprite r, q;
  ASSERT_TRUE(r.LoadEX(nullptr, node, "R"));
  EXPECT_TRUE(r.IsRectangleMode());
  EXPECT_EQ(r.GetWidth(), 100);
  EXPECT_EQ(r.GetHeight(), 50);
  int32_t area[4];
  r.GetSurfaceArea(area[0], area[1], area[2], area[3]);
  EXPECT_EQ(area[0], -5);
  ASSERT_TRUE(q.LoadEX(nullptr, node, "Q"));
  EXPECT_FALSE(q.IsRectangleMode());  // only 1 turns it on
  EXPECT_EQ(q.GetCorners()[1], 2.5f);
  // The corners missing from Q stay at 0, so the span is 30 - 0 and not 30 - 1.5.
  EXPECT_EQ(q.GetWidth(), 30);
}

}  // namespace
