// The parts page's part-count texts: the status summary and the detail box, in the system code
// page.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "tools/partsviewer/parts_page.h"

namespace {

using dpparts::PartsCountMap;
using platform::Sys;

// A line of the detail box as written in UTF-8.
std::string DetailLine(const char* label, const char* numbers) {
  return std::string(Sys(label)) + Sys(numbers) + "\n";
}

TEST(PartsViewerCountTexts, SummaryNamesTheKindsWithPartsInKindOrderThenTheSum) {
  struct Case {
    PartsCountMap shown, hidden;
    const char* summary;
  };
  const Case cases[] = {
      {{}, {}, ""},
      // kinds 10 and 22 (a view without sprite, a movie) count nowhere
      {{{10, 4}, {22, 1}}, {{10, 2}}, ""},
      {{{0, 3}}, {{0, 2}}, "ﾎﾞﾀﾝ:5, 計:5"},
      {{{11, 1}, {0, 3}}, {}, "ﾎﾞﾀﾝ:3, CG:1, 計:4"},
      // a kind counted zero is left out; hidden parts alone still count
      {{{13, 0}, {21, 2}}, {{9, 1}}, "ﾗｼﾞｵB:1, 3Dﾚｲﾔ:2, 計:3"},
      {{{7, 1}, {19, 1}, {22, 5}}, {{20, 1}}, "MﾃｷｽﾄB:1, CG判定:1, ﾌﾗｯﾄ:1, 計:3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dpparts::FormatPartsCountSummary(c.shown, c.hidden), Sys(c.summary)) << c.summary;
}

TEST(PartsViewerCountTexts, DetailHoldsTheHeaderAndAll22LinesEvenWithoutParts) {
  const std::string none = dpparts::FormatPartsCountDetail({}, {});
  const std::string header = Sys("　　　　　　　　　　パーツ名　表示数　非表示数　合計\n");
  ASSERT_EQ(none.substr(0, header.size()), header);
  size_t lines = 0;
  for (char c : none) lines += c == '\n';
  EXPECT_EQ(lines, 23u);
  EXPECT_NE(none.find(DetailLine("　　　　　　　　　　　ボタン　", "      0　         0　    0")),
            std::string::npos);
  const std::string zeroTotal =
      DetailLine("　　　　　　　　　　　　　計　", "      0　         0　    0");
  EXPECT_EQ(none.substr(none.size() - zeroTotal.size()), zeroTotal);

  // Three shown and two hidden buttons, one hidden CG; a movie counts in no line.
  const std::string some = dpparts::FormatPartsCountDetail({{0, 3}, {22, 7}}, {{0, 2}, {11, 1}});
  EXPECT_NE(some.find(DetailLine("　　　　　　　　　　　ボタン　", "      3　         2　    5")),
            std::string::npos);
  EXPECT_NE(some.find(DetailLine("　　　　　　　　　　　　ＣＧ　", "      0　         1　    1")),
            std::string::npos);
  const std::string total =
      DetailLine("　　　　　　　　　　　　　計　", "      3　         3　    6");
  EXPECT_EQ(some.substr(some.size() - total.size()), total);
  // Kind order: the multi-line text box's line comes between the combo box's and the layout box's.
  const size_t combo = some.find(Sys("コンボボックス"));
  const size_t multi = some.find(Sys("マルチラインテキストボックス"));
  const size_t layout = some.find(Sys("レイアウトボックス"));
  EXPECT_LT(combo, multi);
  EXPECT_LT(multi, layout);
}

}  // namespace
