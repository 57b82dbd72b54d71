// The check box: its model's setters and persistence, its look, placement and input.
#include "parts/gui/check_box_view.h"

#include <algorithm>

#include "parts/core/geometry.h"
#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/control_io.h"
#include "parts/gui/parts_view.h"
#include "parts/gui/plain_cg.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/flat/flat_engine.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"

namespace partsengine {

namespace {

// Draws a check box as a box with a label beside it, or as one face with the text inside, and
// flips the check when the left button goes up over it. Rebuild paints the box's three states and
// then the label, while the size getters and PlaceInternal lay the two out from their built sizes.
// A press starts in OnKeyHeld, which sets m_pressed and shows state 3, and ends in OnKeyUp, which
// clears the flag and calls SetChecked. SetChecked updates the model before it tells anyone, so
// observers already see the new state.
constexpr int32_t kLeftButton = 1;

// BuildBoxState finds a name at state - 1, plus 3 when checked, so this order is fixed: the
// checked key-down look is 3 - 1 + 3 = 5, the last entry.
constexpr CGUICheckBoxModel::Suffixes kSuffixes = {
    "／通常", "／オン", "／ダウン", "／チェック／通常", "／チェック／オン", "／チェック／ダウン"};

}  // namespace

/* ===== model ===== */

CGUICheckBoxModel::CGUICheckBoxModel() : CGUILabelControlModel(kSuffixes, 16, 16, 4) {}

void CGUICheckBoxModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  WriteHead(out, m_checked);
  out.WriteBool(m_buttonMode);
  WriteTail(out);
}

bool CGUICheckBoxModel::LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  if (!ReadHead(version, in, [this](bool on) { SetChecked(on); })) return false;
  bool flag = false;
  // Read into a local first, so a stream that ends here leaves the model's button mode as it was.
  // The flag sits between head and tail, just where WriteBinary puts it.
  if (!in.ReadBool(flag)) return false;
  SetButtonMode(flag);
  return ReadTail(in);
}

void CGUICheckBoxModel::WriteText(const std::string& prefix, std::string& text) const {
  WriteHeadText(prefix, text, "チェック状態", m_checked);
  AppendDumpLine(prefix, platform::Sys("ボタンモード"), DumpInt(m_buttonMode ? 1 : 0), text);
  WriteTailText(prefix, text);
}

void CGUICheckBoxModel::LoadEX(IEXReader* reader, const std::string& prefix) {
  const CControlDefinitions keys(reader, prefix);
  LoadHeadEX(keys, "チェック状態", [this](bool on) { SetChecked(on); });
  SetButtonMode(keys.Flag("ボタンモード"));
  LoadTailEX(keys);
}

/* ===== view ===== */

CGUICheckBoxView::CGUICheckBoxView(CLLPartsFactory* factory, CGUIComponentList* list,
                                   CGUIComponent* component)
    : CGUIControlView({factory, list, component}, 1, 2), m_checkSubject(this) {
  FinishConstruction();
}

void CGUICheckBoxView::SetChecked(bool checked) {
  if (checked == m_model.m_checked) return;
  const bool old = m_model.m_checked;
  m_model.SetChecked(checked);
  m_checkSubject.NotifyCheckChanged(checked ? 1 : 0, this);
  // An observer of the first subject may set the check back during the call above. Going from
  // false to true and back to false leaves m_checked equal to old, so this call does not send the
  // owner a 1 that no longer holds.
  if (m_model.m_checked != old) GetSubject().NotifyCheckChanged(checked ? 1 : 0, this);
}

int32_t CGUICheckBoxView::GetWidth(int32_t /*state*/) {
  const int32_t width = InternalWidth(kBox);
  if (!HasLabel() || !GetInternalView(kLabel)) return width;
  // Added in 64 bits, since the sum of two int32 widths can overflow, and clamped afterwards.
  return ClampToInt(int64_t(width) + InternalWidth(kLabel));
}

int32_t CGUICheckBoxView::GetHeight(int32_t /*state*/) {
  const int32_t height = InternalHeight(kBox);
  if (!HasLabel() || !GetInternalView(kLabel)) return height;
  return std::max(height, InternalHeight(kLabel));
}

// x and y come in holding the origin and are shifted in place. With a box 16 high and a label 24
// high the middle is 12, so the box moves down 12 - 8 = 4 and the label 12 - 12 = 0; the label
// also moves right by the box's width.
void CGUICheckBoxView::PlaceInternal(size_t index, float& x, float& y) {
  const int32_t middle = GetHeight(1) / 2;
  if (index == kBox) {
    y += float(middle - InternalHeight(kBox) / 2);
    return;
  }
  x += float(InternalWidth(kBox));
  y += float(middle - InternalHeight(kLabel) / 2);
}

/* ===== look ===== */

void CGUICheckBoxView::BuildBoxState(int32_t state) {
  using Drawing = CGUIPlainCG::Drawing;
  static constexpr Drawing kUnchecked[3] = {&CGUIPlainCG::DrawRaised, &CGUIPlainCG::DrawRaisedLit,
                                            &CGUIPlainCG::DrawPressed};
  static constexpr Drawing kCheckMode[3] = {&CGUIPlainCG::DrawCheckRaised,
                                            &CGUIPlainCG::DrawCheckRaisedLit,
                                            &CGUIPlainCG::DrawCheckPressed};
  // In button mode a checked box looks pressed in at rest too, so normal and key-down share one
  // drawing and only the on-cursor state differs.
  static constexpr Drawing kButtonMode[3] = {
      &CGUIPlainCG::DrawPressed, &CGUIPlainCG::DrawPressedLit, &CGUIPlainCG::DrawPressed};
  // state must be 1 to 3: a 0 would wrap around in size_t and index outside the arrays.
  const size_t index = size_t(state - 1) + (m_model.m_checked ? CGUICheckBoxModel::kChecked : 0);
  const std::string& flat = m_model.m_flatStates[index];
  const std::string& cg = m_model.m_cgStates[index];
  switch (ChooseLook(flat, cg)) {
    case StateLook::kFlat:
      ShowFlatState(kBox, state, flat);
      return;
    case StateLook::kCG: {
      CGUIPartsView* view = PrepareBuild(kBox);
      if (!view) return;
      // The type is set before the sprite is fetched, so that the state holds a CG sprite by then;
      // if it does not, the cast gives null and the load is skipped.
      view->GetLLParts().SetSpriteType(CLLParts::kCGSprite, state);
      if (auto* sprite = dynamic_cast<ISpriteCG*>(view->GetLLParts().GetSprite(state)))
        sprite->LoadCG(cg, 0);
      // The unchecked normal CG gives the box its size; the change rebuilds once more.
      int32_t width = 0, height = 0;
      IPartsSpriteEngine* engine = GetPartsSpriteEngine();
      // While the box is checked, index starts at 3 and never reaches this case, so the checked
      // images do not alter the size.
      if (index == 0 && engine && engine->GetCGSize(cg, width, height))
        m_model.SetSize(width, height);
      return;
    }
    case StateLook::kPlain:
      break;
  }
  const Drawing* drawings = !m_model.m_checked     ? kUnchecked
                            : m_model.m_buttonMode ? kButtonMode
                                                   : kCheckMode;
  CGUIPlainCG plain(m_model.m_color[0], m_model.m_color[1], m_model.m_color[2]);
  plain.SelectDrawing(drawings[state - 1]);
  ControlLabel text;
  // Outside button mode the text stays empty here, because BuildLabel draws it on the second
  // internal part.
  if (m_model.m_buttonMode) text.text = m_model.m_text;
  text.style = m_model.m_style;
  text.charSpacing = m_model.m_charSpacing;
  text.lineSpacing = m_model.m_lineSpacing;
  text.position = m_model.m_textPosition;
  BuildPlainState(kBox, state, m_model.m_width, m_model.m_height, &plain, text, true);
}

void CGUICheckBoxView::BuildLabel() {
  int32_t width = 0, height = 0;
  MeasureLabel(m_model.m_text, m_model.m_style, m_model.m_charSpacing, m_model.m_lineSpacing, width,
               height);
  // With nothing to draw, the label part keeps its earlier content; for an empty text HasLabel is
  // false, which keeps the part out of both the display and the size.
  if (width <= 0 || height <= 0) return;
  CGUIPartsView* view = PrepareBuild(kLabel);
  CConstructionSprite* sprite =
      view ? view->GetLLParts().GetSpriteAs<CConstructionSprite>(1) : nullptr;
  if (!sprite) return;
  // Steps left from the previous build are dropped first, or the new ones would be added behind
  // them. Then come the surface, its alpha set to 0 and the text on top, and Build goes last
  // because it works on the steps queued before it.
  view->ClearConstructionProcesses(1);
  sprite->AddCreateSurface(width, height);
  sprite->AddAlphaFill(0, 0, width, height, 0);
  view->AddConstructionTextProcess2(0, 0, m_model.m_text, m_model.m_style, m_model.m_charSpacing,
                                    m_model.m_lineSpacing, 1);
  sprite->Build();
}

void CGUICheckBoxView::Rebuild() {
  for (int32_t state = 1; state <= 3; ++state) BuildBoxState(state);
  // In button mode the label part can stay as it is, since HasLabel is false and ShowsInternal
  // hides it.
  if (!m_model.m_buttonMode) BuildLabel();
}

/* ===== input ===== */

void CGUICheckBoxView::ShowState(int32_t state) {
  for (size_t i = 0; i < GetInternalCount(); ++i)
    if (CGUIPartsView* view = GetInternalView(i)) view->SetState(state);
}

bool CGUICheckBoxView::IsCursorOverParts() {
  for (size_t i = 0; i < GetInternalCount(); ++i)
    if (CGUIPartsView* view = GetInternalView(i); view && view->IsCursorOn()) return true;
  return false;
}

void CGUICheckBoxView::OnCursorEnter(IEventSender* sender, int32_t x, int32_t y) {
  ShowState(2);
  CGUIControlView::OnCursorEnter(sender, x, y);
}

void CGUICheckBoxView::OnCursorOver(IEventSender* sender, int32_t x, int32_t y, int32_t hoverMs) {
  // Without this return, a hover event arriving during a press would replace the key-down look
  // with state 2.
  if (m_pressed) return;
  ShowState(2);
  CGUIControlView::OnCursorOver(sender, x, y, hoverMs);
}

void CGUICheckBoxView::OnCursorLeave(IEventSender* sender, int32_t x, int32_t y) {
  // m_pressed is not touched here. If the cursor comes back with the button still down,
  // OnCursorEnter shows state 2 and the next OnKeyHeld over the parts shows state 3 again.
  ShowState(1);
  CGUIControlView::OnCursorLeave(sender, x, y);
}

void CGUICheckBoxView::OnKeyHeld(IEventSender* sender, int32_t key) {
  if (key == kLeftButton && IsCursorOverParts()) {
    ShowState(3);
    m_pressed = true;
  }
  CGUIControlView::OnKeyHeld(sender, key);
}

void CGUICheckBoxView::OnKeyUp(IEventSender* sender, int32_t key) {
  CGUIControlView::OnKeyUp(sender, key);
  if (key != kLeftButton) return;
  // Cleared on every left release, also one outside the parts, because OnCursorOver would
  // otherwise go on dropping its events.
  m_pressed = false;
  if (IsCursorOverParts()) SetChecked(!m_model.m_checked);
}

/* ===== persistence ===== */

bool CGUICheckBoxView::WriteModelBinary(fileimage::CFileImageMaker& out) {
  m_model.WriteBinary(out);
  return true;
}

bool CGUICheckBoxView::LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) {
  return m_model.LoadBinary(version, in);
}

bool CGUICheckBoxView::WriteModelText(const std::string& prefix, std::string& text,
                                      const CGUIModel::NameOfNumber&) {
  m_model.WriteText(prefix, text);
  return true;
}

bool CGUICheckBoxView::LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                                   const CGUIModel::NumberOfName&) {
  m_model.LoadEX(reader, prefix);
  return true;
}

}  // namespace partsengine
