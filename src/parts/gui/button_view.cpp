// The push button: its model's setters and persistence, and its look.
#include "parts/gui/button_view.h"

#include "parts/gui/control_io.h"
#include "parts/gui/plain_cg.h"
#include "platform/codepage.h"

namespace partsengine {

namespace {

void DeriveStateNames(const std::string& name, std::array<std::string, 4>& states) {
  static const char* const kSuffixes[4] = {"／通常", "／オン", "／ダウン", "／無効"};
  for (size_t i = 0; i < states.size(); ++i) states[i] = name + platform::Sys(kSuffixes[i]);
}

}  // namespace

/* ===== model ===== */

CGUIButtonModel::CGUIButtonModel() {
  m_style.m_colour.Set(0, 0, 0);
  DeriveStateNames("", m_cgStates);
  DeriveStateNames("", m_flatStates);
}

void CGUIButtonModel::SetSize(int32_t width, int32_t height) {
  if (width == m_width && height == m_height) return;
  m_width = width, m_height = height;
  NotifyChanged();
}

void CGUIButtonModel::SetButtonColor(int32_t r, int32_t g, int32_t b) {
  Store(m_color, std::array<int32_t, 3>{r, g, b});
}

void CGUIButtonModel::SetCharProperty(const CCharSpriteProperty& style) { Store(m_style, style); }

void CGUIButtonModel::SetCGName(const std::string& name) {
  if (name == m_cgName) return;
  m_cgName = name;
  DeriveStateNames(name, m_cgStates);
  NotifyChanged();
}

void CGUIButtonModel::SetFlatName(const std::string& name) {
  if (name == m_flatName) return;
  m_flatName = name;
  DeriveStateNames(name, m_flatStates);
  NotifyChanged();
}

void CGUIButtonModel::SetLookObject(Look look, IAddConstructionPartsProcess* object) {
  if (look < m_looks.size()) Store(m_looks[look], object);
}

void CGUIButtonModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  out.WriteBool(m_enabled);
  WriteColor(out, m_color[0], m_color[1], m_color[2]);
  WriteCharStyle(out, m_style);
  out.WriteString(m_cgName);
  out.WriteString(m_flatName);
  out.WriteString(m_text);
  out.WriteInt(m_textPosition);
  out.WriteInt(m_charSpacing);
  out.WriteInt(m_lineSpacing);
}

bool CGUIButtonModel::LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  int32_t a = 0, b = 0, c = 0;
  if (!in.ReadInt(a) || !in.ReadInt(b)) return false;
  SetSize(a, b);
  bool enabled = false;
  if (!in.ReadBool(enabled)) return false;
  SetEnabled(enabled);
  if (!in.ReadInt(a) || !in.ReadInt(b) || !in.ReadInt(c)) return false;
  SetButtonColor(a, b, c);
  CCharSpriteProperty style;
  if (!ReadCharStyle(in, style)) return false;
  SetCharProperty(style);
  std::string text;
  if (!in.ReadString(text)) return false;
  SetCGName(text);
  if (version >= 2) {
    if (!in.ReadString(text)) return false;
    SetFlatName(text);
  }
  if (!in.ReadString(text)) return false;
  SetText(text);
  if (!in.ReadInt(a)) return false;
  SetTextPosition(a);
  if (!in.ReadInt(a)) return false;
  SetCharSpacing(a);
  if (!in.ReadInt(a)) return false;
  SetLineSpacing(a);
  return true;
}

void CGUIButtonModel::WriteText(const std::string& prefix, std::string& text) const {
  using platform::Sys;
  AppendDumpLine(prefix, Sys("尺寸"), DumpPair(m_width, m_height), text);
  AppendDumpLine(prefix, Sys("有効"), DumpInt(m_enabled ? 1 : 0), text);
  AppendDumpLine(prefix, Sys("ボタンの色"), DumpTriple(m_color[0], m_color[1], m_color[2]), text);
  AppendFontDumpLines(prefix, m_style, text);
  AppendDumpLine(prefix, Sys("ＣＧ名"), DumpString(m_cgName), text);
  AppendDumpLine(prefix, Sys("フラット名"), DumpString(m_flatName), text);
  AppendDumpLine(prefix, Sys("テキスト"), DumpString(m_text), text);
  AppendDumpLine(prefix, Sys("テキスト位置"), DumpInt(m_textPosition), text);
  AppendDumpLine(prefix, Sys("文字間隔"), DumpInt(m_charSpacing), text);
  AppendDumpLine(prefix, Sys("行間隔"), DumpInt(m_lineSpacing), text);
}

void CGUIButtonModel::LoadEX(IEXReader* reader, const std::string& prefix) {
  const CControlDefinitions keys(reader, prefix);
  SetSize(keys.ArrayInt("尺寸", 0), keys.ArrayInt("尺寸", 1));
  SetEnabled(keys.Flag("有効"));
  SetButtonColor(keys.ArrayInt("ボタンの色", 0), keys.ArrayInt("ボタンの色", 1),
                 keys.ArrayInt("ボタンの色", 2));
  SetCharProperty(keys.Font());
  SetCGName(keys.String("ＣＧ名"));
  SetFlatName(keys.String("フラット名"));
  SetText(keys.String("テキスト"));
  SetTextPosition(keys.Int("テキスト位置"));
  SetCharSpacing(keys.Int("文字間隔"));
  SetLineSpacing(keys.Int("行間隔"));
}

/* ===== view ===== */

CGUIButtonView::CGUIButtonView(CLLPartsFactory* factory, CGUIComponentList* list,
                               CGUIComponent* component)
    : CGUIControlView({factory, list, component}, 0, 1) {
  FinishConstruction();
}

void CGUIButtonView::OnButton(IEventSender* sender, int32_t x, int32_t y, int32_t button) {
  if (m_model.m_enabled) CGUIControlView::OnButton(sender, x, y, button);
}

void CGUIButtonView::BuildState(int32_t state, CGUIButtonModel::Look look,
                                const ControlLabel& label) {
  static constexpr CGUIPlainCG::Drawing kDrawings[3] = {
      &CGUIPlainCG::DrawRaised, &CGUIPlainCG::DrawRaisedLit, &CGUIPlainCG::DrawPressed};
  const std::string& flat = m_model.m_flatStates[look];
  const std::string& cg = m_model.m_cgStates[look];
  switch (ChooseLook(flat, cg)) {
    case StateLook::kFlat:
      ShowFlatState(0, state, flat);
      return;
    case StateLook::kCG:
      BuildCGState(0, state, cg, label);
      return;
    case StateLook::kPlain:
      break;
  }
  if (IAddConstructionPartsProcess* own = m_model.m_looks[look]) {
    BuildPlainState(0, state, m_model.m_width, m_model.m_height, own, label, true);
    return;
  }
  CGUIPlainCG plain(m_model.m_color[0], m_model.m_color[1], m_model.m_color[2]);
  plain.SelectDrawing(kDrawings[look]);
  BuildPlainState(0, state, m_model.m_width, m_model.m_height, &plain, label, true);
}

void CGUIButtonView::Rebuild() {
  ControlLabel label;
  label.text = m_model.m_text;
  label.style = m_model.m_style;
  label.charSpacing = m_model.m_charSpacing;
  label.lineSpacing = m_model.m_lineSpacing;
  label.position = m_model.m_textPosition;
  if (m_model.m_enabled) {
    BuildState(1, CGUIButtonModel::kNormal, label);
    BuildState(2, CGUIButtonModel::kOnCursor, label);
    BuildState(3, CGUIButtonModel::kKeyDown, label);
    return;
  }
  // A disabled button looks the same whatever its state.
  const std::string& flat = m_model.m_flatStates[CGUIButtonModel::kDisabled];
  const std::string& cg = m_model.m_cgStates[CGUIButtonModel::kDisabled];
  const StateLook kind = ChooseLook(flat, cg);
  CGUIPlainCG plain(m_model.m_color[0], m_model.m_color[1], m_model.m_color[2]);
  plain.SelectDrawing(&CGUIPlainCG::DrawDisabled);
  IAddConstructionPartsProcess* own = m_model.m_looks[CGUIButtonModel::kDisabled];
  for (int32_t state = 1; state <= 3; ++state) {
    if (kind == StateLook::kFlat)
      ShowFlatState(0, state, flat);
    else if (kind == StateLook::kCG)
      BuildCGState(0, state, cg, label);
    else
      BuildPlainState(0, state, m_model.m_width, m_model.m_height, own ? own : &plain, label,
                      false);
  }
}

bool CGUIButtonView::WriteModelBinary(fileimage::CFileImageMaker& out) {
  m_model.WriteBinary(out);
  return true;
}

bool CGUIButtonView::LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) {
  return m_model.LoadBinary(version, in);
}

bool CGUIButtonView::WriteModelText(const std::string& prefix, std::string& text,
                                    const CGUIModel::NameOfNumber&) {
  m_model.WriteText(prefix, text);
  return true;
}

bool CGUIButtonView::LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                                 const CGUIModel::NumberOfName&) {
  m_model.LoadEX(reader, prefix);
  return true;
}

}  // namespace partsengine
