// The text control models: setters and the persistence of the one-line text box.
#include "parts/gui/text_box_model.h"

#include "parts/gui/control_io.h"
#include "parts/gui/text_edit.h"
#include "platform/codepage.h"

namespace partsengine {

namespace {

// The && chain fixes the channel order r, g, b and stops at the first failed read, so channels
// read before it keep their new values.
bool ReadColor(fileimage::CFileImageAnalyser& in, TextColor& color) {
  return in.ReadInt(color[0]) && in.ReadInt(color[1]) && in.ReadInt(color[2]);
}

std::string DumpColor(const TextColor& color) { return DumpTriple(color[0], color[1], color[2]); }

// Elements 0, 1 and 2 of the array under the key become r, g and b, unclamped.
TextColor LoadColor(const CControlDefinitions& keys, const char* key) {
  return {keys.ArrayInt(key, 0), keys.ArrayInt(key, 1), keys.ArrayInt(key, 2)};
}

}  // namespace

/* ===== shared fields ===== */

CGUITextControlModel::CGUITextControlModel(int32_t width, int32_t height, int32_t fontSize)
    : m_width(width), m_height(height) {
  m_font.m_size = fontSize;
  m_font.m_colour.Set(0, 0, 0);
}

// Both sides change under one notice, so an observer does not see a new width with the old height.
void CGUITextControlModel::SetSize(int32_t width, int32_t height) {
  if (width == m_width && height == m_height) return;
  m_width = width, m_height = height;
  NotifyChanged();
}

// The comparison is with the stored text, which is already cut. With a maximum of 3, "abcd" is
// kept as "abc", so setting "abcd" again counts as a change and notifies again.
void CGUITextControlModel::SetText(const std::string& text) {
  if (text == m_text) return;
  m_text = text;
  TruncateToCharCount(m_text, m_maxChars);
  NotifyChanged();
}

// The cut is permanent: raising the maximum later does not bring back characters removed by a
// lower one.
void CGUITextControlModel::SetMaxChars(int32_t count) {
  if (count == m_maxChars) return;
  m_maxChars = count;
  TruncateToCharCount(m_text, count);
  NotifyChanged();
}

// The write order is the image layout and has to stay in step with ReadHead.
void CGUITextControlModel::WriteHead(fileimage::CFileImageMaker& out) const {
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  WriteCharStyle(out, m_font);
  out.WriteBool(m_readOnly);
  out.WriteString(m_text);
  out.WriteInt(m_maxChars);
}

// Fields are assigned directly, without a notice. The text comes before its maximum in the image,
// so it is left uncut here and LoadBinary cuts it once everything is read.
bool CGUITextControlModel::ReadHead(fileimage::CFileImageAnalyser& in) {
  return in.ReadInt(m_width) && in.ReadInt(m_height) && ReadCharStyle(in, m_font) &&
         in.ReadBool(m_readOnly) && in.ReadString(m_text) && in.ReadInt(m_maxChars);
}

void CGUITextControlModel::WriteColors(fileimage::CFileImageMaker& out) const {
  // The list order is the image order, which ReadColors repeats.
  for (const TextColor* color :
       {&m_backColor, &m_readOnlyBackColor, &m_frameColor, &m_selectionColor})
    WriteColor(out, (*color)[0], (*color)[1], (*color)[2]);
}

bool CGUITextControlModel::ReadColors(fileimage::CFileImageAnalyser& in) {
  return ReadColor(in, m_backColor) && ReadColor(in, m_readOnlyBackColor) &&
         ReadColor(in, m_frameColor) && ReadColor(in, m_selectionColor);
}

// The labels are the same keys that LoadHead looks up, so a renamed label has to change in both.
void CGUITextControlModel::DumpHead(const std::string& prefix, std::string& text) const {
  using platform::Sys;
  AppendDumpLine(prefix, Sys("尺寸"), DumpPair(m_width, m_height), text);
  AppendFontDumpLines(prefix, m_font, text);
  AppendDumpLine(prefix, Sys("読み取り専用"), DumpInt(m_readOnly ? 1 : 0), text);
  AppendDumpLine(prefix, Sys("テキスト"), DumpString(m_text), text);
  AppendDumpLine(prefix, Sys("最大文字数"), DumpInt(m_maxChars), text);
}

void CGUITextControlModel::DumpColors(const std::string& prefix, std::string& text) const {
  using platform::Sys;
  AppendDumpLine(prefix, Sys("背景色"), DumpColor(m_backColor), text);
  AppendDumpLine(prefix, Sys("読み取り専用背景色"), DumpColor(m_readOnlyBackColor), text);
  AppendDumpLine(prefix, Sys("枠色"), DumpColor(m_frameColor), text);
  AppendDumpLine(prefix, Sys("選択色"), DumpColor(m_selectionColor), text);
}

// Assigns the fields without a notice and leaves the text uncut, since the maximum is read after
// it; LoadEX does the cutting.
void CGUITextControlModel::LoadHead(const CControlDefinitions& keys) {
  m_width = keys.ArrayInt("尺寸", 0);
  m_height = keys.ArrayInt("尺寸", 1);
  m_font = keys.Font();
  m_readOnly = keys.Flag("読み取り専用");
  m_text = keys.String("テキスト");
  m_maxChars = keys.Int("最大文字数");
}

void CGUITextControlModel::LoadColors(const CControlDefinitions& keys) {
  m_backColor = LoadColor(keys, "背景色");
  m_readOnlyBackColor = LoadColor(keys, "読み取り専用背景色");
  m_frameColor = LoadColor(keys, "枠色");
  m_selectionColor = LoadColor(keys, "選択色");
}

/* ===== the one-line text box ===== */

void CGUITextBoxModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  WriteHead(out);
  WriteColors(out);
  out.WriteString(m_cgName);
  out.WriteInt(m_charSpacing);
  out.WriteBool(m_inputState);
}

bool CGUITextBoxModel::LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  // The || chain reads in the order WriteBinary writes and returns at the first failure, before
  // the text is cut.
  if (!ReadHead(in) || !ReadColors(in) || !in.ReadString(m_cgName) || !in.ReadInt(m_charSpacing))
    return false;
  // For version 4 or lower the byte is not read and m_inputState keeps its current value, which is
  // true in a fresh model.
  if (version >= 5 && !in.ReadBool(m_inputState)) return false;
  // An image with a maximum of 5 and a text of 8 characters ends with the first 5.
  TruncateToCharCount(m_text, m_maxChars);
  return true;
}

void CGUITextBoxModel::WriteText(const std::string& prefix, std::string& text) const {
  using platform::Sys;
  DumpHead(prefix, text);
  DumpColors(prefix, text);
  AppendDumpLine(prefix, Sys("ＣＧ名"), DumpString(m_cgName), text);
  AppendDumpLine(prefix, Sys("文字間隔"), DumpInt(m_charSpacing), text);
  AppendDumpLine(prefix, Sys("入力状態"), DumpInt(m_inputState ? 1 : 0), text);
}

// A definition without a maximum so empties the text, as its missing keys read 0.
void CGUITextBoxModel::LoadEX(IEXReader* reader, const std::string& prefix) {
  const CControlDefinitions keys(reader, prefix);
  LoadHead(keys);
  LoadColors(keys);
  // This field goes through its setter, so a changed name sends a notice, while the fields around
  // it are assigned directly.
  SetCGName(keys.String("ＣＧ名"));
  m_charSpacing = keys.Int("文字間隔");
  m_inputState = keys.Flag("入力状態");
  // Has to follow LoadHead, which supplies both the text and the maximum.
  TruncateToCharCount(m_text, m_maxChars);
}

}  // namespace partsengine
