// The push button: its model's setters and persistence, and its look.
#include "parts/gui/button_view.h"

#include "parts/gui/control_io.h"
#include "parts/gui/plain_cg.h"
#include "platform/codepage.h"

namespace partsengine {

namespace {

// Paints a push button's model into the three states of one internal part. While the button is
// enabled, Rebuild has BuildState draw each state from its own FLAT, CG or plain look; a disabled
// button gets a single look painted into all three. Persistence goes through the model, which
// places its enabled flag in head and tail calls, and the order of those calls is the stored
// order. The Look values index these suffixes, the state names and the look objects alike, so all
// of them must keep the same order.
constexpr CGUIButtonModel::Suffixes kSuffixes = {"／通常", "／オン", "／ダウン", "／無効"};

}  // namespace

/* ===== model ===== */

CGUIButtonModel::CGUIButtonModel() : CGUILabelControlModel(kSuffixes, 200, 30, 5) {
  m_style.m_colour.Set(0, 0, 0);
}

// Only the pointer is kept, so the object must outlive every rebuild that may draw with it. Null
// brings back the default face, and an index past the last look is ignored.
void CGUIButtonModel::SetLookObject(Look look, IAddConstructionPartsProcess* object) {
  if (look < m_looks.size()) Store(m_looks[look], object);
}

void CGUIButtonModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  WriteHead(out, m_enabled);
  WriteTail(out);
}

bool CGUIButtonModel::LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  // The && keeps the stored order and stops before the tail when the head fails; nothing is rolled
  // back here.
  return ReadHead(version, in, [this](bool on) { SetEnabled(on); }) && ReadTail(in);
}

void CGUIButtonModel::WriteText(const std::string& prefix, std::string& text) const {
  WriteHeadText(prefix, text, "有効", m_enabled);
  WriteTailText(prefix, text);
}

void CGUIButtonModel::LoadEX(IEXReader* reader, const std::string& prefix) {
  const CControlDefinitions keys(reader, prefix);
  LoadHeadEX(keys, "有効", [this](bool on) { SetEnabled(on); });
  LoadTailEX(keys);
}

/* ===== view ===== */

CGUIButtonView::CGUIButtonView(CLLPartsFactory* factory, CGUIComponentList* list,
                               CGUIComponent* component)
    : CGUIControlView({factory, list, component}, 0, 1) {
  // Called from this body because m_model and this class's overrides are not yet in place while
  // the base constructor runs.
  FinishConstruction();
}

void CGUIButtonView::OnButton(IEventSender* sender, int32_t x, int32_t y, int32_t button) {
  if (m_model.m_enabled) CGUIControlView::OnButton(sender, x, y, button);
}

// state counts from 1 and look from 0, so Rebuild pairs 1 with kNormal up to 3 with kKeyDown.
// kDrawings has no entry for kDisabled, which must not be passed.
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
  // A look object counts only when ChooseLook settles on the plain look; a FLAT or CG look has
  // already returned above.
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
  // Chosen once, before the loop, because all three states use the same kDisabled names.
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
