// CConstructionProcess: equality, the setters, the text dump and the EX keys of one step.
#include "parts/sprites/construction_process.h"

#include <algorithm>

#include "data/ex_reader_holder.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

using platform::Sys;

// Fields are compared whatever the command, including ones the command's setter does not write.
// Two fills with equal rectangles and colours still differ if one object kept a text from earlier
// use. A new field belongs here as well as in DumpText and LoadEX.
bool CConstructionProcess::operator==(const CConstructionProcess& o) const {
  return m_command == o.m_command && m_interpolation == o.m_interpolation && m_srcX == o.m_srcX &&
         m_srcY == o.m_srcY && m_srcWidth == o.m_srcWidth && m_srcHeight == o.m_srcHeight &&
         m_destX == o.m_destX && m_destY == o.m_destY && m_destEndX == o.m_destEndX &&
         m_destEndY == o.m_destEndY && m_destWidth == o.m_destWidth &&
         m_destHeight == o.m_destHeight && std::equal(m_color1, m_color1 + 4, o.m_color1) &&
         std::equal(m_color2, m_color2 + 3, o.m_color2) && m_charSpacing == o.m_charSpacing &&
         m_lineSpacing == o.m_lineSpacing && m_font == o.m_font && m_text == o.m_text &&
         m_cgName == o.m_cgName && m_whole == o.m_whole;
}

/* ===== the list ===== */

const CConstructionProcessList::Steps& CConstructionProcessList::GetSteps() const {
  // A list without storage counts as empty. The shared static object gives the returned reference
  // something to refer to in that case.
  static const Steps s_none;
  return m_steps ? *m_steps : s_none;
}

void CConstructionProcessList::Clear() {
  // A sole owner empties the vector in place and can reuse its memory. When the steps are shared,
  // only this list's hold on them is dropped, so the other holders keep theirs.
  if (m_steps && m_steps.use_count() == 1)
    m_steps->clear();
  else
    m_steps.reset();
}

CConstructionProcessList::Steps& CConstructionProcessList::Own() {
  // Copy on write: the steps must be changed only through the reference returned here. If two
  // lists share three steps, the use count is 2, and this call gives the calling list its own copy
  // of the three while the other keeps the original. A reference taken from GetSteps before the
  // call may then refer to the former vector.
  if (!m_steps)
    m_steps = std::make_shared<Steps>();
  else if (m_steps.use_count() > 1)
    m_steps = std::make_shared<Steps>(*m_steps);
  return *m_steps;
}

/* ===== setters ===== */

void CConstructionProcess::SetRect(int32_t command, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The shared part of most setters. It writes the command, destination corner and size and
  // nothing else, so an object that is set a second time keeps its other fields, such as the end
  // point, text and source rectangle, from before.
  m_command = command;
  m_destX = x, m_destY = y, m_destWidth = w, m_destHeight = h;
}

void CConstructionProcess::SetCreateCGSurface(const std::string& cgName) {
  // Only the command and the name are written; a rectangle set earlier stays in the object.
  m_command = kCreateCGSurface;
  m_cgName = cgName;
}

void CConstructionProcess::SetFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                                   int32_t b) {
  SetRect(kFill, x, y, w, h);
  // The fourth element of m_color1 is left as it was; the setters that take an alpha value write
  // it there.
  m_color1[0] = r, m_color1[1] = g, m_color1[2] = b;
}

void CConstructionProcess::SetBlendFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                        int32_t g, int32_t b, int32_t a) {
  SetRect(kBlendFill, x, y, w, h);
  m_color1[0] = r, m_color1[1] = g, m_color1[2] = b, m_color1[3] = a;
}

void CConstructionProcess::SetFillWithAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                            int32_t g, int32_t b, int32_t a) {
  SetRect(kFillWithAlpha, x, y, w, h);
  m_color1[0] = r, m_color1[1] = g, m_color1[2] = b, m_color1[3] = a;
}

void CConstructionProcess::SetText(int32_t command, int32_t x, int32_t y, const std::string& text,
                                   const CCharSpriteProperty& font, int32_t charSpacing,
                                   int32_t lineSpacing) {
  // Shared by the blend and copy variants, which differ only in the command they pass. Only a
  // position is given, so the destination width and height keep their former values.
  m_command = command;
  m_destX = x, m_destY = y;
  m_text = text;
  m_font = font;
  m_charSpacing = charSpacing, m_lineSpacing = lineSpacing;
}

void CConstructionProcess::SetTextBlend(int32_t x, int32_t y, const std::string& text,
                                        const CCharSpriteProperty& font, int32_t charSpacing,
                                        int32_t lineSpacing) {
  SetText(kTextBlend, x, y, text, font, charSpacing, lineSpacing);
}

void CConstructionProcess::SetTextCopy(int32_t x, int32_t y, const std::string& text,
                                       const CCharSpriteProperty& font, int32_t charSpacing,
                                       int32_t lineSpacing) {
  SetText(kTextCopy, x, y, text, font, charSpacing, lineSpacing);
}

void CConstructionProcess::SetGradient(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r1,
                                       int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2) {
  SetRect(kGradient, x, y, w, h);
  // The first colour goes to m_color1 and the second to m_color2, three components each;
  // m_color1's fourth element is not touched.
  m_color1[0] = r1, m_color1[1] = g1, m_color1[2] = b1;
  m_color2[0] = r2, m_color2[1] = g2, m_color2[2] = b2;
}

void CConstructionProcess::SetDrawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                       int32_t g, int32_t b) {
  SetRect(kDrawRect, x, y, w, h);
  m_color1[0] = r, m_color1[1] = g, m_color1[2] = b;
}

void CConstructionProcess::SetCGPart(int32_t command, const std::string& cgName, int32_t dx,
                                     int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                                     int32_t sw, int32_t sh, int32_t interpolation) {
  // The destination comes before the source in the arguments. With 10, 20, 30, 40 followed by 0,
  // 0, 15, 20, the destination is 30 x 40 at (10, 20) and the source 15 x 20 at (0, 0).
  SetRect(command, dx, dy, dw, dh);
  m_cgName = cgName;
  m_srcX = sx, m_srcY = sy, m_srcWidth = sw, m_srcHeight = sh;
  m_interpolation = interpolation;
}

void CConstructionProcess::SetGrayscale(int32_t x, int32_t y, int32_t w, int32_t h, bool whole) {
  SetRect(kGrayscale, x, y, w, h);
  // The rectangle is stored even when whole is true, so both reach the step and its dump.
  m_whole = whole;
}

void CConstructionProcess::SetAddFilter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                        int32_t g, int32_t b, bool whole) {
  SetRect(kAddFilter, x, y, w, h);
  m_color1[0] = r, m_color1[1] = g, m_color1[2] = b;
  m_whole = whole;
}

void CConstructionProcess::SetMultiplyFilter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                             int32_t g, int32_t b, bool whole) {
  SetRect(kMultiplyFilter, x, y, w, h);
  m_color1[0] = r, m_color1[1] = g, m_color1[2] = b;
  m_whole = whole;
}

void CConstructionProcess::SetLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r,
                                   int32_t g, int32_t b, int32_t a) {
  m_command = kLine;
  // The second point is stored as a point, not as a size: a line from (10, 10) to (50, 30) puts 50
  // and 30 in the end fields, and the destination width and height are not written.
  m_destX = x1, m_destY = y1, m_destEndX = x2, m_destEndY = y2;
  m_color1[0] = r, m_color1[1] = g, m_color1[2] = b, m_color1[3] = a;
}

/* ===== dump and EX ===== */

bool CConstructionProcess::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  // For colours of three components; the four values of m_color1 go through Rect instead.
  const auto colour = [&](const char* key, int32_t r, int32_t g, int32_t b) {
    lines.Line(FormatString("%s = [%d, %d, %d]", key, r, g, b));
  };
  lines.Int(Sys("コマンド"), m_command);
  lines.Int(Sys("補間タイプ"), m_interpolation);
  lines.Rect(Sys("元矩形"), m_srcX, m_srcY, m_srcWidth, m_srcHeight);
  // Six numbers under one key: start point, end point, then size. A 30 x 40 fill at (10, 20) whose
  // end point is 0, 0 gives [10, 20, 0, 0, 30, 40]. LoadEX picks them out by these positions, so
  // the order must change in both places or in neither.
  lines.Line(FormatString("%s = [%d, %d, %d, %d, %d, %d]", Sys("先矩形"), m_destX, m_destY,
                          m_destEndX, m_destEndY, m_destWidth, m_destHeight));
  lines.Rect(Sys("色１"), m_color1[0], m_color1[1], m_color1[2], m_color1[3]);
  colour(Sys("色２"), m_color2[0], m_color2[1], m_color2[2]);
  lines.Int(Sys("文字間隔"), m_charSpacing);
  lines.Int(Sys("行間隔"), m_lineSpacing);
  lines.Int(Sys("フォントタイプ"), m_font.m_type);
  lines.Int(Sys("フォント尺寸"), m_font.m_size);
  colour(Sys("フォント色"), m_font.m_colour.m_r, m_font.m_colour.m_g, m_font.m_colour.m_b);
  lines.Float(Sys("フォント太さ"), m_font.m_weight);
  lines.Float(Sys("フォント縁取り"), m_font.m_edge);
  colour(Sys("フォント縁取り色"), m_font.m_edgeColour.m_r, m_font.m_edgeColour.m_g,
         m_font.m_edgeColour.m_b);
  lines.String(Sys("テキスト"), m_text);
  lines.String(Sys("ＣＧ名"), m_cgName);
  lines.Int(Sys("全体"), m_whole ? 1 : 0);
  return true;
}

bool CConstructionProcess::LoadEX(const common::CEXReader& reader, const std::string& keyPath) {
  const std::string base = keyPath + ".";
  // Names go through the same Sys conversion as in DumpText, so the keys looked up match the ones
  // written.
  const auto key = [&](const char* name) { return base + Sys(name); };
  // The temporary key string lives until GetInt has returned, so the pointer passed to it stays
  // valid during the call.
  const auto integer = [&](const char* name) { return reader.GetInt(key(name).c_str()); };
  // Takes a complete path already built by key, unlike integer, which takes the bare name and adds
  // the base itself.
  const auto element = [&](const std::string& name, int32_t i) {
    return reader.GetArrayInt(name.c_str(), i);
  };
  m_command = integer("コマンド");
  m_interpolation = integer("補間タイプ");
  const std::string source = key("元矩形"), dest = key("先矩形");
  m_srcX = element(source, 0), m_srcY = element(source, 1);
  m_srcWidth = element(source, 2), m_srcHeight = element(source, 3);
  m_destX = element(dest, 0), m_destY = element(dest, 1);
  m_destEndX = element(dest, 2), m_destEndY = element(dest, 3);
  m_destWidth = element(dest, 4), m_destHeight = element(dest, 5);
  const std::string c1 = key("色１"), c2 = key("色２");
  // Four elements here and three for the second colour, matching the arrays compared in operator==
  // and the counts written by DumpText.
  for (int32_t i = 0; i < 4; ++i) m_color1[i] = element(c1, i);
  for (int32_t i = 0; i < 3; ++i) m_color2[i] = element(c2, i);
  m_charSpacing = integer("文字間隔");
  m_lineSpacing = integer("行間隔");
  m_font.m_type = integer("フォントタイプ");
  m_font.m_size = integer("フォント尺寸");
  const std::string fc = key("フォント色"), ec = key("フォント縁取り色");
  m_font.m_colour.Set(element(fc, 0), element(fc, 1), element(fc, 2));
  m_font.m_weight = reader.GetFloat(key("フォント太さ").c_str());
  m_font.m_edge = reader.GetFloat(key("フォント縁取り").c_str());
  m_font.m_edgeColour.Set(element(ec, 0), element(ec, 1), element(ec, 2));
  m_text = reader.GetString(key("テキスト").c_str());
  m_cgName = reader.GetString(key("ＣＧ名").c_str());
  // Only exactly 1 sets the flag; 0, 2 or -1 clear it. DumpText writes just 1 or 0.
  m_whole = integer("全体") == 1;
  return true;
}

}  // namespace partsengine
