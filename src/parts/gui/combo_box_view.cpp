// The combo box view: the look rebuilt from the model and the per-frame layout.
#include "parts/gui/combo_box_view.h"

#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/button_view.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/text_sprite.h"

namespace partsengine {

namespace {

// The field's red and green multiply, out of 256, while the combo box has the focus and not.
constexpr int64_t kActiveTint = 200, kIdleTint = 255;

// The layout sums are made in 64 bits and brought back through here, so extreme model values end
// at the int32 limits instead of overflowing.
int32_t Clamp(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Rounded down, also below zero.
int32_t FloorDiv256(int64_t value) {
  // Integer division rounds towards zero, so the negative branch adds 255 first: -1 gives -(256 /
  // 256) = -1, -256 gives -(511 / 256) = -1 and -257 gives -(512 / 256) = -2.
  return Clamp(value >= 0 ? value / 256 : -((255 - value) / 256));
}

}  // namespace

CGUIComboBoxView::CGUIComboBoxView(CLLPartsFactory* factory, CGUIComponentList* list,
                                   CGUIComponent* component)
    : CGUIControlView({factory, list, component}, 6, 3) {
  // The result is not needed; the call is there to give the arrow part the button view that
  // GetArrow casts to.
  GetInternal(kArrow)->GetButtonView();
  static constexpr CGUIPlainCG::Drawing kDrawings[3] = {&CGUIPlainCG::DrawDownArrowRaised,
                                                        &CGUIPlainCG::DrawDownArrowRaisedLit,
                                                        &CGUIPlainCG::DrawDownArrowPressed};
  // These looks are members rather than locals because the arrow's button model keeps only
  // pointers to them.
  for (size_t i = 0; i < m_arrowLooks.size(); ++i) {
    m_arrowLooks[i].SetBaseColor(200, 200, 200);
    m_arrowLooks[i].SelectDrawing(kDrawings[i]);
  }
  FinishConstruction();
}

// Null when the part is missing or its view is not a button, so callers must check.
CGUIButtonView* CGUIComboBoxView::GetArrow() const {
  CGUIComponent* part = GetInternal(kArrow);
  return part ? dynamic_cast<CGUIButtonView*>(part->GetView()) : nullptr;
}

/* ===== the look ===== */

void CGUIComboBoxView::Rebuild() {
  const int64_t height = m_model.m_height, marginY = m_model.m_marginY;
  // The arrow takes its width off the right end: the default 200 leaves a field of 200 - 16 = 184.
  // A box narrower than the arrow gives a negative width here.
  const int32_t fieldWidth = Clamp(int64_t(m_model.m_width) - kArrowWidth);
  // The text's cell fills the height less twice the margin.
  CCharSpriteProperty font = m_model.m_style;
  // The cell is larger or smaller than the font size by some amount, and this takes that
  // difference off the wanted cell. With height 16, margin 2, size 16 and, say, a cell of 20, the
  // result is 16 + 16 - 4 - 20 = 8; if the difference of 4 holds, the cell becomes 12, the height
  // less both margins.
  font.m_size = Clamp(int64_t(font.m_size) + height - 2 * marginY - m_model.m_style.GetCellSize());
  // The field: the CG, else opaque white beside the arrow.
  if (CGUIPartsView* view = PrepareBuild(kBackground)) {
    view->ClearConstructionProcesses(1);
    if (CConstructionSprite* sprite = view->GetLLParts().GetSpriteAs<CConstructionSprite>(1)) {
      // Without a factory the CG cannot be looked up, so the white field is built in that case
      // too.
      if (GetFactory() && GetFactory()->ExistsCG(m_model.m_cgName)) {
        sprite->AddCreateCGSurface(m_model.m_cgName);
      } else {
        sprite->AddCreatePixelSurface(fieldWidth, m_model.m_height);
        sprite->AddBlendFill(0, 0, fieldWidth, m_model.m_height, 255, 255, 255, 255);
      }
      sprite->Build();
    }
  }
  // The text in its font and area.
  if (CGUIPartsView* view = PrepareBuild(kText)) {
    CLLParts& parts = view->GetLLParts();
    // Checked before the calls below, which may turn state 1 into a text sprite and so hide that
    // it was something else.
    if (parts.GetSpriteType(1) != CLLParts::kTextSprite) parts.SetChanged();
    view->SetTextCharProperty(font, 1);
    if (CTextSprite* text = parts.GetSpriteAs<CTextSprite>(1)) {
      const int64_t areaHeight = height - 2 * marginY;
      // A negative width or height leaves the previous area in place, but the text is still
      // updated.
      if (fieldWidth >= 0 && areaHeight >= 0)
        text->SetSurfaceArea(0, 0, fieldWidth, Clamp(areaHeight));
      text->SetText(m_model.m_text);
    }
  }
  // The arrow: a 16-pixel button of the box's height drawn with the arrow looks.
  if (CGUIButtonView* arrow = GetArrow()) {
    CGUIButtonModel& button = arrow->GetModel();
    button.SetSize(kArrowWidth, m_model.m_height);
    // Only the three enabled looks are replaced, as nothing in this view disables the arrow. The
    // pointers are the same on each rebuild.
    button.SetLookObject(CGUIButtonModel::kNormal, &m_arrowLooks[0]);
    button.SetLookObject(CGUIButtonModel::kOnCursor, &m_arrowLooks[1]);
    button.SetLookObject(CGUIButtonModel::kKeyDown, &m_arrowLooks[2]);
  }
}

/* ===== the frame ===== */

void CGUIComboBoxView::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  // Layout goes first, so the parts update with this frame's position, colour and visibility.
  Layout(messageWindowShown);
  // Internal parts are in no parts tree: the frame clears their changed flags once they have
  // pushed their drawing state.
  for (size_t i = 0; i < GetInternalCount(); ++i) {
    CGUIComponent* part = GetInternal(i);
    part->Update(elapsedMs, skipping, messageWindowShown);
    part->GetModel().m_changed = false;
    if (CGUIView* view = part->GetView()) view->ClearChanged();
  }
  GetSet().UpdateHover();
  if (!m_firstUpdateSent) {
    // Set before the notice, so an observer that gets back into Update cannot cause a second one.
    m_firstUpdateSent = true;
    GetSubject().NotifyFirstUpdate(nullptr);
  }
}

void CGUIComboBoxView::Layout(bool messageWindowShown) {
  CGUIComponent* owner = GetOwner();
  if (!owner) return;
  const bool visible = owner->IsVisible(messageWindowShown);
  // Done before the early return below, so that hiding the owner also hides its parts; the rest of
  // the layout can wait until it is visible again.
  GetSet().ForEach(
      [&](CGUIComponent& part) { Copy(part.GetModel(), part.GetModel().m_show, visible); });
  if (!visible) return;
  const float left = GetScreenX(1), edge = GetScreenY(1);
  const CGUIModel& from = owner->GetModel();
  const int32_t multiply[3] = {owner->GetDrawMultiplyR(), owner->GetDrawMultiplyG(),
                               owner->GetDrawMultiplyB()};
  // The field turns bluish while the combo box has the focus.
  const int64_t tint = IsFocused() ? kActiveTint : kIdleTint;
  // Blue is passed through unscaled. With a multiply of 255, red and green become 200 * 255 / 256
  // = 199 with the focus and 255 * 255 / 256 = 254 without it.
  const int32_t tinted[3] = {FloorDiv256(tint * multiply[0]), FloorDiv256(tint * multiply[1]),
                             multiply[2]};
  CGUIComponent* background = GetInternal(kBackground);
  CGUIComponent* text = GetInternal(kText);
  CGUIComponent* arrow = GetInternal(kArrow);
  SyncOwnerDrawing(*background, tinted, from.m_onCursorTransparent);
  // The text takes the owner's multiply without the tint and gets true whatever the owner's own
  // setting is, while the field and the arrow follow that setting.
  SyncOwnerDrawing(*text, multiply, true);
  SyncOwnerDrawing(*arrow, multiply, from.m_onCursorTransparent);

  CGUIModel& field = background->GetModel();
  Copy(field, field.m_x, left);
  Copy(field, field.m_y, edge);
  Copy(field, field.m_clickAllowed, true);
  CGUIModel& shown = text->GetModel();
  Copy(shown, shown.m_x, left + float(m_model.m_marginX));
  Copy(shown, shown.m_y, edge + float(m_model.m_marginY));
  CGUIModel& button = arrow->GetModel();
  // Subtracted in 64 bits before the conversion to float. With left at 100 and the default width
  // the arrow starts at 100 + 200 - 16 = 284 and ends at 300, level with the box's right edge.
  Copy(button, button.m_x, left + float(int64_t(m_model.m_width) - kArrowWidth));
  Copy(button, button.m_y, edge);
  // The field and the arrow take these two sound names from the owner every frame, so a change
  // there reaches them at the next layout; the text part gets neither.
  for (CGUIModel* model : {&field, &button}) {
    Copy(*model, model->m_soundNames[2], from.m_soundNames[2]);
    Copy(*model, model->m_soundNames[3], from.m_soundNames[3]);
  }
}

/* ===== persistence ===== */

bool CGUIComboBoxView::WriteModelBinary(fileimage::CFileImageMaker& out) {
  m_model.WriteBinary(out);
  return true;
}

bool CGUIComboBoxView::LoadModelBinary(int32_t, fileimage::CFileImageAnalyser& in, bool) {
  // The version is not passed on, because the model reads one layout whatever the version.
  return m_model.LoadBinary(in);
}

bool CGUIComboBoxView::WriteModelText(const std::string& prefix, std::string& text,
                                      const CGUIModel::NameOfNumber&) {
  m_model.WriteText(prefix, text);
  return true;
}

bool CGUIComboBoxView::LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                                   const CGUIModel::NumberOfName&) {
  m_model.LoadEX(reader, prefix);
  return true;
}

}  // namespace partsengine
