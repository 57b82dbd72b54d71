// The numeral sprite: the characters of a number, their pictures in the three display types,
// the leading-zero rule, the surface-area window, and the record, dump and EX keys.
#include "parts/sprites/numeral_sprite.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "data/ex_reader.h"
#include "data/ex_reader_holder.h"
#include "iface/surface.h"
#include "platform/codepage.h"
#include "support/parts/sprite_kind_rig.h"

namespace {

using partsengine::CCharSpriteProperty;
using partsengine::CNumeralSprite;

// The characters as text: indices 10 and 11 as "-" and ",".
std::string Text(const std::vector<int32_t>& indices) {
  std::string text;
  for (int32_t i : indices) text += i == 10 ? '-' : i == 11 ? ',' : char('0' + i);
  return text;
}

class NumeralSpriteTest : public ::testing::Test, public omrtest::SpriteKindRig {
 protected:
  NumeralSpriteTest() {
    for (int i = 0; i < 12; ++i) m_engine.m_cgs["num" + std::to_string(i)] = {10, 20};
    // The strip: ten 10-wide digits, a 6-wide minus, a 4-wide comma; red holds the column.
    std::vector<uint8_t> strip;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 110; ++x) strip.insert(strip.end(), {uint8_t(x), 0, 0, 255});
    m_engine.AddPicture("strip", 110, 20, strip);
  }
  // The CG names of the characters and whether each is shown, after showing the sprite.
  std::vector<std::pair<std::string, bool>> Characters(CNumeralSprite& numeral) {
    numeral.SetShow(true);
    std::vector<std::pair<std::string, bool>> out;
    for (const auto* c : numeral.GetCharacters().Get()) {
      const auto* s = m_engine.Find(c->GetNumber());
      out.push_back({s ? s->cg : "", s && s->show});
    }
    return out;
  }
  CNumeralSprite m_numeral{&m_engine};
};

TEST_F(NumeralSpriteTest, CharacterIndices) {
  const struct {
    int32_t value, digits;
    bool comma;
    std::string text;
  } cases[] = {
      {0, 0, false, "0"},
      {-5, 3, false, "-005"},
      {1234567, 0, true, "1,234,567"},
      {1000000, 0, true, "1,000,000"},
      {5, 5, true, "00,005"},  // the zeros added get commas too
      {std::numeric_limits<int32_t>::min(), 0, false, "-2147483648"},
      {std::numeric_limits<int32_t>::min(), 0, true, "-2,147,483,648"},
  };
  for (const auto& c : cases) {
    CNumeralSprite numeral(&m_engine);
    numeral.SetCommaDisplay(c.comma);
    numeral.SetDigitCount(c.digits);
    std::vector<int32_t> indices;
    numeral.MakeCharacterIndices(c.value, indices);
    EXPECT_EQ(Text(indices), c.text) << c.value;
  }
  // A huge digit count is kept as set but builds at most 256 characters.
  m_numeral.SetDigitCount(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(m_numeral.GetDigitCount(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(m_numeral.GetCharacters().Get().size(), 256u);
}

TEST_F(NumeralSpriteTest, CGPerCharacterAndLeadingZeros) {
  m_numeral.SetCGName("num%d");
  m_numeral.SetValue(0);
  m_numeral.SetLeadingZerosShown(false);
  EXPECT_EQ(Characters(m_numeral), (std::vector<std::pair<std::string, bool>>{{"num0", true}}));

  m_numeral.SetDigitCount(5);
  m_numeral.SetValue(42);
  EXPECT_EQ(m_numeral.GetWidth(), 50);  // all five laid out
  EXPECT_EQ(m_numeral.GetHeight(), 20);
  EXPECT_EQ(
      Characters(m_numeral),
      (std::vector<std::pair<std::string, bool>>{
          {"num0", false}, {"num0", false}, {"num0", false}, {"num4", true}, {"num2", true}}));
  m_numeral.SetDigitCount(3);
  m_numeral.SetValue(-7);  // the minus in front stops the rule
  EXPECT_EQ(Characters(m_numeral),
            (std::vector<std::pair<std::string, bool>>{
                {"num10", true}, {"num0", true}, {"num0", true}, {"num7", true}}));
  m_numeral.SetShow(false);
  for (const auto* c : m_numeral.GetCharacters().Get())
    EXPECT_FALSE(m_engine.Find(c->GetNumber())->show);

  // A pattern that would read arguments never passed leaves the characters without pictures.
  m_numeral.SetCGName("%s");
  EXPECT_EQ(m_numeral.GetCharacters().Get().size(), 4u);
  EXPECT_EQ(m_numeral.GetWidth(), 0);
  EXPECT_TRUE(m_engine.m_map.empty());
}

// A new value reloads only the characters that changed; a character whose sprite a script
// deleted, or every character after a new pattern, is loaded again.
TEST_F(NumeralSpriteTest, RebuildsReloadOnlyWhatChanged) {
  m_numeral.SetCGName("num%d");
  m_numeral.SetValue(1234);
  auto sprites = [&] {
    std::vector<const partsengine::EngineSprite*> out;
    for (const auto* c : m_numeral.GetCharacters().Get())
      out.push_back(m_engine.Find(c->GetNumber()));
    return out;
  };
  const auto before = sprites();
  m_numeral.SetValue(1239);
  const auto after = sprites();
  EXPECT_EQ(std::vector(after.begin(), after.begin() + 3),
            std::vector(before.begin(), before.begin() + 3));
  EXPECT_EQ(after[3]->cg, "num9");
  m_engine.DeleteSprite(m_numeral.GetCharacters().Get()[0]->GetNumber());
  m_numeral.SetValue(1239);
  EXPECT_EQ(sprites()[0]->cg, "num1");
  m_numeral.SetValue(-5);  // fewer characters: the rest go
  EXPECT_EQ(m_numeral.GetCharacters().Get().size(), 2u);
  m_numeral.SetCGName("missing%d");
  EXPECT_EQ(m_numeral.GetWidth(), 0);
  EXPECT_TRUE(m_engine.m_map.empty());
}

TEST_F(NumeralSpriteTest, StripCutByWidths) {
  std::vector<int32_t> widths(10, 10);
  widths.insert(widths.end(), {6, 4});
  m_numeral.SetCGNameWithWidths("strip", widths);
  m_numeral.SetCommaDisplay(true);
  m_numeral.SetValue(-1000);  // "-", "1", ",", "0", "0", "0"
  const auto& characters = m_numeral.GetCharacters().Get();
  ASSERT_EQ(characters.size(), 6u);
  auto firstColumn = [&](size_t i) {
    return m_engine.Find(characters[i]->GetNumber())->surface->GetPixelAddress(0, 0)[0];
  };
  EXPECT_EQ(characters[0]->GetWidth(), 6);
  EXPECT_EQ(firstColumn(0), 100);
  EXPECT_EQ(characters[2]->GetWidth(), 4);
  EXPECT_EQ(firstColumn(2), 106);
  EXPECT_EQ(firstColumn(1), 10);
  EXPECT_EQ(m_numeral.GetWidth(), 6 + 10 + 4 + 30);

  widths.insert(widths.end(), {7, 7});  // fourteen: the first twelve are kept
  m_numeral.SetCGNameWithWidths("strip", widths);
  EXPECT_EQ(m_numeral.GetWidths()[11], 4);
  m_numeral.SetCGNameWithWidths("strip", {1, 2, 3});  // three: the rest are 0
  EXPECT_EQ(m_numeral.GetWidths()[2], 3);
  EXPECT_EQ(m_numeral.GetWidths()[3], 0);

  const int32_t before = characters.front()->GetNumber();
  m_numeral.SetDisplayType(3);  // ignored: nothing rebuilt
  EXPECT_EQ(m_numeral.GetDisplayType(), 1);
  EXPECT_EQ(m_numeral.GetCharacters().Get().front()->GetNumber(), before);
}

TEST_F(NumeralSpriteTest, TextCharacters) {
  m_numeral.SetCharProperty(CCharSpriteProperty(1, 24, 255, 0, 0, 0, 0, 0, 0, 0));
  m_numeral.SetValue(-12);
  std::vector<std::pair<std::string, bool>> half = {{"-", true}, {"1", true}, {"2", true}};
  EXPECT_EQ(Characters(m_numeral), half);
  EXPECT_EQ(m_numeral.GetWidth(), 3 * 12);  // the style reached the engine: 24 high, 12 a byte
  EXPECT_EQ(m_numeral.GetHeight(), 24);
  m_numeral.SetFullWidth(true);
  const auto full = Characters(m_numeral);
  ASSERT_EQ(full.size(), 3u);
  EXPECT_EQ(full[0].first, "\xA3\xAD");  // the code page's full-width minus
  EXPECT_EQ(full[2].first, platform::Sys("２"));
  EXPECT_EQ(m_numeral.GetWidth(), 3 * 24);  // two bytes a character
}

// Without an area each character shows all of itself; the window (0, 0, 25, 20) over four
// 10-wide characters gives the third 5 columns and leaves the pen at 25.
TEST_F(NumeralSpriteTest, SurfaceAreaWindow) {
  m_numeral.SetCGName("num%d");
  m_numeral.SetValue(1234);
  m_numeral.SetTransform(At(100, 50));
  auto area = [&](size_t i) {
    const auto* s = m_engine.Find(m_numeral.GetCharacters().Get()[i]->GetNumber());
    return std::vector<int32_t>{s->area[0], s->area[1], s->area[2], s->area[3], int32_t(s->x)};
  };
  EXPECT_EQ(area(1), (std::vector<int32_t>{0, 0, 10, 20, 110}));
  m_numeral.SetSurfaceArea(0, 0, 25, 20);
  m_numeral.SetTransform(At(100, 50, 3));  // right-aligned on the 25 shown
  EXPECT_EQ(area(2), (std::vector<int32_t>{0, 0, 5, 20, 95}));
  EXPECT_EQ(area(3), (std::vector<int32_t>{0, 0, 0, 20, 100}));
  EXPECT_EQ(m_numeral.GetOriginOffsetX(At(100, 50, 3)), 75.0f);
  EXPECT_EQ(m_numeral.GetWidth(), 40);
  EXPECT_TRUE(m_numeral.HitTest(124, 55, At(100, 50), false));
  EXPECT_FALSE(m_numeral.HitTest(99, 55, At(100, 50), false));
}

TEST_F(NumeralSpriteTest, RecordDumpAndEX) {
  m_numeral.SetCharProperty(CCharSpriteProperty(2, 20, 1, 2, 3, 1.5f, 2.0f, 4, 5, 6));
  m_numeral.SetFullWidth(true);
  m_numeral.SetValue(-42);
  m_numeral.SetCommaDisplay(true);
  m_numeral.SetCharSpacing(3);
  m_numeral.SetDigitCount(4);
  m_numeral.SetLeadingZerosShown(false);
  m_numeral.SetSurfaceArea(1, 2, 3, 4);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(m_numeral.SaveBinary(out));
  const std::vector<uint8_t> image = out.GetImage();
  ASSERT_EQ(image.size(), 1u + 4 + 4 + 48 + 4 + 1 + 4 + 8 + 12 + 8 + 12 + 1 + 4 + 1 + 16);
  CNumeralSprite back(&m_engine);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.LoadBinary(7, in));
  fileimage::CFileImageMaker again;
  ASSERT_TRUE(back.SaveBinary(again));
  EXPECT_EQ(again.GetImage(), image);
  EXPECT_EQ(back.GetCharacters().Get().size(), 6u);  // "-0,042"

  const struct {
    const char* what;
    size_t at;
    uint8_t value;
    size_t size;
  } broken[] = {
      {"short", 0, 0, image.size() - 1},
      {"display type 3", 1, 3, image.size()},
      {"widths past the end", 5, 20, image.size()},  // 20 widths, but only 118 bytes remain
      {"negative width count", 8, 0x80, image.size()},
  };
  for (const auto& b : broken) {
    std::vector<uint8_t> bad(image.begin(), image.begin() + long(b.size));
    bad[b.at] = b.value;
    CNumeralSprite sprite(&m_engine);
    fileimage::CFileImageAnalyser cut(bad.data(), bad.size());
    EXPECT_FALSE(sprite.LoadBinary(7, cut)) << b.what;
  }

  std::string dump;
  ASSERT_TRUE(m_numeral.DumpText("", dump));
  EXPECT_EQ(dump,
            platform::FromUtf8(
                "ＣＧ名 = \"\"\r\n表示タイプ = 2\r\n幅リスト = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                "0, 0, ]\r\n数値 = -42\r\nコンマ表示 = 1\r\n字間隔 = 3\r\nフォントタイプ = "
                "2\r\nフォント尺寸 = 20\r\nフォント色 = [1, 2, 3]\r\nフォント太さ = "
                "1.500000\r\nフォント縁取り = 2.000000\r\nフォント縁取り色 = [4, 5, "
                "6]\r\n全角 = 1\r\n桁数 = 4\r\nゼロパディング = 0\r\nサーフェイスエリア = "
                "[1, 2, 3, 4]\r\n"));

  const std::string text = platform::FromUtf8(
      "S * ＣＧ名 = \"strip\" * 表示タイプ = 1 * 幅リスト = [10, 10, 10, 10, 10, 10, 10, 10, 10, "
      "10, 6, 4, 9] * 数値 = 7 * 桁数 = -2 * ゼロパディング = 1 * サーフェイスエリア = [0, 0, "
      "5, 0]\n");
  auto* reader = exfile::CreateEXReaderFromText(text.data(), text.size());
  ASSERT_NE(reader, nullptr);
  common::CEXReader node(reader);
  reader->Release();
  CNumeralSprite loaded(&m_engine);
  ASSERT_TRUE(loaded.LoadEX(nullptr, node, "S"));
  EXPECT_EQ(loaded.GetDisplayType(), 1);
  EXPECT_EQ(loaded.GetWidths()[11], 4);
  EXPECT_EQ(loaded.GetValue(), 7);
  EXPECT_EQ(loaded.GetDigitCount(), 0);
  EXPECT_TRUE(loaded.AreLeadingZerosShown());
  EXPECT_EQ(loaded.GetWidth(), 10);
}

}  // namespace
