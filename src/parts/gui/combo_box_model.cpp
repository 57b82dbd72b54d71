// The combo box model: its setters and persistence.
#include "parts/gui/combo_box_model.h"

#include "parts/gui/control_io.h"
#include "platform/codepage.h"

namespace partsengine {

// Keeps a combo box's settings and carries them to and from a binary image, a text dump and an EX
// definition. The setters compare before they store, so setting equal values sends no notice.
// LoadBinary fills the fields directly, in the order WriteBinary wrote them, while LoadEX looks
// each value up by the key that WriteText uses for it.
CGUIComboBoxModel::CGUIComboBoxModel() {
  m_style.m_type = 0;
  m_style.m_size = 16;
  m_style.m_colour.Set(0, 0, 0);
  m_style.m_weight = 0.0f;
  m_style.m_edge = 0.0f;
  m_style.m_edgeColour.Set(0, 0, 0);
}

void CGUIComboBoxModel::SetSize(int32_t width, int32_t height) {
  if (width == m_width && height == m_height) return;
  m_width = width, m_height = height;
  NotifyChanged();
}

void CGUIComboBoxModel::SetMargin(int32_t x, int32_t y) {
  if (x == m_marginX && y == m_marginY) return;
  m_marginX = x, m_marginY = y;
  NotifyChanged();
}

void CGUIComboBoxModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  // This list fixes the order of the image's first four integers. LoadBinary has the same list,
  // and the two must change together, or every later field is read from the wrong place.
  for (int32_t value : {m_width, m_height, m_marginX, m_marginY}) out.WriteInt(value);
  out.WriteString(m_cgName);
  out.WriteString(m_text);
  WriteCharStyle(out, m_style);
  out.WriteInt(m_charSpacing);
}

bool CGUIComboBoxModel::LoadBinary(fileimage::CFileImageAnalyser& in) {
  for (int32_t* field : {&m_width, &m_height, &m_marginX, &m_marginY})
    if (!in.ReadInt(*field)) return false;
  // The && chain reads from left to right and stops at the first failure.
  return in.ReadString(m_cgName) && in.ReadString(m_text) && ReadCharStyle(in, m_style) &&
         in.ReadInt(m_charSpacing);
}

void CGUIComboBoxModel::WriteText(const std::string& prefix, std::string& text) const {
  using platform::Sys;
  AppendDumpLine(prefix, Sys("尺寸"), DumpPair(m_width, m_height), text);
  AppendDumpLine(prefix, Sys("マージン"), DumpPair(m_marginX, m_marginY), text);
  AppendDumpLine(prefix, Sys("ＣＧ名"), DumpString(m_cgName), text);
  AppendDumpLine(prefix, Sys("テキスト"), DumpString(m_text), text);
  AppendFontDumpLines(prefix, m_style, text);
  AppendDumpLine(prefix, Sys("文字間隔"), DumpInt(m_charSpacing), text);
}

void CGUIComboBoxModel::LoadEX(IEXReader* reader, const std::string& prefix) {
  const CControlDefinitions keys(reader, prefix);
  // Elements 0 and 1 of one key, the same pair that WriteText dumps under it.
  m_width = keys.ArrayInt("尺寸", 0);
  m_height = keys.ArrayInt("尺寸", 1);
  m_marginX = keys.ArrayInt("マージン", 0);
  m_marginY = keys.ArrayInt("マージン", 1);
  SetCGName(keys.String("ＣＧ名"));
  SetText(keys.String("テキスト"));
  SetCharProperty(keys.Font());
  m_charSpacing = keys.Int("文字間隔");
}

}  // namespace partsengine
