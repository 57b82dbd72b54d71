// The gauge sprites: the cut of the horizontal and vertical gauge in plain and projected
// placement, the hit test limited by the cut, and the record, dump and EX keys.
#include "parts/sprites/gauge_sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/ex_reader.h"
#include "data/ex_reader_holder.h"
#include "platform/codepage.h"
#include "support/parts/sprite_kind_rig.h"

namespace {

using partsengine::CGaugeSprite;
using partsengine::CHGaugeSprite;
using partsengine::CVGaugeSprite;

class GaugeSpriteTest : public ::testing::Test, public omrtest::SpriteKindRig {
 protected:
  GaugeSpriteTest() {
    m_engine.m_cgs = {{"bar", {200, 20}}, {"column", {20, 200}}, {"hundred", {100, 10}}};
  }
  partsengine::EngineSprite* Drawn(const CGaugeSprite& gauge) {
    return m_engine.Find(gauge.GetSurfaceNumber());
  }
  static std::vector<int32_t> Area(const partsengine::EngineSprite* s) {
    return std::vector<int32_t>(s->area, s->area + 4);
  }
};

TEST_F(GaugeSpriteTest, CutFollowsTheValue) {
  const float nan = std::nanf("");
  const struct {
    bool vertical;
    const char* cg;
    float numerator, denominator;
    std::vector<int32_t> area;
    float x, y;  // where the engine sprite is placed for a part at (10, 20), origin mode 1
  } cases[] = {
      {false, "bar", 50, 100, {0, 0, 100, 20}, 10, 20},
      {true, "column", 50, 100, {0, 100, 20, 100}, 10, 120},  // drawn 100 lower
      {false, "bar", 150, 100, {0, 0, 200, 20}, 10, 20},      // above the full value: all
      {true, "column", 150, 100, {0, 0, 20, 200}, 10, 20},
      {false, "bar", -10, 100, {0, 0, 0, 20}, 10, 20},  // below 0: nothing
      {true, "column", -10, 100, {0, 200, 20, 0}, 10, 220},
      {false, "hundred", 1, 3, {0, 0, 33, 10}, 10, 20},
      {false, "bar", 100, 100, {0, 0, 200, 20}, 10, 20},  // equal: the visible rectangle
      {false, "bar", 5, 0, {0, 0, 0, 20}, 10, 20},        // no full value: nothing
      {true, "column", 5, -1, {0, 0, 20, 0}, 10, 20},
      {false, "bar", nan, 100, {0, 0, 0, 20}, 10, 20},  // a NaN value shows nothing
      {false, "bar", 1e30f, 3e38f, {0, 0, 0, 20}, 10, 20},
  };
  for (const auto& c : cases) {
    CHGaugeSprite h(&m_engine);
    CVGaugeSprite v(&m_engine);
    CGaugeSprite& gauge = c.vertical ? static_cast<CGaugeSprite&>(v) : h;
    ASSERT_TRUE(gauge.SetCGName(c.cg));
    gauge.SetValue(c.numerator, c.denominator);
    gauge.SetTransform(At(10, 20));
    EXPECT_EQ(Area(Drawn(gauge)), c.area) << c.cg << " " << c.numerator << "/" << c.denominator;
    EXPECT_EQ(Drawn(gauge)->x, c.x) << c.cg << " " << c.numerator;
    EXPECT_EQ(Drawn(gauge)->y, c.y) << c.cg << " " << c.numerator;
    EXPECT_FALSE(Drawn(gauge)->quad);
  }
}

// The origin follows the whole visible rectangle, the cut aside; a surface area moves the cut.
TEST_F(GaugeSpriteTest, OriginAndSurfaceArea) {
  CVGaugeSprite gauge(&m_engine);
  ASSERT_TRUE(gauge.SetCGName("column"));
  gauge.SetValue(25, 100);
  gauge.SetSurfaceArea(0, 100, 20, 100);  // the lower half of the column
  gauge.SetTransform(At(100, 100, 9));
  EXPECT_EQ(Area(Drawn(gauge)), (std::vector<int32_t>{0, 175, 20, 25}));
  EXPECT_EQ(Drawn(gauge)->x, 80.0f);
  EXPECT_EQ(Drawn(gauge)->y, 75.0f);  // 100 - 100 + (100 - 25)
  EXPECT_EQ(gauge.GetOriginOffsetY(At(100, 100, 9)), 0.0f);
  EXPECT_EQ(gauge.GetHeight(), 200);
  gauge.SetSurfaceArea(-1, 0, 0, 0);  // stored as given
  int32_t area[4];
  gauge.GetSurfaceArea(area[0], area[1], area[2], area[3]);
  EXPECT_EQ(area[0], -1);
}

TEST_F(GaugeSpriteTest, HitTestStopsAtTheCut) {
  CHGaugeSprite gauge(&m_engine);
  ASSERT_TRUE(gauge.SetCGName("hundred"));
  gauge.SetValue(1, 3);
  EXPECT_TRUE(gauge.HitTest(10 + 32, 25, At(10, 20), false));
  EXPECT_FALSE(gauge.HitTest(10 + 33, 25, At(10, 20), false));
  EXPECT_FALSE(CHGaugeSprite(&m_engine).HitTest(0, 0, At(0, 0), false));  // no picture
}

// Turned, the corners and texels span the cut; set back to no turn, the gauge is plain again.
TEST_F(GaugeSpriteTest, ProjectedQuadSpansTheCut) {
  CVGaugeSprite gauge(&m_engine);
  ASSERT_TRUE(gauge.SetCGName("column"));
  gauge.SetValue(50, 100);
  gauge.SetTransform(Turned(300, 300, 0, 30));
  const auto* drawn = Drawn(gauge);
  ASSERT_TRUE(drawn->quad);
  EXPECT_EQ(drawn->geometry.texels[0][1], 100.0f);  // top-left starts at the cut
  EXPECT_EQ(drawn->geometry.texels[3][0], 20.0f);
  EXPECT_EQ(drawn->geometry.texels[3][1], 200.0f);
  gauge.SetTransform(Turned(300, 300, 360, -720));
  EXPECT_FALSE(Drawn(gauge)->quad);
  EXPECT_EQ(Drawn(gauge)->y, 400.0f);
}

TEST_F(GaugeSpriteTest, SettersCompareAndLoadsFailCleanly) {
  CHGaugeSprite gauge(&m_engine);
  EXPECT_EQ(gauge.GetType(), 14);
  EXPECT_EQ(CVGaugeSprite(&m_engine).GetType(), 15);
  gauge.ClearChanged();
  gauge.SetValue(100, 100);
  gauge.SetSurfaceArea(0, 0, 0, 0);
  EXPECT_TRUE(gauge.SetCGName(""));
  EXPECT_FALSE(gauge.IsChanged());
  EXPECT_FALSE(gauge.SetCGName("missing"));
  EXPECT_EQ(gauge.GetCGName(), "");
  EXPECT_FALSE(gauge.IsChanged());
  const float nan = std::nanf("");
  gauge.SetValue(nan, 100);  // a NaN never compares equal: stored every time
  gauge.ClearChanged();
  gauge.SetValue(nan, 100);
  EXPECT_TRUE(gauge.IsChanged());
}

TEST_F(GaugeSpriteTest, RecordDumpAndEX) {
  CHGaugeSprite gauge(&m_engine);
  ASSERT_TRUE(gauge.SetCGName("bar"));
  gauge.SetValue(30, 60);
  gauge.SetSurfaceArea(1, 2, 3, 4);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(gauge.SaveBinary(out));
  const std::vector<uint8_t> image = out.GetImage();
  ASSERT_EQ(image.size(), 4u + 6 * 4);

  CVGaugeSprite back(&m_engine);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.LoadBinary(7, in));
  EXPECT_EQ(back.GetCGName(), "bar");
  EXPECT_EQ(back.GetNumerator(), 30.0f);
  EXPECT_EQ(back.GetDenominator(), 60.0f);
  fileimage::CFileImageAnalyser cut(image.data(), image.size() - 1);
  EXPECT_FALSE(CHGaugeSprite(&m_engine).LoadBinary(7, cut));
  // A CG gone since: false, with the area applied and the values not.
  m_engine.m_cgs.erase("bar");
  CHGaugeSprite gone(&m_engine);
  fileimage::CFileImageAnalyser again(image.data(), image.size());
  EXPECT_FALSE(gone.LoadBinary(7, again));
  int32_t area[4];
  gone.GetSurfaceArea(area[0], area[1], area[2], area[3]);
  EXPECT_EQ(std::vector<int32_t>(area, area + 4), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(gone.GetNumerator(), 100.0f);

  std::string dump;
  ASSERT_TRUE(gauge.DumpText("P.", dump));
  EXPECT_EQ(dump, platform::FromUtf8("P.ＣＧ名 = \"bar\"\r\nP.分母 = 60.000000\r\nP.分子 = "
                                     "30.000000\r\nP.サーフェイスエリア = [1, 2, 3, 4]\r\n"));

  m_engine.m_cgs["bar"] = {200, 20};
  const std::string text = platform::FromUtf8(
      "G * ＣＧ名 = \"bar\" * 分子 = 2.5 * 分母 = 10.0 * サーフェイスエリア = [5, 6, 7, 8]\n"
      "M * ＣＧ名 = \"missing\"\n");
  auto* reader = exfile::CreateEXReaderFromText(text.data(), text.size());
  ASSERT_NE(reader, nullptr);
  common::CEXReader node(reader);
  reader->Release();
  CHGaugeSprite loaded(&m_engine);
  ASSERT_TRUE(loaded.LoadEX(nullptr, node, "G"));
  EXPECT_EQ(loaded.GetNumerator(), 2.5f);
  EXPECT_EQ(loaded.GetDenominator(), 10.0f);
  loaded.GetSurfaceArea(area[0], area[1], area[2], area[3]);
  EXPECT_EQ(std::vector<int32_t>(area, area + 4), (std::vector<int32_t>{5, 6, 7, 8}));
  EXPECT_FALSE(CHGaugeSprite(&m_engine).LoadEX(nullptr, node, "M"));
}

}  // namespace
