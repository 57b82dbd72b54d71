// The multi-line text box model: derived CG names and persistence.
#include "parts/gui/multi_text_box_model.h"

#include "parts/gui/control_io.h"
#include "platform/codepage.h"

namespace partsengine {

// The three derived names are kept in memory only: neither the image nor the dump carries them, so
// both loaders set the base name through this method. A base "box" gives "box／背景" for the
// background. The equal name returns early and raises no change.
void CGUIMultiTextBoxModel::SetCGName(const std::string& name) {
  if (name == m_cgName) return;
  m_cgName = name;
  const bool none = name.empty();
  m_hScrollCGName = none ? std::string() : name + platform::Sys("／横スクロール");
  m_vScrollCGName = none ? std::string() : name + platform::Sys("／縦スクロール");
  m_backgroundCGName = none ? std::string() : name + platform::Sys("／背景");
  NotifyChanged();
}

// The fields follow one another without keys, so their order here has to stay the order LoadBinary
// reads them in.
void CGUIMultiTextBoxModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  WriteHead(out);
  WriteColors(out);
  out.WriteInt(m_scroll[0]);
  out.WriteInt(m_scroll[1]);
  out.WriteString(m_cgName);
  out.WriteInt(m_charSpacing);
  out.WriteInt(m_lineSpacing);
}

bool CGUIMultiTextBoxModel::LoadBinary(fileimage::CFileImageAnalyser& in) {
  std::string name;
  // The reads run left to right and stop at the first failure; the fields read up to then keep
  // their new values although the load returns false.
  if (!ReadHead(in) || !ReadColors(in) || !in.ReadInt(m_scroll[0]) || !in.ReadInt(m_scroll[1]) ||
      !in.ReadString(name))
    return false;
  SetCGName(name);
  return in.ReadInt(m_charSpacing) && in.ReadInt(m_lineSpacing);
}

void CGUIMultiTextBoxModel::WriteText(const std::string& prefix, std::string& text) const {
  using platform::Sys;
  DumpHead(prefix, text);
  DumpColors(prefix, text);
  AppendDumpLine(prefix, Sys("スクロール位置"), DumpPair(m_scroll[0], m_scroll[1]), text);
  AppendDumpLine(prefix, Sys("ＣＧ名"), DumpString(m_cgName), text);
  AppendDumpLine(prefix, Sys("文字間隔"), DumpInt(m_charSpacing), text);
  AppendDumpLine(prefix, Sys("行間隔"), DumpInt(m_lineSpacing), text);
}

void CGUIMultiTextBoxModel::LoadEX(IEXReader* reader, const std::string& prefix) {
  const CControlDefinitions keys(reader, prefix);
  LoadHead(keys);
  LoadColors(keys);
  // Entry 0 is the vertical position and entry 1 the horizontal one, as WriteText dumps them.
  m_scroll = {keys.ArrayInt("スクロール位置", 0), keys.ArrayInt("スクロール位置", 1)};
  SetCGName(keys.String("ＣＧ名"));
  m_charSpacing = keys.Int("文字間隔");
  m_lineSpacing = keys.Int("行間隔");
}

}  // namespace partsengine
