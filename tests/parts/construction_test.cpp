// Construction steps, the executor with its cache, and the construction sprite: the step record's
// defaults, equality, dump and EX keys; what each step draws and reports; the shared surfaces;
// the sprite's build, visible rectangle, record and EX list.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ex_reader.h"
#include "data/ex_reader_holder.h"
#include "iface/surface.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/construction_surface_maker.h"
#include "platform/codepage.h"
#include "platform/file_image.h"
#include "support/message_capture.h"
#include "support/parts/construction_writer.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::CCharSpriteProperty;
using partsengine::CConstructionProcess;
using partsengine::CConstructionProcessList;
using partsengine::CConstructionSprite;
using partsengine::CConstructionSurfaceMaker;
using Step = CConstructionProcess;

std::vector<std::string> Lines(const std::string& utf8) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < utf8.size();) {
    const size_t end = utf8.find("\r\n", at);
    lines.push_back(utf8.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

CConstructionProcessList ListOf(const std::vector<Step>& steps) {
  CConstructionProcessList list;
  for (const Step& s : steps) list.Add(s);
  return list;
}

// A reader of EX text written in UTF-8.
struct ExText {
  explicit ExText(const char* utf8) {
    const std::string text = platform::FromUtf8(utf8);
    auto* reader = exfile::CreateEXReaderFromText(text.data(), text.size());
    EXPECT_NE(reader, nullptr);
    node = std::make_unique<common::CEXReader>(reader);
    if (reader) reader->Release();
  }
  std::unique_ptr<common::CEXReader> node;
};

/* ===== steps ===== */

TEST(ConstructionStep, DefaultDumpsSeventeenLines) {
  Step step;
  step.m_text = "a\\b\nc";
  std::string dump;
  ASSERT_TRUE(step.DumpText("P:", dump));
  EXPECT_EQ(
      Lines(platform::ToUtf8(dump)),
      std::vector<std::string>({
          "P:コマンド = -1",
          "P:補間タイプ = 1",
          "P:元矩形 = [0, 0, 0, 0]",
          "P:先矩形 = [0, 0, 0, 0, 0, 0]",
          "P:色１ = [0, 0, 0, 0]",
          "P:色２ = [0, 0, 0]",
          "P:文字間隔 = 0",
          "P:行間隔 = 0",
          "P:フォントタイプ = 0",
          "P:フォント尺寸 = 16",
          "P:フォント色 = [255, 255, 255]",
          "P:フォント太さ = 0.000000",
          "P:フォント縁取り = 0.000000",
          "P:フォント縁取り色 = [0, 0, 0]",
          "P:テキスト = \"a\\\\b\\nc\"",  // one line: the backslash doubled, the break escaped
          "P:ＣＧ名 = \"\"",
          "P:全体 = 0",
      }));
}

TEST(ConstructionStep, LoadsEXKeysWithMissingValuesAsZero) {
  ExText ex(
      "A * コマンド = 3 * 先矩形 = [1, 2, 3, 4, 5, 6] * 全体 = 2 * フォント色 = [300, -5, 128]"
      " * 色１ = [300, -5, 128, 999] * テキスト = \"x\\ny\" * フォント太さ = 1.5\n"
      "B * 全体 = 1\n");
  Step a;
  ASSERT_TRUE(a.LoadEX(*ex.node, "A"));
  EXPECT_EQ(a.m_command, 3);
  EXPECT_EQ(a.m_interpolation, 0);  // missing: 0, not the default 1
  EXPECT_EQ(std::vector<int32_t>(
                {a.m_destX, a.m_destY, a.m_destEndX, a.m_destEndY, a.m_destWidth, a.m_destHeight}),
            std::vector<int32_t>({1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(a.m_whole);  // only 1 sets it
  EXPECT_EQ(std::vector<int32_t>({a.m_font.m_colour.m_r, a.m_font.m_colour.m_g,
                                  a.m_font.m_colour.m_b, a.m_font.m_colour.m_a}),
            std::vector<int32_t>({255, 0, 128, 255}));
  EXPECT_EQ(std::vector<int32_t>(a.m_color1, a.m_color1 + 4),
            std::vector<int32_t>({300, -5, 128, 999}));
  EXPECT_EQ(a.m_font.m_weight, 1.5f);
  EXPECT_EQ(a.m_font.m_size, 0);
  EXPECT_EQ(a.m_font.m_edgeColour.m_a, 255);
  Step b;
  ASSERT_TRUE(b.LoadEX(*ex.node, "B"));
  EXPECT_TRUE(b.m_whole);
  EXPECT_EQ(b.m_command, 0);
}

TEST(ConstructionStep, EqualityCoversEveryFieldAndListsKeepOrder) {
  Step base;
  base.SetTextBlend(1, 2, "t", CCharSpriteProperty(), 3, 4);
  Step edge = base, text = base, whole = base, copy = base;
  edge.m_font.m_edgeColour.Set(0, 0, 1);
  text.m_text = "u";
  whole.m_whole = true;
  EXPECT_TRUE(copy == base);
  EXPECT_FALSE(edge == base);
  EXPECT_FALSE(text == base);
  EXPECT_FALSE(whole == base);
  CConstructionProcessList ab, ba, ab2;
  ab.Add(base), ab.Add(text), ba.Add(text), ba.Add(base), ab2 = ab;
  EXPECT_TRUE(ab == ab2);
  EXPECT_FALSE(ab == ba);
}

/* ===== executor ===== */

class ConstructionWorld : public ::testing::Test {
 protected:
  bool Wire() {
    m_host.m_surfaceFactory = m_engine.m_factory;
    m_host.m_graph = &m_engine.m_graph;
    return true;
  }
  static Step Create(int32_t w, int32_t h, int32_t command = Step::kCreateSurface) {
    Step s;
    s.m_command = command, s.m_destWidth = w, s.m_destHeight = h;
    return s;
  }
  static Step Fill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b) {
    Step s;
    s.SetFill(x, y, w, h, r, g, b);
    return s;
  }
  // Builds the list; the surface is kept until the fixture ends.
  ISurface* Make(std::vector<Step> steps, bool& failed) {
    ISurface* surface = m_maker.Make(ListOf(steps), failed);
    if (surface) m_held.push_back(surface);
    return surface;
  }
  static std::vector<uint8_t> Pixel(ISurface* s, int32_t x, int32_t y) {
    const uint8_t* p = s->GetPixelAddress(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  void TearDown() override {
    for (ISurface* s : m_held) s->Release();
  }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_engine;
  bool m_wired = Wire();
  omrtest::DebugCapture m_debug;
  CConstructionSurfaceMaker m_maker;
  std::vector<ISurface*> m_held;
};

TEST_F(ConstructionWorld, CanvasStepsReportOnlyWhatTheyMustAndFailWithoutACanvas) {
  Step emptyCG;
  emptyCG.SetCreateCGSurface("");
  Step missingCG;
  missingCG.SetCreateCGSurface("no%swhere");  // a value, never the format
  const struct {
    std::vector<Step> steps;
    const char* message;  // empty: nothing printed
  } cases[] = {
      {{Fill(0, 0, 4, 4, 1, 2, 3), Fill(0, 0, 4, 4, 1, 2, 3)}, ""},
      {{Create(0, 10)}, "【構築手順】サーフェイスの作成に失敗しました。幅：0 高さ：10\n"},
      {{Create(5, 0, Step::kCreatePixelSurface)},
       "【構築手順】ピクセルのみサーフェイスの作成に失敗しました。幅：5 高さ：0\n"},
      {{emptyCG}, ""},
      {{emptyCG, Fill(0, 0, 1, 1, 0, 0, 0)}, ""},
      {{missingCG}, "【構築手順】ＣＧサーフェイスの作成に失敗しました。ＣＧ名：no%swhere\n"},
  };
  for (const auto& c : cases) {
    m_debug.Clear();
    bool failed = false;
    EXPECT_EQ(Make(c.steps, failed), nullptr) << c.message;
    EXPECT_TRUE(failed) << c.message;
    EXPECT_EQ(m_debug.Text(), c.message);
  }
  EXPECT_TRUE(m_engine.m_map.empty());  // no canvas number is left behind
}

TEST_F(ConstructionWorld, FillsClipToTheCanvasAndAlphaStepsRespectItsPlanes) {
  bool failed = true;
  Step alpha;
  alpha.m_command = Step::kAlphaFill, alpha.m_destWidth = 2, alpha.m_destHeight = 2;
  alpha.m_color1[3] = 9;
  ISurface* s =
      Make({Create(4, 4, Step::kCreatePixelSurface), alpha, Fill(2, 2, 9, 9, 255, 0, 0)}, failed);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(m_debug.Contains("アルファマップが含まれていません。\n手順を跳过します。"));
  EXPECT_EQ(Pixel(s, 3, 3)[0], 255);  // the overlapping part is filled
  EXPECT_EQ(Pixel(s, 1, 1)[0], 0);

  m_debug.Clear();
  EXPECT_NE(Make({Create(4, 4), Fill(10, 0, 2, 2, 1, 2, 3)}, failed), nullptr);
  EXPECT_TRUE(failed);  // wholly outside: the build fails, with the fill's message
  EXPECT_EQ(m_debug.Text(),
            "【構築手順】塗りつぶしに失敗しました。Ｘ：10 Ｙ：0 幅：2 高さ：2 Ｒ：1 Ｇ：2 Ｂ：3\n");
}

TEST_F(ConstructionWorld, GradientsFramesFiltersAndLines) {
  bool failed = true;
  Step gradient, frame, grey, line;
  gradient.SetGradient(0, 0, 2, 4, 0, 0, 0, 255, 0, 0);
  frame.SetDrawRect(3, 0, 1, 1, 0, 255, 0);
  grey.SetGrayscale(0, 5, 0, 0, false);
  line.SetLine(0, 7, 3, 7, 0, 0, 255, 77);
  Step wholeGrey = grey;
  wholeGrey.m_whole = true;
  ISurface* s = Make({Create(4, 8), gradient, frame, line}, failed);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(failed);
  for (int32_t row = 0; row < 4; ++row)
    EXPECT_EQ(Pixel(s, 0, row)[0], std::vector<int>({0, 63, 127, 191})[size_t(row)]) << row;
  EXPECT_EQ(Pixel(s, 3, 0), std::vector<uint8_t>({0, 255, 0, 255}));  // a 1 x 1 frame
  EXPECT_EQ(Pixel(s, 2, 7), std::vector<uint8_t>({0, 0, 255, 77}));   // colour and alpha line
  EXPECT_TRUE(m_debug.Text().empty());

  // A filter over an empty rectangle fails with the area it used; the whole canvas works.
  EXPECT_NE(Make({Create(4, 8), grey}, failed), nullptr);
  EXPECT_TRUE(failed);
  EXPECT_EQ(m_debug.Text(),
            "【構築手順】グレイスケールフィルタに失敗しました。Ｘ：0 Ｙ：5 幅：0 高さ：0\n");
  Make({Create(4, 8), wholeGrey}, failed);
  EXPECT_FALSE(failed);

  // Script values at the ends of the int range: the sums are taken in 64 bits.
  Step wide, far;
  wide.SetGradient(0, 0, 1, 4, INT32_MIN, 0, 0, INT32_MAX, 0, 0);
  far.SetDrawRect(INT32_MAX - 1, 0, INT32_MAX, 2, 1, 1, 1);
  s = Make({Create(1, 4), wide}, failed);
  ASSERT_NE(s, nullptr);
  for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(Pixel(s, 0, row)[0], row == 3 ? 255 : 0) << row;
  Make({Create(4, 4), far}, failed);
  EXPECT_TRUE(failed);
}

TEST_F(ConstructionWorld, CGPiecesPasteAndReportTheirRectangles) {
  m_engine.AddPicture("cg", 2, 2, {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255, 40, 0, 0, 0});
  bool failed = true;
  Step copy, scaled, missing;
  copy.SetCGPart(Step::kCGPartCopy, "cg", 1, 1, 1, 1, 1, 0, 1, 1, 1);
  scaled.SetCGPart(Step::kCGPartScaledCopy, "cg", 0, 0, 2, 2, 0, 0, 1, 1, 1);
  ISurface* s = Make({Create(4, 4), scaled, copy}, failed);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Pixel(s, 1, 0)[0], 10);  // one pixel stretched to 2 x 2
  EXPECT_EQ(Pixel(s, 0, 1)[0], 10);
  // Unscaled pieces cut the larger of both sizes from (1, 0): 1 x 1 here.
  EXPECT_EQ(Pixel(s, 1, 1)[0], 20);
  EXPECT_EQ(Pixel(s, 2, 1)[0], 0);

  missing.SetCGPart(Step::kCGPartAlphaBlend, "gone", 1, 2, 3, 4, 5, 6, 7, 8, 0);
  m_debug.Clear();
  Make({Create(4, 4), missing}, failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(m_debug.Text(),
            "【構築手順】ＣＧ部分アルファブレンドに失敗しました。切り取りＸ：5 切り取りＹ：6 "
            "切り取り幅：7 切り取り高さ：8 貼り付けＸ：1 貼り付けＹ：2 貼り付け幅：3 "
            "貼り付け高さ：4\n");
}

// The fake renders each byte 8 pixels wide and the font size high, as a transparent cell, so a
// copied text shows its cells as alpha 0 on an opaque canvas.
TEST_F(ConstructionWorld, TextMovesThePenByCharacterAndLine) {
  bool failed = true;
  Step text;
  text.SetTextCopy(2, 1, "AB\nC", CCharSpriteProperty(), 3, 4);
  ISurface* s = Make({Create(40, 40), text}, failed);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(failed);
  const auto alpha = [&](int32_t x, int32_t y) { return Pixel(s, x, y)[3]; };
  EXPECT_EQ(alpha(2, 1), 0);     // A
  EXPECT_EQ(alpha(9, 16), 0);    // A's last column and row
  EXPECT_EQ(alpha(10, 1), 255);  // the spacing of 3
  EXPECT_EQ(alpha(13, 1), 0);    // B at 2 + 8 + 3
  EXPECT_EQ(alpha(21, 1), 255);
  EXPECT_EQ(alpha(2, 20), 255);  // line spacing
  EXPECT_EQ(alpha(2, 21), 0);    // C at 1 + cell 16 + 4
  EXPECT_EQ(m_engine.m_textProperty.size, 16);

  // Three bars in a row are one dash line n * cell + (n - 1) * spacing wide.
  Step bars;
  bars.SetTextCopy(0, 0, "\x81\x5C\x81\x5C\x81\x5C",
                   CCharSpriteProperty(0, 20, 0, 0, 0, 0, 0, 0, 0, 0), 2, 0);
  s = Make({Create(100, 30), bars}, failed);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(m_engine.m_dashes, 1);
  EXPECT_EQ(Pixel(s, 63, 0)[0], 63);  // the line's column 63
  EXPECT_EQ(Pixel(s, 64, 0)[0], 0);
  EXPECT_TRUE(m_engine.m_map.empty());  // the bar's and the characters' numbers are given back
}

TEST_F(ConstructionWorld, IdenticalListsShareOneSurfaceWhileItIsHeld) {
  bool failed = true;
  const std::vector<Step> look = {Create(4, 4), Fill(0, 0, 2, 2, 9, 9, 9)};
  ISurface* first = m_maker.Make(ListOf(look), failed);
  ASSERT_NE(first, nullptr);
  ISurface* again = m_maker.Make(ListOf(look), failed);
  EXPECT_EQ(again, first);
  EXPECT_FALSE(failed);
  again->Release();
  first->Release();  // only the cache holds it now
  EXPECT_EQ(m_maker.GetCachedCount(), 1u);
  Make({Create(5, 5)}, failed);  // the next entry drops the stale one
  EXPECT_EQ(m_maker.GetCachedCount(), 1u);

  // A build with a failed step is never entered: a second Make fails the same way.
  const std::vector<Step> broken = {Create(4, 4), Fill(9, 9, 1, 1, 0, 0, 0)};
  ASSERT_NE(Make(broken, failed), nullptr);
  EXPECT_TRUE(failed);
  ASSERT_NE(Make(broken, failed), nullptr);
  EXPECT_TRUE(failed);
  EXPECT_EQ(m_maker.GetCachedCount(), 1u);
}

/* ===== sprite ===== */

class ConstructionSpriteTest : public ConstructionWorld {
 protected:
  CConstructionSprite m_sprite{&m_engine, &m_maker};
};

TEST_F(ConstructionSpriteTest, BuildsShowsAndKeepsOrDropsItsPicture) {
  partsengine::SpriteTransform at;
  EXPECT_FALSE(m_sprite.HasSurface());
  EXPECT_EQ(m_sprite.GetSurfaceNumber(), -1);
  EXPECT_EQ(m_sprite.GetWidth(), 0);
  EXPECT_FALSE(m_sprite.HitTest(0, 0, at, false));

  ASSERT_TRUE(m_sprite.AddCreateSurface(100, 40));
  ASSERT_TRUE(m_sprite.Build());
  EXPECT_EQ(m_sprite.GetWidth(), 100);
  const int32_t number = m_sprite.GetSurfaceNumber();
  m_sprite.m_steps.Clear();
  EXPECT_TRUE(m_sprite.Build());  // empty: the last picture stays
  EXPECT_EQ(m_sprite.GetSurfaceNumber(), number);

  m_sprite.SetSurfaceArea(10, 0, 20, 40);
  EXPECT_EQ(m_sprite.GetWidth(), 100);  // the whole surface, whatever the area
  m_sprite.SetSurfaceArea(0, 0, 50, 0);
  EXPECT_EQ(m_sprite.GetVisibleRect(), partsengine::CRect(0, 0, 50, 0));
  m_sprite.SetSurfaceArea(0, 0, 50, -1);  // negative: nothing changes
  EXPECT_EQ(m_sprite.GetSurfaceArea(), partsengine::CRect(0, 0, 50, 0));
  m_sprite.SetSurfaceArea(0, 0, 0, 0);
  EXPECT_EQ(m_sprite.GetVisibleRect(), partsengine::CRect(0, 0, 100, 40));
  m_sprite.SetSurfaceArea(90, 0, 20, 0);  // cut at the right edge, kept in place
  EXPECT_EQ(m_sprite.GetVisibleRect(), partsengine::CRect(90, 0, 10, 0));

  m_sprite.AddFill(200, 0, 1, 1, 0, 0, 0);  // wholly outside: the build fails
  EXPECT_FALSE(m_sprite.Build());
  EXPECT_FALSE(m_sprite.HasSurface());
  EXPECT_TRUE(m_engine.m_map.empty());

  EXPECT_FALSE(m_sprite.AddCreateCGSurface("gone"));
  EXPECT_EQ(m_sprite.m_steps.GetCount(), 0u);
  EXPECT_EQ(m_sprite.GetProcess(0).m_command, -1);
}

TEST_F(ConstructionSpriteTest, RecordsRoundTripAndBadImagesStopCleanly) {
  m_engine.m_cgs = {{"cg", {4, 4}}};
  CCharSpriteProperty font(1, 12, 300, 2, 3, 0.5f, 1.5f, 4, 5, 6);
  m_sprite.AddCreateCGSurface("cg");
  m_sprite.AddFill(0, 0, 1, 1, 1, 2, 3);
  m_sprite.AddBlendFill(0, 0, 1, 1, 1, 2, 3, 4);
  m_sprite.AddAlphaFill(0, 0, 1, 1, 7);
  m_sprite.AddFillWithAlpha(0, 0, 1, 1, 1, 2, 3, 4);
  m_sprite.AddText(1, 2, "t", font, 3, 4);
  m_sprite.AddTextCopy(1, 2, "u", font, 3, 4);
  m_sprite.AddGradient(0, 0, 2, 2, 1, 2, 3, 4, 5, 6);
  m_sprite.AddDrawRect(0, 0, 2, 2, 1, 2, 3);
  m_sprite.AddCGPartBlend("cg", 1, 2, 3, 4, 0, 0, 1, 1, 2);
  m_sprite.AddCGPartCopy("cg", 1, 2, 3, 4, 0, 0, 1, 1, 1);
  m_sprite.AddGrayscaleFilter(0, 0, 1, 1, true);
  m_sprite.AddAddFilter(0, 0, 1, 1, 1, 2, 3, false);
  m_sprite.AddMultiplyFilter(0, 0, 1, 1, 1, 2, 3, true);
  m_sprite.AddDrawLine(0, 0, 3, 3, 1, 2, 3, 4);
  Step scaled;
  scaled.SetCGPart(Step::kCGPartScaledAlphaFill, "cg", 0, 0, 2, 2, 0, 0, 1, 1, 1);
  m_sprite.m_steps.Add(scaled);
  m_sprite.SetSurfaceArea(1, 2, 3, 4);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(m_sprite.SaveBinary(out));
  const std::vector<uint8_t> image = out.GetImage();

  CConstructionSprite copy(&m_engine, &m_maker);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(copy.LoadBinary(7, in));
  EXPECT_TRUE(copy.m_steps == m_sprite.m_steps);
  EXPECT_EQ(copy.GetSurfaceArea(), partsengine::CRect(1, 2, 3, 4));
  EXPECT_TRUE(copy.HasSurface());

  // Cut short in the third step: two steps stay, no build, the area unchanged.
  CConstructionSprite two(&m_engine, &m_maker);
  two.m_steps.Add(m_sprite.m_steps[0]), two.m_steps.Add(m_sprite.m_steps[1]);
  fileimage::CFileImageMaker twoOut;
  two.SaveBinary(twoOut);
  const size_t twoSteps = twoOut.GetImage().size() - 16;  // without the area
  CConstructionSprite cut(&m_engine, &m_maker);
  cut.SetSurfaceArea(9, 9, 9, 9);
  std::vector<uint8_t> cutImage(image.begin(), image.begin() + long(twoSteps + 4 + 8));
  cutImage[0] = 3;  // a count the bytes left could hold
  fileimage::CFileImageAnalyser shortIn(cutImage.data(), cutImage.size());
  EXPECT_FALSE(cut.LoadBinary(7, shortIn));
  EXPECT_EQ(cut.m_steps.GetCount(), 2u);
  EXPECT_FALSE(cut.HasSurface());
  EXPECT_EQ(cut.GetSurfaceArea(), partsengine::CRect(9, 9, 9, 9));

  // A count larger than the bytes could hold fails before any step is read.
  omrtest::ConstructionImageWriter big;
  big.Create(4, 4).m_count = 0x7FFFFFFF;
  const std::vector<uint8_t> huge = big.Build();
  fileimage::CFileImageAnalyser hugeIn(huge.data(), huge.size());
  EXPECT_FALSE(cut.LoadBinary(7, hugeIn));
  EXPECT_EQ(cut.m_steps.GetCount(), 0u);
}

TEST_F(ConstructionSpriteTest, UnknownCommandsLoadAsStepsThatDoNothing) {
  omrtest::ConstructionImageWriter writer;
  writer.Create(8, 8).Command(40).Fill(0, 0, 2, 2, 9, 9, 9);
  const std::vector<uint8_t> image = writer.Build();
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(m_sprite.LoadBinary(7, in));
  ASSERT_EQ(m_sprite.m_steps.GetCount(), 3u);
  EXPECT_EQ(m_sprite.GetProcess(1).m_command, -1);
  EXPECT_TRUE(m_sprite.HasSurface());  // built as if the step were absent
  EXPECT_EQ(m_sprite.GetWidth(), 8);
}

TEST_F(ConstructionSpriteTest, EXListsAreReadByNumberUpToTheChildCount) {
  ExText ex(
      "S * 手順リスト ** 手順1 *** コマンド = 0 *** 先矩形 = [0, 0, 0, 0, 8, 8]"
      " ** 手順3 *** コマンド = 3\n"
      "  * サーフェイスエリア = [1, 2, 3, 4]\n"
      "T * 手順リスト ** 手順1 *** コマンド = 0 *** 先矩形 = [0, 0, 0, 0, 8, 8]\n");
  ASSERT_TRUE(m_sprite.LoadEX(nullptr, *ex.node, "S"));
  ASSERT_EQ(m_sprite.m_steps.GetCount(), 2u);
  EXPECT_EQ(m_sprite.GetProcess(1).m_command, 0);  // the missing 手順2: an all-zero step
  EXPECT_FALSE(m_sprite.HasSurface());             // whose width 0 fails the build
  EXPECT_EQ(m_sprite.GetSurfaceArea(), partsengine::CRect(1, 2, 3, 4));

  ASSERT_TRUE(m_sprite.LoadEX(nullptr, *ex.node, "T"));
  EXPECT_EQ(m_sprite.GetWidth(), 8);
  std::string dump;
  m_sprite.DumpText("", dump);
  const std::vector<std::string> lines = Lines(platform::ToUtf8(dump));
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "手順リスト");
  EXPECT_EQ(lines[1], "*\t手順1");
  EXPECT_EQ(lines[2], "*\t*\tコマンド = 0");
  EXPECT_EQ(lines[19], "サーフェイスエリア = [0, 0, 0, 0]");
}

}  // namespace
