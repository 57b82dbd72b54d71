/*
 * Turns one construction step into labelled lines of text, with the step's command number choosing
 * the title and the fields. Each case puts the title first and then the fields, either directly or
 * through a helper shared by commands with the same layout. All lines go onto the end of the
 * caller's vector, which DetailLines holds by reference, so the order of the calls is the order on
 * show. Nothing is cleared and nothing is remembered between steps.
 */
#include "tools/partsviewer/construction_step_texts.h"

#include "tools/partsviewer/detail_texts.h"

namespace dpparts {

namespace {

using partsengine::CConstructionProcess;

// Destination ("先") position and size, as most steps show them; `wide` pads the labels as the
// filter and line steps do.
void DestRect(DetailLines& out, const CConstructionProcess& s, bool wide) {
  out.Int(wide ? "Ｘ          ：" : "Ｘ        ：", s.m_destX);
  out.Int(wide ? "Ｙ          ：" : "Ｙ        ：", s.m_destY);
  out.Int(wide ? "幅          ：" : "幅        ：", s.m_destWidth);
  out.Int(wide ? "高さ        ：" : "高さ      ：", s.m_destHeight);
}

// m_color1 holds red, green, blue and alpha at indexes 0 to 3. The alpha line is optional because
// some commands list only the first three channels.
void Colour(DetailLines& out, const CConstructionProcess& s, bool wide, bool alpha) {
  out.Int(wide ? "赤          ：" : "赤        ：", s.m_color1[0]);
  out.Int(wide ? "緑          ：" : "緑        ：", s.m_color1[1]);
  out.Int(wide ? "青          ：" : "青        ：", s.m_color1[2]);
  if (alpha) out.Int(wide ? "α          ：" : "α        ：", s.m_color1[3]);
}

// The title and text go through out, the font block straight into lines. Both must refer to the
// same vector, or the font lines would be parted from their title.
void Text(DetailLines& out, std::vector<std::string>& lines, const CConstructionProcess& s,
          const char* title) {
  out.Fixed(title);
  out.Int("Ｘ        ：", s.m_destX);
  out.Int("Ｙ        ：", s.m_destY);
  out.Text("テキスト  ：", s.m_text);
  AppendFontBlock(lines, StyleOf(s.GetCharProperty(), s.m_charSpacing, s.m_lineSpacing));
}

// 11, 12, 19, 21: the paste point from 元矩形, the cut point and size from 先矩形.
void CGPart(DetailLines& out, const CConstructionProcess& s, const char* title) {
  out.Fixed(title);
  out.Text("ＣＧ名      ：", s.m_cgName);
  // With m_srcX 10 and m_destX 200 the lines read as cut at 200 and pasted at 10. Swapping the
  // pairs to match the field names would reverse what the labels say.
  out.Int("貼り付け先Ｘ：", s.m_srcX);
  out.Int("貼り付け先Ｙ：", s.m_srcY);
  out.Int("切り取り元Ｘ：", s.m_destX);
  out.Int("切り取り元Ｙ：", s.m_destY);
  out.Int("幅          ：", s.m_destWidth);
  out.Int("高さ        ：", s.m_destHeight);
}

// 13, 14, 20, 22: both rectangles whole.
void CGPartScaled(DetailLines& out, const CConstructionProcess& s, const char* title,
                  const char* nameLabel) {
  out.Fixed(title);
  out.Text(nameLabel, s.m_cgName);
  out.Int("貼り付け先Ｘ  ：", s.m_srcX);
  out.Int("貼り付け先Ｙ  ：", s.m_srcY);
  out.Int("貼り付け先幅  ：", s.m_srcWidth);
  out.Int("貼り付け先高さ：", s.m_srcHeight);
  out.Int("切り取り元Ｘ  ：", s.m_destX);
  out.Int("切り取り元Ｙ  ：", s.m_destY);
  out.Int("切り取り元幅  ：", s.m_destWidth);
  out.Int("切り取り元高さ：", s.m_destHeight);
}

}  // namespace

void AppendConstructionStepText(const CConstructionProcess& s, std::vector<std::string>& lines) {
  DetailLines out(lines);
  switch (s.m_command) {
    case 0:
      out.Fixed("工程名    ：作成");
      out.Int("幅        ：", s.m_destWidth);
      out.Int("高さ      ：", s.m_destHeight);
      // Command 0 shows constants, black with alpha 255; the step's own colour fields are not
      // read.
      out.Fixed("赤        ：0");
      out.Fixed("緑        ：0");
      out.Fixed("青        ：0");
      out.Fixed("α        ：255");
      break;
    case 1:
      out.Fixed("工程名    ：ピクセル作成");
      out.Int("幅        ：", s.m_destWidth);
      out.Int("高さ      ：", s.m_destHeight);
      break;
    case 2:
      out.Fixed("工程名    ：ＣＧ設定");
      out.Text("ＣＧ名     ：", s.m_cgName);
      break;
    case 3:
      out.Fixed("工程名    ：色塗り");
      DestRect(out, s, false);
      Colour(out, s, false, false);
      break;
    case 4:
      out.Fixed("工程名    ：アルファ塗り");
      DestRect(out, s, false);
      Colour(out, s, false, true);
      break;
    case 5:
      out.Fixed("工程名    ：アルファマップ塗り");
      DestRect(out, s, false);
      // Only index 3, the alpha, is listed; the step's red, green and blue are left out.
      out.Int("α        ：", s.m_color1[3]);
      break;
    case 6:
      out.Fixed("工程名    ：ブレンド塗り");
      DestRect(out, s, false);
      Colour(out, s, false, true);
      break;
    case 7:
      Text(out, lines, s, "工程名    ：テキストブレンド");
      break;
    case 8:
      Text(out, lines, s, "工程名    ：テキストコピー");
      break;
    case 9:
      out.Fixed("工程名    ：ブレンド塗り");
      DestRect(out, s, false);
      // The start colour comes from m_color1 and the end colour from m_color2, which Colour does
      // not read, so the six lines are written here.
      out.Int("開始赤    ：", s.m_color1[0]);
      out.Int("開始緑    ：", s.m_color1[1]);
      out.Int("開始青    ：", s.m_color1[2]);
      out.Int("終了赤    ：", s.m_color2[0]);
      out.Int("終了緑    ：", s.m_color2[1]);
      out.Int("終了青    ：", s.m_color2[2]);
      break;
    case 10:
      out.Fixed("工程名    ：矩形");
      DestRect(out, s, false);
      Colour(out, s, false, false);
      break;
    case 11:
      CGPart(out, s, "工程名    ：ＣＧ部分ブレンド");
      break;
    case 12:
      CGPart(out, s, "工程名    ：ＣＧ部分コピー");
      break;
    case 13:
      // Command 13 pads its name label wider than 14, 20 and 22 do, which is why CGPartScaled
      // takes that label as a parameter.
      CGPartScaled(out, s, "工程名    ：ＣＧ部分拡大縮小ブレンド", "ＣＧ名        ：");
      break;
    case 14:
      CGPartScaled(out, s, "工程名    ：ＣＧ部分拡大縮小コピー", "ＣＧ名      ：");
      break;
    case 15:
      // m_whole changes only the title; the rectangle is listed either way. Commands 16 and 17
      // work alike and add the colour.
      out.Fixed(s.m_whole ? "工程名    ：白黒フィルタ全" : "工程名    ：白黒フィルタ");
      DestRect(out, s, true);
      break;
    case 16:
      out.Fixed(s.m_whole ? "工程名    ：加算フィルタ全" : "工程名    ：加算フィルタ");
      DestRect(out, s, true);
      Colour(out, s, true, false);
      break;
    case 17:
      out.Fixed(s.m_whole ? "工程名    ：乗算フィルタ全" : "工程名    ：乗算フィルタ");
      DestRect(out, s, true);
      Colour(out, s, true, false);
      break;
    case 18:
      out.Fixed("工程名    ：線");
      // The line starts at the destination position but ends at a point of its own, m_destEndX and
      // m_destEndY, so the step's width and height play no part.
      out.Int("開始Ｘ      ：", s.m_destX);
      out.Int("開始Ｙ      ：", s.m_destY);
      out.Int("終了Ｘ      ：", s.m_destEndX);
      out.Int("終了Ｙ      ：", s.m_destEndY);
      Colour(out, s, true, true);
      break;
    case 19:
      CGPart(out, s, "工程名    ：ＣＧ部分アルファブレンド");
      break;
    case 20:
      CGPartScaled(out, s, "工程名    ：ＣＧ部分拡大縮小アルファブレンド", "ＣＧ名      ：");
      break;
    case 21:
      CGPart(out, s, "工程名    ：ＣＧ部分アルファ塗り");
      break;
    case 22:
      CGPartScaled(out, s, "工程名    ：ＣＧ部分拡大縮小アルファ塗り", "ＣＧ名      ：");
      break;
    // An unknown command adds not even a title, so in the full listing its step header stands
    // alone.
    default:
      break;
  }
}

}  // namespace dpparts
