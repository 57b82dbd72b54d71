// The CG hit area: hits read from a copy of the CG's alpha, counted from the CG's top-left
// whatever the origin or surface area, plain or projected; failed and alpha-less CGs never hit.
#include "parts/sprites/cg_detection_sprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/ex_reader.h"
#include "data/ex_reader_holder.h"
#include "platform/codepage.h"
#include "support/parts/sprite_kind_rig.h"

namespace {

using partsengine::CCGDetectionSprite;

// A w x h picture whose alpha is 255 only at the given pixels (or everywhere for none).
std::vector<uint8_t> Marks(int32_t w, int32_t h, const std::vector<std::pair<int, int>>& at) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, at.empty() ? 255 : 0);
  for (auto [x, y] : at) rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = 255;
  return rgba;
}

class CGDetectionTest : public ::testing::Test, public omrtest::SpriteKindRig {
 protected:
  CGDetectionTest() {
    m_engine.AddPicture("marks", 100, 50, Marks(100, 50, {{0, 0}, {99, 49}, {50, 25}}));
    m_engine.AddPicture("solid", 100, 50, Marks(100, 50, {}));
    m_engine.AddPicture("flat", 100, 50, Marks(100, 50, {}), false);
  }
  CCGDetectionSprite m_sprite{&m_engine};
};

TEST_F(CGDetectionTest, PlainHitsSampleFromTheCGsCorner) {
  ASSERT_TRUE(m_sprite.SetCGName("marks"));
  EXPECT_TRUE(m_engine.m_map.empty());  // the passing sprite gave its number back
  EXPECT_EQ(m_sprite.GetWidth(), 100);
  const struct {
    int32_t mode;
    std::vector<int32_t> area;
    int32_t x, y;
    bool hit;
  } cases[] = {
      {1, {0, 0, 0, 0}, 10, 20, true},     // alpha (0, 0)
      {1, {0, 0, 0, 0}, 11, 20, false},    // alpha (1, 0)
      {1, {0, 0, 0, 0}, 109, 69, true},    // alpha (99, 49)
      {1, {0, 0, 0, 0}, 110, 20, false},   // outside
      {5, {0, 0, 0, 0}, 10, 20, true},     // alpha (50, 25)
      {5, {0, 0, 0, 0}, -40, -5, true},    // alpha (0, 0)
      {1, {20, 0, 30, 50}, 10, 20, true},  // the area cuts, the sample stays at (0, 0)
      {1, {20, 0, 30, 50}, 40, 20, false},
  };
  for (const auto& c : cases) {
    m_sprite.SetSurfaceArea(c.area[0], c.area[1], c.area[2], c.area[3]);
    EXPECT_EQ(m_sprite.HitTest(c.x, c.y, At(10, 20, c.mode), false), c.hit)
        << "mode " << c.mode << " at " << c.x << ", " << c.y << " area " << c.area[0];
  }
}

TEST_F(CGDetectionTest, ProjectedHits) {
  ASSERT_TRUE(m_sprite.SetCGName("solid"));
  EXPECT_TRUE(m_sprite.HitTest(210, 110, Turned(200, 100, 0, 0, 2), false));
  EXPECT_TRUE(m_sprite.HitTest(399, 199, Turned(200, 100, 0, 0, 2), false));
  EXPECT_FALSE(m_sprite.HitTest(401, 150, Turned(200, 100, 0, 0, 2), false));
  for (int32_t x : {150, 200, 250})  // its back: never
    EXPECT_FALSE(m_sprite.HitTest(x, 120, Turned(200, 100, 180), false)) << x;
  ASSERT_TRUE(m_sprite.SetCGName("marks"));
  EXPECT_TRUE(m_sprite.HitTest(200, 100, Turned(200, 100, 0, 0, 2), false));   // alpha (0, 0)
  EXPECT_FALSE(m_sprite.HitTest(203, 100, Turned(200, 100, 0, 0, 2), false));  // (1, 0)
}

TEST_F(CGDetectionTest, FailedEmptyAndAlphaLessCGsNeverHit) {
  ASSERT_TRUE(m_sprite.SetCGName("solid"));
  m_engine.AddPicture("solid", 1, 1, Marks(1, 1, {}));
  ASSERT_TRUE(m_sprite.SetCGName("solid"));  // unchanged: not read again
  EXPECT_EQ(m_sprite.GetWidth(), 100);
  EXPECT_FALSE(m_sprite.SetCGName("missing"));
  EXPECT_EQ(m_sprite.GetCGName(), "solid");
  EXPECT_EQ(m_sprite.GetWidth(), 100);
  EXPECT_FALSE(m_sprite.HitTest(15, 25, At(10, 20), false));
  EXPECT_TRUE(m_sprite.SetCGName("solid"));  // the stored name: nothing changes, still no map
  EXPECT_FALSE(m_sprite.HitTest(15, 25, At(10, 20), false));
  ASSERT_TRUE(m_sprite.SetCGName("flat"));
  EXPECT_FALSE(m_sprite.HitTest(15, 25, At(10, 20), false));
  ASSERT_TRUE(m_sprite.SetCGName(""));
  EXPECT_EQ(m_sprite.GetWidth(), 0);
  EXPECT_FALSE(m_sprite.HitTest(10, 20, At(10, 20), false));
}

TEST_F(CGDetectionTest, RecordDumpAndEX) {
  ASSERT_TRUE(m_sprite.SetCGName("marks"));
  m_sprite.SetSurfaceArea(1, -2, 3, 4);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(m_sprite.SaveBinary(out));
  const std::vector<uint8_t> image = out.GetImage();
  CCGDetectionSprite back(&m_engine);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.LoadBinary(7, in));
  EXPECT_TRUE(back.HitTest(10, 20, At(10, 20), false));
  fileimage::CFileImageAnalyser cut(image.data(), image.size() - 1);
  EXPECT_FALSE(CCGDetectionSprite(&m_engine).LoadBinary(7, cut));
  // A CG gone since is ignored: the area still loads.
  const std::vector<uint8_t> gone = {'x', 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
  CCGDetectionSprite missing(&m_engine);
  fileimage::CFileImageAnalyser in2(gone.data(), gone.size());
  EXPECT_TRUE(missing.LoadBinary(7, in2));
  int32_t area[4];
  missing.GetSurfaceArea(area[0], area[1], area[2], area[3]);
  EXPECT_EQ(std::vector<int32_t>(area, area + 4), (std::vector<int32_t>{1, 2, 3, 4}));

  std::string dump;
  ASSERT_TRUE(m_sprite.DumpText("", dump));
  EXPECT_EQ(dump,
            platform::FromUtf8("ＣＧ名 = \"marks\"\r\nサーフェイスエリア = [1, -2, 3, 4]\r\n"));

  const std::string text = platform::FromUtf8(
      "D * ＣＧ名 = \"marks\" * サーフェイスエリア = [0, 0, 10, 10]\nM * ＣＧ名 = \"gone\"\n");
  auto* reader = exfile::CreateEXReaderFromText(text.data(), text.size());
  ASSERT_NE(reader, nullptr);
  common::CEXReader node(reader);
  reader->Release();
  CCGDetectionSprite loaded(&m_engine);
  ASSERT_TRUE(loaded.LoadEX(nullptr, node, "D"));
  EXPECT_TRUE(loaded.HitTest(10, 20, At(10, 20), false));
  EXPECT_FALSE(loaded.HitTest(109, 69, At(10, 20), false));  // cut by the area
  EXPECT_TRUE(CCGDetectionSprite(&m_engine).LoadEX(nullptr, node, "M"));
}

}  // namespace
