// The detail lines of parts and construction steps, compared as system code page bytes.
#include "tools/partsviewer/detail_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/flat/flat_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/text_sprite.h"
#include "platform/codepage.h"
#include "support/parts/library_calls.h"
#include "tools/partsviewer/construction_step_texts.h"

namespace {

using dpparts::PartDetail;
using partsengine::CConstructionProcess;
using partsengine::CLLParts;
using platform::Sys;

// UTF-8 lines in the system code page.
std::vector<std::string> SysLines(std::initializer_list<const char*> utf8) {
  // Sys turns each UTF-8 literal into the system code page, the form the detail lines are kept in,
  // so comparing raw literals with them would fail on Japanese text.
  std::vector<std::string> lines;
  for (const char* line : utf8) lines.emplace_back(Sys(line));
  return lines;
}

// Compares whole lines, not substrings. Callers must therefore include the "1" that ends every
// expected line: a count of 2 is looked up as "21".
bool Has(const std::vector<std::string>& lines, const char* utf8) {
  return std::find(lines.begin(), lines.end(), std::string(Sys(utf8))) != lines.end();
}

// GoogleTest builds a new fixture for each test, so part numbers may repeat between tests without
// sharing any state.
class PartsDetailTexts : public ::testing::Test {
 protected:
  PartsDetailTexts() {
    m_world.m_host.m_surfaceFactory = m_world.m_sprites.m_factory;
    // The names match the "f%d" pattern of the loop CG test, which expands to f1 and f2.
    m_world.m_sprites.m_cgs = {{"f1", {8, 8}}, {"f2", {8, 8}}};
  }
  // The cast is unchecked, so the number must belong to a part whose view really is a
  // CGUIPartsView.
  partsengine::CGUIPartsView& View(int32_t number) {
    return *static_cast<partsengine::CGUIPartsView*>(m_world.Stack().GetPartsView(number));
  }
  PartDetail Detail(int32_t kind, int32_t number, int32_t state = 1) {
    PartDetail detail;
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a void function. After
    // a failure the caller still gets the detail and its own checks go on.
    EXPECT_TRUE(dpparts::WritePartDetail(kind, number, state, detail));
    return detail;
  }

  omrtest::PartsLibraryWorld m_world;
};

// First checks how font types map to names, with 256 and 1000 both external and 2 and -1 unknown,
// then the same block as written for a real text part.
TEST_F(PartsDetailTexts, FontBlockNamesTheFontAndShowsTheEdgeColour) {
  const struct {
    int32_t type;
    const char* line;
  } cases[] = {{0, "フォント   : 黑体1"},           {1, "フォント   : 宋体1"},
               {256, "フォント   : 外部フォント1"}, {1000, "フォント   : 外部フォント1"},
               {2, "フォント   : 不明1"},           {-1, "フォント   : 不明1"}};
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    dpparts::TextStyle style;
    style.fontType = c.type;
    dpparts::AppendFontBlock(lines, style);
    // Ten lines for font, size, text colour, width, edge width and edge colour, then two for
    // character and line spacing. The check is fatal because lines[0] is read next.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], Sys(c.line)) << c.type;
  }

  // Through a text part whose state 2 holds the style; the run repeats it.
  partsengine::CCharSpriteProperty style(256, 20, 1, 2, 3, 1.5f, 2.0f, 10, 20, 30);
  // The text goes into state 2, so the style set below and the Detail call must name state 2 as
  // well.
  View(8).GetLLParts().GetSpriteAs<partsengine::CTextSprite>(2)->SetText("abc");
  View(8).SetTextCharProperty(style, 2);
  const PartDetail detail = Detail(13, 8, 2);
  const auto& l = detail.lines;
  ASSERT_GE(l.size(), 17u);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 3),
            SysLines({"種類       : テキスト1", "1", "----- フォント情報 -----1"}));
  // Each value is followed by the closing "1": size 20 reads "201", red 1 reads "11", and width
  // 1.5 is printed with six decimals as "1.5000001".
  EXPECT_EQ(std::vector<std::string>(l.begin() + 3, l.begin() + 11),
            SysLines({"フォント   : 外部フォント1", "尺寸     : 201", "文字色  赤 : 11",
                      "文字色  緑 : 21", "文字色  青 : 31", "文字幅     : 1.5000001",
                      "縁取り幅   : 2.0000001", "縁取り色赤 : 101"}));
  EXPECT_EQ(l[11], Sys("縁取り色緑 : 201"));
  EXPECT_EQ(l[12], Sys("縁取り色青 : 301"));
  EXPECT_EQ(l[16], Sys("----- テキスト1情報 -----1"));
  EXPECT_EQ(l[17], Sys("テキスト　 : abc1"));
  EXPECT_EQ(std::count(l.begin(), l.end(), std::string(Sys("フォント   : 外部フォント1"))), 2);
  EXPECT_FALSE(Has(l, "----- テキスト2情報 -----1"));
}

// Widths are listed when the type is 1 and the table has 12 entries. Type 0 ignores a full table,
// and an unknown type such as 2 writes nothing at all.
TEST_F(PartsDetailTexts, NumeralCGTypeShowsWidthsOnlyForAFullTable) {
  const std::vector<int32_t> eleven(11, 7);
  // Each width equals its index, so a shifted or swapped row shows up as a label that disagrees
  // with its number.
  std::vector<int32_t> twelve{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const struct {
    int32_t type;
    const std::vector<int32_t>* widths;
    size_t lines;
    const char* first;
  } cases[] = {{0, &twelve, 1, "ＣＧタイプ       : 複数1"},
               {1, &eleven, 1, "ＣＧタイプ       : 一枚1"},
               {1, nullptr, 1, "ＣＧタイプ       : 一枚1"},
               {1, &twelve, 14, "ＣＧタイプ       : 一枚1"},
               {2, &twelve, 0, nullptr}};
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    dpparts::AppendNumeralCGType(lines, c.type, c.widths);
    ASSERT_EQ(lines.size(), c.lines) << c.type;
    // Type 2 has no first line, so indexing the empty list must be skipped.
    if (c.first) {
      EXPECT_EQ(lines[0], Sys(c.first));
    }
  }
  std::vector<std::string> lines;
  dpparts::AppendNumeralCGType(lines, 1, &twelve);
  // The 14 lines are the type, this heading and 12 widths. Digit n sits at index n + 2, so 9 is at
  // 11, followed by the minus sign and the comma.
  EXPECT_EQ(lines[1], Sys("===== 各ＣＧ幅 =====1"));
  EXPECT_EQ(lines[2], "0                : 0 px1");
  EXPECT_EQ(lines[11], "9                : 9 px1");
  EXPECT_EQ(lines[12], "-                : 10 px1");
  EXPECT_EQ(lines[13], ",                : 11 px1");
}

TEST_F(PartsDetailTexts, KindsListTheirFieldsAndSurfaces) {
  // Loop CG of two frames: both listed with their surfaces.
  View(1).GetLLParts().GetSpriteAs<partsengine::CLoopCGSprite>(1)->SetCG("f%d", 1, 2, 250);
  // SetCG starts at 1 with two frames, giving f1 and f2. A caption for frame 2 but none for frame
  // 3 shows that the listing stops at the count.
  PartDetail loop = Detail(12, 1);
  EXPECT_EQ(loop.surfaceCount, 2);
  EXPECT_TRUE(Has(loop.lines, "切り替わり間隔   : 250 CG/秒1"));
  EXPECT_TRUE(Has(loop.lines, "ＣＧ枚数         : 21"));
  EXPECT_TRUE(Has(loop.lines, "ＣＧ名           : f21"));
  EXPECT_TRUE(Has(loop.lines, "-----   2 枚目 -----1"));
  EXPECT_FALSE(Has(loop.lines, "-----   3 枚目 -----1"));

  // FLAT without timeline data; the current frame line comes twice.
  View(2).GetLLParts().GetSpriteAs<partsengine::CFlatSprite>(1);
  PartDetail flat = Detail(20, 2);
  // Without timeline data the end frame is -1, which reads "-11" with the closing "1".
  EXPECT_TRUE(Has(flat.lines, "終了フレーム     : -11"));
  EXPECT_EQ(
      std::count(flat.lines.begin(), flat.lines.end(), std::string(Sys("現在フレーム     : 01"))),
      2);

  // A button: its one line, one surface; a layout box none.
  m_world.List().Get(3)->GetButtonView();
  PartDetail button = Detail(0, 3);
  EXPECT_EQ(button.lines, SysLines({"種類             : ボタン1"}));
  EXPECT_EQ(button.surfaceCount, 1);
  EXPECT_NE(button.firstSurface, 0);
  // Part 3 was set up as a button, yet asking with kind 8 succeeds and yields no surface: the kind
  // passed in selects what is written.
  PartDetail box = Detail(8, 3);
  EXPECT_EQ(box.surfaceCount, 0);
  EXPECT_EQ(box.firstSurface, 0);

  // Kinds without a detail text return false and must leave the caller's lines untouched. This
  // calls WritePartDetail directly because the Detail helper expects success.
  for (int32_t kind : {10, 21, 22, 23, -1}) {
    PartDetail none;
    EXPECT_FALSE(dpparts::WritePartDetail(kind, 3, 1, none));
    EXPECT_TRUE(none.lines.empty());
  }
}

TEST_F(PartsDetailTexts, ConstructionListingEndsAtAStepThatCanNoLongerBeRead) {
  partsengine::CConstructionSprite* sprite =
      View(4).GetLLParts().GetSpriteAs<partsengine::CConstructionSprite>(1);
  // All three steps are added before the listing starts, because the callback replaces this sprite
  // and the pointer must not be used after that.
  sprite->AddCreateSurface(640, 480);
  sprite->AddFill(1, 2, 3, 4, 5, 6, 7);
  sprite->AddFill(1, 2, 3, 4, 5, 6, 7);
  std::vector<std::string> lines;
  dpparts::AppendConstructionSteps(lines, 3, [&](int32_t index, CConstructionProcess& step) {
    // The read has to come before the replacement: index 0 then succeeds, while index 1 finds a CG
    // sprite and fails.
    const bool read = dpparts::CPartsEngineWrapper::GetConstructionStep(4, 1, index, step);
    View(4).GetLLParts().SetSpriteType(CLLParts::kCGSprite, 1);  // replaced after the first
    return read;
  });
  ASSERT_GE(lines.size(), 4u);
  // The heading of step 2 is written before its read fails, so it stays as the last line. Step 3
  // is never begun although the count passed is 3.
  EXPECT_EQ(lines.back(), Sys("===== 工程：21"));
  EXPECT_EQ(lines[2], Sys("工程名    ：作成1"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("1")), 2);
}

// Gives the position and colour fields distinct values, so a line that reads the wrong field shows
// a recognisable number, such as 12 where 11 belongs.
CConstructionProcess Step(int32_t command) {
  CConstructionProcess step;
  step.m_command = command;
  step.m_srcX = 1, step.m_srcY = 2, step.m_srcWidth = 3, step.m_srcHeight = 4;
  step.m_destX = 11, step.m_destY = 12, step.m_destEndX = 13, step.m_destEndY = 14;
  step.m_destWidth = 640, step.m_destHeight = 480;
  step.m_color1[0] = 21, step.m_color1[1] = 22, step.m_color1[2] = 23, step.m_color1[3] = 24;
  step.m_color2[0] = 31, step.m_color2[1] = 32, step.m_color2[2] = 33;
  step.m_cgName = "pic";
  return step;
}

TEST_F(PartsDetailTexts, ConstructionStepsWriteTheirFields) {
  // The same command 16 is used again below without m_whole, where just the title is compared.
  CConstructionProcess whole = Step(16);
  whole.m_whole = true;
  const struct {
    CConstructionProcess step;
    std::vector<std::string> lines;
  } cases[] = {
      {Step(0),
       SysLines({"工程名    ：作成1", "幅        ：6401", "高さ      ：4801", "赤        ：01",
                 "緑        ：01", "青        ：01", "α        ：2551"})},
      {whole, SysLines({"工程名    ：加算フィルタ全1", "Ｘ          ：111", "Ｙ          ：121",
                        "幅          ：6401", "高さ        ：4801", "赤          ：211",
                        "緑          ：221", "青          ：231"})},
      {Step(9),
       SysLines({"工程名    ：ブレンド塗り1", "Ｘ        ：111", "Ｙ        ：121",
                 "幅        ：6401", "高さ      ：4801", "開始赤    ：211", "開始緑    ：221",
                 "開始青    ：231", "終了赤    ：311", "終了緑    ：321", "終了青    ：331"})},
      {Step(11), SysLines({"工程名    ：ＣＧ部分ブレンド1", "ＣＧ名      ：pic1",
                           "貼り付け先Ｘ：11", "貼り付け先Ｙ：21", "切り取り元Ｘ：111",
                           "切り取り元Ｙ：121", "幅          ：6401", "高さ        ：4801"})},
      {Step(18), SysLines({"工程名    ：線1", "開始Ｘ      ：111", "開始Ｙ      ：121",
                           "終了Ｘ      ：131", "終了Ｙ      ：141", "赤          ：211",
                           "緑          ：221", "青          ：231", "α          ：241"})},
      {Step(23), {}},
      {Step(-1), {}},
  };
  // Command 0 shows colour 0, 0, 0 and alpha 255 even though Step fills m_color1 with 21 to 24.
  // Commands 23 and -1 append nothing.
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    dpparts::AppendConstructionStepText(c.step, lines);
    EXPECT_EQ(lines, c.lines) << "command " << c.step.m_command << (c.step.m_whole ? " whole" : "");
  }
  // Without 全体 the filter keeps the plain title; step 6 shares step 9's title.
  std::vector<std::string> lines;
  // Both calls append to one list. The filter writes eight lines, a title, four for place and size
  // and three for colour, so the title of step 6 lands at index 8.
  dpparts::AppendConstructionStepText(Step(16), lines);
  dpparts::AppendConstructionStepText(Step(6), lines);
  EXPECT_EQ(lines[0], Sys("工程名    ：加算フィルタ1"));
  EXPECT_EQ(lines[8], Sys("工程名    ：ブレンド塗り1"));

  // A text step ends with the font block of its own style and spacings.
  CConstructionProcess text = Step(7);
  text.m_text = "hello";
  text.m_font = partsengine::CCharSpriteProperty(1, 24, 1, 2, 3, 0, 0, 4, 5, 6);
  text.m_charSpacing = 3, text.m_lineSpacing = 9;
  lines.clear();
  dpparts::AppendConstructionStepText(text, lines);
  // Four lines of the step itself, ending with the text, plus the 12 of the font block. The block
  // therefore starts at index 4, and its edge blue, the tenth line, is at 13.
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[3], Sys("テキスト  ：hello1"));
  EXPECT_EQ(lines[4], Sys("フォント   : 宋体1"));
  EXPECT_EQ(lines[13], Sys("縁取り色青 : 61"));
  // The spacings come from the step's m_charSpacing and m_lineSpacing, 3 and 9, not from the
  // arguments given to m_font.
  EXPECT_EQ(lines[14], Sys("文字間     : 31"));
  EXPECT_EQ(lines[15], Sys("行間       : 91"));
}

}  // namespace
