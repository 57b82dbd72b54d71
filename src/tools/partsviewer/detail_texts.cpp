/*
 * Builds the lines and thumbnail surfaces that describe one part in one state. WritePartDetail
 * picks a writer by kind code; the writer queries the parts engine through static calls on
 * CPartsEngineWrapper, appends its lines to the detail and sets the surface count and first
 * surface. Lines are added both through a DetailLines object and by push_back on the same vector,
 * so statement order is display order. Literals pass through Sys to reach the system code page,
 * while names and texts from the engine are appended as they come.
 */
#include "tools/partsviewer/detail_texts.h"

#include <algorithm>

#include "parts/core/ll_parts.h"
#include "platform/codepage.h"
#include "platform/format_string.h"
#include "tools/partsviewer/construction_step_texts.h"

namespace dpparts {

using platform::Sys;
using W = CPartsEngineWrapper;

// Sys gives a plain C string, so it must become a std::string before + can join the flag to it.
void DetailLines::Fixed(const char* label) { m_lines.push_back(std::string(Sys(label)) + "1"); }

// A value of 5 is stored as the label followed by 51: the 5 is the value, the 1 is the flag. Code
// that reads these lines has to take off the last character first.
void DetailLines::Int(const char* label, int32_t value) {
  m_lines.push_back(Sys(label) + IntToString(value) + "1");
}

void DetailLines::Float(const char* label, float value) {
  m_lines.push_back(Sys(label) + FormatString("%f", double(value)) + "1");
}

// Only the label is converted. The value must already be in the system code page, so literals
// passed as values go through Sys first, as in FontName and WriteFlat; raw UTF-8 would mix two
// encodings in one line.
void DetailLines::Text(const char* label, const std::string& value) {
  m_lines.push_back(Sys(label) + value + "1");
}

// Types from 256 up count as external fonts; negative types and 2 to 255 give the unknown name.
const char* FontName(int32_t type) {
  if (type == 0) return Sys("黑体");
  if (type == 1) return Sys("宋体");
  if (type >= 256) return Sys("外部フォント");
  return Sys("不明");
}

// The two spacings are separate parameters because a construction step keeps them beside its
// character property, not inside it.
TextStyle StyleOf(const partsengine::CCharSpriteProperty& style, int32_t charSpacing,
                  int32_t lineSpacing) {
  TextStyle out;
  out.fontType = style.m_type;
  out.fontSize = style.m_size;
  out.r = style.m_colour.m_r, out.g = style.m_colour.m_g, out.b = style.m_colour.m_b;
  out.weight = style.m_weight;
  out.edgeWidth = style.m_edge;
  out.edgeR = style.m_edgeColour.m_r, out.edgeG = style.m_edgeColour.m_g;
  out.edgeB = style.m_edgeColour.m_b;
  out.charSpacing = charSpacing;
  out.lineSpacing = lineSpacing;
  return out;
}

void AppendFontBlock(std::vector<std::string>& lines, const TextStyle& style) {
  DetailLines out(lines);
  out.Text("フォント   : ", FontName(style.fontType));
  out.Int("尺寸     : ", style.fontSize);
  out.Int("文字色  赤 : ", style.r);
  out.Int("文字色  緑 : ", style.g);
  out.Int("文字色  青 : ", style.b);
  out.Float("文字幅     : ", style.weight);
  out.Float("縁取り幅   : ", style.edgeWidth);
  out.Int("縁取り色赤 : ", style.edgeR);
  out.Int("縁取り色緑 : ", style.edgeG);
  out.Int("縁取り色青 : ", style.edgeB);
  out.Int("文字間     : ", style.charSpacing);
  out.Int("行間       : ", style.lineSpacing);
}

namespace {

// "----- %3d 枚目 -----1"
std::string OrdinalLine(size_t ordinal) {
  // Width 3 pads with leading spaces: 7 gets two, 12 gets one, and 1000 takes four places uncut.
  // Callers pass the index plus one, so ordinals start at 1.
  return "----- " + FormatString("%3d", int(ordinal)) + Sys(" 枚目 -----") + "1";
}

// An empty list gives 0, since calling front() on it would be undefined.
int32_t FirstOf(const std::vector<int32_t>& surfaces) {
  return surfaces.empty() ? 0 : surfaces.front();
}

void SetSurfaces(PartDetail& detail, const std::vector<int32_t>& surfaces) {
  detail.surfaceCount = int32_t(surfaces.size());
  detail.firstSurface = FirstOf(surfaces);
}

const char* TransformName(int32_t type) {
  static const char* const kNames[] = {"通常",
                                       "左右反転",
                                       "上下反転",
                                       "引き伸ばし",
                                       "引き伸ばし／バイリニア",
                                       "引き伸ばし／三次插值"};
  // The range test comes before the array access, so -1 or 6 gives the undefined name instead of
  // reading outside the six entries.
  return Sys(type >= 0 && type < 6 ? kNames[type] : "未定義");
}

const char* ControlName(int32_t kind) {
  static const char* const kNames[] = {"ボタン",
                                       "チェックボックス",
                                       "縦スクロールバー",
                                       "横スクロールバー",
                                       "テキストボックス",
                                       "リストボックス",
                                       "コンボボックス",
                                       "マルチラインテキストボックス",
                                       "レイアウトボックス",
                                       "ラジオボタンボックス"};
  // There is no range test here: kind must be 0 to 9, which WritePartDetail checks before it calls
  // WriteControl. A new control kind needs both a name in this table and a wider test there.
  return Sys(kNames[kind]);
}

void WriteControl(int32_t kind, int32_t number, int32_t state, PartDetail& detail) {
  DetailLines(detail.lines).Text("種類             : ", ControlName(kind));
  // Kinds 8 and 9, the layout box and the radio button box, report no surface, and the engine is
  // not asked for one. The other controls report a count of 1, whatever number comes back.
  const bool boxed = kind == 8 || kind == 9;
  detail.surfaceCount = boxed ? 0 : 1;
  detail.firstSurface = boxed ? 0 : W::GetFirstSurfaceNumber(number, state);
}

void WriteCG(int32_t number, int32_t state, PartDetail& detail) {
  const std::string name = W::GetCGName(number, state);
  const int32_t surface = W::GetFirstSurfaceNumber(number, state);
  const int32_t transform = W::GetCGTransformType(number, state);
  DetailLines out(detail.lines);
  out.Fixed("種類             : ＣＧ");
  out.Text("ＣＧ名           : ", name);
  out.Int("スプライト番号   : ", surface);
  out.Text("変形タイプ       : ", TransformName(transform));
  detail.surfaceCount = 1, detail.firstSurface = surface;
}

void WriteLoopCG(int32_t number, int32_t state, PartDetail& detail) {
  std::vector<std::string> names;
  W::GetLoopCGNames(number, state, names);
  std::vector<int32_t> surfaces;
  W::CollectSurfaceNumbers(number, state, surfaces);
  const int32_t time = W::GetLoopCGDisplayTime(number, state);
  // Names and surfaces come from separate queries and may differ in length, so the loop stops at
  // the shorter. With 5 names and 3 surfaces, the count line says 5, three blocks follow and
  // surfaceCount is 3.
  const size_t n = std::min(names.size(), surfaces.size());
  DetailLines out(detail.lines);
  out.Fixed("種類             : ループＣＧ");
  detail.lines.push_back(Sys("切り替わり間隔   : ") + IntToString(time) + Sys(" CG/秒") + "1");
  out.Int("ＣＧ枚数         : ", int32_t(names.size()));
  for (size_t i = 0; i < n; ++i) {
    out.Empty();
    detail.lines.push_back(OrdinalLine(i + 1));
    out.Text("ＣＧ名           : ", names[i]);
    out.Int("スプライト番号   : ", surfaces[i]);
  }
  detail.surfaceCount = int32_t(n);
  detail.firstSurface = FirstOf(surfaces);
}

void WriteText(int32_t number, int32_t state, PartDetail& detail) {
  std::vector<int32_t> surfaces;
  W::CollectSurfaceNumbers(number, state, surfaces);
  TextStyle style;
  W::GetTextStyle(number, state, style);
  DetailLines out(detail.lines);
  out.Fixed("種類       : テキスト");
  out.Empty();
  out.Fixed("----- フォント情報 -----");
  AppendFontBlock(detail.lines, style);
  out.Empty();
  TextStyle runStyle;
  std::string text;
  // Runs are read by index from 0 until the engine returns false, so no count is needed
  // beforehand; the headings number them from 1. Each run has its own font block, apart from the
  // part's overall style above.
  for (int32_t i = 0; W::GetDecoratedText(number, state, i, runStyle, text); ++i) {
    detail.lines.push_back(Sys("----- テキスト") + IntToString(i + 1) + Sys("情報 -----") + "1");
    out.Text("テキスト　 : ", text);
    AppendFontBlock(detail.lines, runStyle);
    out.Empty();
  }
  // One list feeds both the printed surfaces and the thumbnail fields, so the two agree.
  AppendSurfaceList(detail.lines, surfaces);
  SetSurfaces(detail, surfaces);
}

// The engine has separate calls for horizontal and vertical gauges, so the flag must steer the
// name, numerator and denominator queries as well as the title. Only the surface query is common
// to both.
void WriteGauge(bool horizontal, int32_t number, int32_t state, PartDetail& detail) {
  const std::string name =
      horizontal ? W::GetHGaugeCGName(number, state) : W::GetVGaugeCGName(number, state);
  const int32_t surface = W::GetFirstSurfaceNumber(number, state);
  const float numerator =
      horizontal ? W::GetHGaugeNumerator(number, state) : W::GetVGaugeNumerator(number, state);
  const float denominator =
      horizontal ? W::GetHGaugeDenominator(number, state) : W::GetVGaugeDenominator(number, state);
  DetailLines out(detail.lines);
  out.Fixed(horizontal ? "種類             : 水平ゲージ" : "種類             : 垂直ゲージ");
  out.Text("ＣＧ名           : ", name);
  out.Int("スプライト番号   : ", surface);
  // Both numbers are listed as they are, without a division, so a denominator of 0 needs no
  // special case.
  out.Float("分子             : ", numerator);
  out.Float("分母             : ", denominator);
  out.Empty();
  detail.surfaceCount = 1, detail.firstSurface = surface;
}

void WriteNumeral(int32_t number, int32_t state, PartDetail& detail) {
  std::vector<int32_t> surfaces;
  W::CollectSurfaceNumbers(number, state, surfaces);
  const int32_t spacing = W::GetNumeralSpacing(number, state);
  std::vector<int32_t> widths;
  // When this query fails, null is passed on below and AppendNumeralCGType leaves out the width
  // table, whatever the vector holds.
  const bool haveWidths = W::GetNumeralGlyphWidths(widths, number, state);
  DetailLines out(detail.lines);
  out.Fixed("種類             : 数字");
  out.Int("数値             : ", W::GetNumeralValue(number, state));
  out.Fixed("コンマ           : 表示");
  out.Int("文字間隔         : ", spacing);
  out.Int("文字間隔         : ", spacing);  // kept twice, as the tool always showed it
  detail.lines.push_back(Sys("トータル尺寸   : ") + IntToString(W::GetNumeralWidth(number, state)) +
                         " x " + IntToString(W::GetNumeralHeight(number, state)) + "1");
  out.Text("ＣＧ名           : ", W::GetNumeralCGName(number, state));
  AppendNumeralCGType(detail.lines, W::GetNumeralCGType(number, state),
                      haveWidths ? &widths : nullptr);
  AppendSurfaceList(detail.lines, surfaces);
  SetSurfaces(detail, surfaces);
}

void WriteArea(int32_t kind, int32_t number, int32_t state, PartDetail& detail) {
  const bool cg = kind == partsengine::CLLParts::kCGHitAreaSprite;
  int32_t x = 0, y = 0;
  // The position is asked for by part number alone, while the sizes below also depend on the
  // state.
  W::GetPartsPosition(number, x, y);
  DetailLines out(detail.lines);
  out.Fixed(cg ? "種類        : ＣＧ判定" : "種類        : 矩形判定");
  if (cg) out.Text("ＣＧ名      : ", W::GetCGDetectionCGName(number, state));
  out.Int("Ｘ          : ", x);
  out.Int("Ｙ          : ", y);
  out.Int("幅          : ",
          cg ? W::GetCGDetectionWidth(number, state) : W::GetRectDetectionWidth(number, state));
  out.Int("高さ        : ",
          cg ? W::GetCGDetectionHeight(number, state) : W::GetRectDetectionHeight(number, state));
  // A count of 0 leaves the thumbnail nothing to choose from.
  detail.surfaceCount = 0, detail.firstSurface = 0;
}

void WriteConstruction(int32_t number, int32_t state, PartDetail& detail) {
  const int32_t surface = W::GetFirstSurfaceNumber(number, state);
  const int32_t count = W::GetConstructionStepCount(number, state);
  DetailLines out(detail.lines);
  out.Fixed("種類           : 構築");
  out.Int("スプライト番号 : ", surface);
  out.Int("工程数         : ", count);
  // The reader captures this function's locals by reference. That works because
  // AppendConstructionSteps uses it only during the call and keeps no copy; storing it for later
  // would leave dangling references.
  AppendConstructionSteps(detail.lines, count,
                          [&](int32_t index, partsengine::CConstructionProcess& step) {
                            return W::GetConstructionStep(number, state, index, step);
                          });
  detail.surfaceCount = 1, detail.firstSurface = surface;
}

void WriteFlat(int32_t number, int32_t state, PartDetail& detail) {
  std::vector<int32_t> surfaces;
  W::CollectSurfaceNumbers(number, state, surfaces);
  // A single read feeds both frame lines below, so they show the same number.
  const int32_t frame = W::GetFlatCurrentFrame(number, state);
  DetailLines out(detail.lines);
  out.Fixed("種類             : フラット");
  out.Text("フラット名       : ", W::GetFlatName(number, state));
  // End and stop are independent queries, and both lines show the playing word when their
  // condition is false. A flat stopped before its end therefore reads as playing on this line and
  // stopped on the next.
  out.Text("再生状態         : ", Sys(W::IsFlatAtEnd(number, state) ? "終了" : "再生"));
  out.Text("停止状態         : ", Sys(W::IsFlatStopped(number, state) ? "停止" : "再生"));
  out.Int("終了フレーム     : ", W::GetFlatEndFrame(number, state));
  out.Int("現在フレーム     : ", frame);
  out.Int("現在フレーム     : ", frame);  // kept twice, as the tool always showed it
  out.Int("画像枚数         : ", int32_t(surfaces.size()));
  AppendSurfaceList(detail.lines, surfaces);
  SetSurfaces(detail, surfaces);
}

}  // namespace

void AppendSurfaceList(std::vector<std::string>& lines, const std::vector<int32_t>& surfaces) {
  DetailLines out(lines);
  // Each surface takes three lines, so 4 surfaces add 12; an empty list adds none.
  for (size_t i = 0; i < surfaces.size(); ++i) {
    out.Empty();
    lines.push_back(OrdinalLine(i + 1));
    out.Int("スプライト番号   : ", surfaces[i]);
  }
}

void AppendNumeralCGType(std::vector<std::string>& lines, int32_t displayType,
                         const std::vector<int32_t>* widths) {
  DetailLines out(lines);
  if (displayType == 0) {
    out.Fixed("ＣＧタイプ       : 複数");
    return;
  }
  // A type other than 0 or 1 adds no line at all.
  if (displayType != 1) return;
  out.Fixed("ＣＧタイプ       : 一枚");
  // The code below reads indexes 0 to 11 without further tests: 0 to 9 for the digits, 10 for the
  // minus sign and 11 for the comma. A missing table or one of another size leaves the type line
  // on its own.
  if (!widths || widths->size() != 12) return;
  out.Fixed("===== 各ＣＧ幅 =====");
  // The 1 after px is the line flag, so digit 3 with a width of 24 ends in "24 px1" and means 24
  // px.
  for (int32_t digit = 0; digit < 10; ++digit)
    lines.push_back(IntToString(digit) + "                : " + IntToString((*widths)[digit]) +
                    " px1");
  lines.push_back("-                : " + IntToString((*widths)[10]) + " px1");
  lines.push_back(",                : " + IntToString((*widths)[11]) + " px1");
}

void AppendConstructionSteps(std::vector<std::string>& lines, int32_t count,
                             const StepReader& read) {
  // With a count of 3 and a failed read at index 1, the result is step 1 in full, then the header
  // of step 2 and nothing more. A count of 0 or less adds nothing.
  for (int32_t c = 0; c < count; ++c) {
    lines.emplace_back("1");
    lines.push_back(Sys("===== 工程：") + IntToString(c + 1) + "1");
    // A new object each time round keeps one step's fields from showing up in the next.
    partsengine::CConstructionProcess step;
    if (!read(c, step)) return;
    AppendConstructionStepText(step, lines);
  }
}

// Lines are appended and never cleared, so a caller that reuses a detail must empty it first or
// the old lines stay in front. When the result is false the surface fields also keep their earlier
// values.
bool WritePartDetail(int32_t kind, int32_t number, int32_t state, PartDetail& detail) {
  using partsengine::CLLParts;
  if (kind >= 0 && kind <= 9) {
    WriteControl(kind, number, state, detail);
    return true;
  }
  switch (kind) {
    case CLLParts::kCGSprite:
      WriteCG(number, state, detail);
      return true;
    case CLLParts::kLoopCGSprite:
      WriteLoopCG(number, state, detail);
      return true;
    case CLLParts::kTextSprite:
      WriteText(number, state, detail);
      return true;
    case CLLParts::kHGaugeSprite:
    case CLLParts::kVGaugeSprite:
      WriteGauge(kind == CLLParts::kHGaugeSprite, number, state, detail);
      return true;
    case CLLParts::kNumeralSprite:
      WriteNumeral(number, state, detail);
      return true;
    case CLLParts::kHitAreaSprite:
    case CLLParts::kCGHitAreaSprite:
      WriteArea(kind, number, state, detail);
      return true;
    case CLLParts::kConstructionSprite:
      WriteConstruction(number, state, detail);
      return true;
    case CLLParts::kFlatSprite:
      WriteFlat(number, state, detail);
      return true;
    default:
      return false;
  }
}

}  // namespace dpparts
