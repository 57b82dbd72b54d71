// The shared fields of buttons and check boxes: setters, image, dump and EX.
#include "parts/gui/label_control_model.h"

#include "parts/gui/control_io.h"
#include "platform/codepage.h"

namespace partsengine {

template <size_t kStates>
CGUILabelControlModel<kStates>::CGUILabelControlModel(const Suffixes& suffixes, int32_t width,
                                                      int32_t height, int32_t textPosition)
    : m_width(width), m_height(height), m_textPosition(textPosition), m_suffixes(suffixes.data()) {
  // With an empty name the state names are the bare suffixes. They have to be derived here because
  // SetCGName("") and SetFlatName("") return early on a new model, whose names are already empty.
  // Derive reads m_suffixes, which the initialiser list has set by now.
  Derive("", m_cgStates);
  Derive("", m_flatStates);
}

// Rebuilds all kStates names from one base name. Only the suffix is converted to the code page;
// the name is taken as already being in it. Name "btn" with suffix "x" gives "btnx".
template <size_t kStates>
void CGUILabelControlModel<kStates>::Derive(const std::string& name,
                                            std::array<std::string, kStates>& states) const {
  for (size_t i = 0; i < kStates; ++i) states[i] = name + platform::Sys(m_suffixes[i]);
}

template <size_t kStates>
void CGUILabelControlModel<kStates>::SetSize(int32_t width, int32_t height) {
  // Both sides are compared together so that a change of width and height notifies once, not
  // twice.
  if (width == m_width && height == m_height) return;
  m_width = width, m_height = height;
  NotifyChanged();
}

template <size_t kStates>
void CGUILabelControlModel<kStates>::SetButtonColor(int32_t r, int32_t g, int32_t b) {
  // The three channels are stored as one array, so a new colour gives a single notification. They
  // are not clamped here.
  Store(m_color, std::array<int32_t, 3>{r, g, b});
}

template <size_t kStates>
void CGUILabelControlModel<kStates>::SetCGName(const std::string& name) {
  if (name == m_cgName) return;
  m_cgName = name;
  // The state names are derived before the notification, so that an observer reacting to it
  // already finds names that match m_cgName.
  Derive(name, m_cgStates);
  NotifyChanged();
}

template <size_t kStates>
void CGUILabelControlModel<kStates>::SetFlatName(const std::string& name) {
  if (name == m_flatName) return;
  m_flatName = name;
  Derive(name, m_flatStates);
  NotifyChanged();
}

/* ===== image ===== */

template <size_t kStates>
void CGUILabelControlModel<kStates>::WriteHead(fileimage::CFileImageMaker& out, bool flag) const {
  // This order is the one ReadHead takes for version 2 and later, since the FLAT name is written
  // unconditionally. A field added or moved here needs the same change there.
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  out.WriteBool(flag);
  WriteColor(out, m_color[0], m_color[1], m_color[2]);
  WriteCharStyle(out, m_style);
  out.WriteString(m_cgName);
  out.WriteString(m_flatName);
  out.WriteString(m_text);
  out.WriteInt(m_textPosition);
}

template <size_t kStates>
bool CGUILabelControlModel<kStates>::ReadHead(int32_t version, fileimage::CFileImageAnalyser& in,
                                              const FlagSetter& setFlag) {
  int32_t a = 0, b = 0, c = 0;
  if (!in.ReadInt(a) || !in.ReadInt(b)) return false;
  // Fields go in through the setters as they are read, so one load can notify several times.
  SetSize(a, b);
  bool flag = false;
  if (!in.ReadBool(flag)) return false;
  // The flag belongs to the control built on this class, so it is handed over through the callback
  // instead of being stored here.
  setFlag(flag);
  if (!in.ReadInt(a) || !in.ReadInt(b) || !in.ReadInt(c)) return false;
  SetButtonColor(a, b, c);
  CCharSpriteProperty style;
  if (!ReadCharStyle(in, style)) return false;
  SetCharProperty(style);
  std::string text;
  if (!in.ReadString(text)) return false;
  SetCGName(text);
  // In a version 1 image the text follows the CG name directly; reading a FLAT name there would
  // swallow the text and shift the fields after it. The model keeps the FLAT name it had.
  if (version >= 2) {
    if (!in.ReadString(text)) return false;
    SetFlatName(text);
  }
  if (!in.ReadString(text)) return false;
  SetText(text);
  if (!in.ReadInt(a)) return false;
  SetTextPosition(a);
  return true;
}

template <size_t kStates>
void CGUILabelControlModel<kStates>::WriteTail(fileimage::CFileImageMaker& out) const {
  out.WriteInt(m_charSpacing);
  out.WriteInt(m_lineSpacing);
}

template <size_t kStates>
bool CGUILabelControlModel<kStates>::ReadTail(fileimage::CFileImageAnalyser& in) {
  int32_t a = 0;
  if (!in.ReadInt(a)) return false;
  // Stored before the line spacing is read, so a failure on the second field still leaves the new
  // character spacing in place.
  SetCharSpacing(a);
  if (!in.ReadInt(a)) return false;
  SetLineSpacing(a);
  return true;
}

/* ===== dump ===== */

template <size_t kStates>
void CGUILabelControlModel<kStates>::WriteHeadText(const std::string& prefix, std::string& text,
                                                   const char* flagKey, bool flag) const {
  using platform::Sys;
  AppendDumpLine(prefix, Sys("尺寸"), DumpPair(m_width, m_height), text);
  AppendDumpLine(prefix, Sys(flagKey), DumpInt(flag ? 1 : 0), text);
  AppendDumpLine(prefix, Sys("ボタンの色"), DumpTriple(m_color[0], m_color[1], m_color[2]), text);
  AppendFontDumpLines(prefix, m_style, text);
  AppendDumpLine(prefix, Sys("ＣＧ名"), DumpString(m_cgName), text);
  AppendDumpLine(prefix, Sys("フラット名"), DumpString(m_flatName), text);
  AppendDumpLine(prefix, Sys("テキスト"), DumpString(m_text), text);
  AppendDumpLine(prefix, Sys("テキスト位置"), DumpInt(m_textPosition), text);
}

template <size_t kStates>
void CGUILabelControlModel<kStates>::WriteTailText(const std::string& prefix,
                                                   std::string& text) const {
  using platform::Sys;
  AppendDumpLine(prefix, Sys("文字間隔"), DumpInt(m_charSpacing), text);
  AppendDumpLine(prefix, Sys("行間隔"), DumpInt(m_lineSpacing), text);
}

/* ===== EX ===== */

template <size_t kStates>
void CGUILabelControlModel<kStates>::LoadHeadEX(const CControlDefinitions& keys,
                                                const char* flagKey, const FlagSetter& setFlag) {
  // A missing key reads as 0, so a definition without a size sets 0 x 0 and does not keep the
  // constructor's size. The same holds for the fields below: an absent button colour gives black,
  // not the default 200, 200, 200. Unlike ReadHead, nothing here reports failure.
  SetSize(keys.ArrayInt("尺寸", 0), keys.ArrayInt("尺寸", 1));
  setFlag(keys.Flag(flagKey));
  SetButtonColor(keys.ArrayInt("ボタンの色", 0), keys.ArrayInt("ボタンの色", 1),
                 keys.ArrayInt("ボタンの色", 2));
  SetCharProperty(keys.Font());
  SetCGName(keys.String("ＣＧ名"));
  SetFlatName(keys.String("フラット名"));
  SetText(keys.String("テキスト"));
  SetTextPosition(keys.Int("テキスト位置"));
}

template <size_t kStates>
void CGUILabelControlModel<kStates>::LoadTailEX(const CControlDefinitions& keys) {
  SetCharSpacing(keys.Int("文字間隔"));
  SetLineSpacing(keys.Int("行間隔"));
}

// The member bodies live in this source file and the header declares these two instantiations
// extern. A control with another number of states needs a line here and one in the header, or it
// will not link.
template class CGUILabelControlModel<4>;
template class CGUILabelControlModel<6>;

}  // namespace partsengine
