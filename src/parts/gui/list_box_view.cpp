// The list box view: the look rebuilt from the model, the per-frame layout, wheel and clicks.
#include "parts/gui/list_box_view.h"

#include <algorithm>
#include <cmath>

#include "graphics/picture_limits.h"
#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_input.h"
#include "parts/core/parts_services.h"
#include "parts/gui/parts_view.h"
#include "parts/gui/scrollbar_view.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "parts/sprites/text_sprite.h"

namespace partsengine {

namespace {

int32_t Clamp(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The row's state-1 text sprite, made one first (marking the parts changed) when it is not.
CTextSprite* RowText(CGUIComponent& row) {
  auto* view = dynamic_cast<CGUIPartsView*>(row.GetPartsView());
  if (!view) return nullptr;
  CLLParts& parts = view->GetLLParts();
  const bool replace = parts.GetSpriteType(1) != CLLParts::kTextSprite;
  CTextSprite* text = parts.GetSpriteAs<CTextSprite>(1);
  if (replace) parts.SetChanged();
  return text;
}

/* Rows are placed one line apart on the view, so no more of them than the view's lines (and one
 * cut at each edge, one spare for a shaken screen) can be seen at once, however tall the box and
 * long the list: the components made stop there. The view is no taller than any picture. */
int32_t RowsOnView(int32_t lineHeight) {
  int64_t height = GetMainViewHeight();
  if (height <= 0 || height > decodecg::kMaxPictureSide) height = decodecg::kMaxPictureSide;
  return int32_t(height / std::max(lineHeight, 1) + 3);
}

}  // namespace

CGUIListBoxView::CGUIListBoxView(CLLPartsFactory* factory, CGUIComponentList* list,
                                 CGUIComponent* component)
    : CGUIControlView({factory, list, component}, 5, 4) {
  GetInternal(kScrollbar)->GetVScrollbarView();
  FinishConstruction();
}

// Rows are not among the frame's internal parts: their clipper use is given back here too.
CGUIListBoxView::~CGUIListBoxView() {
  for (CGUIComponent* row : m_rows) row->GetModel().m_alphaClipper = 0;
}

CGUIScrollbarView* CGUIListBoxView::GetScrollbar() const {
  CGUIComponent* part = GetInternal(kScrollbar);
  return part ? dynamic_cast<CGUIScrollbarView*>(part->GetView()) : nullptr;
}

int32_t CGUIListBoxView::GetTop() const {
  CGUIScrollbarView* bar = GetScrollbar();
  return bar ? bar->GetModel().m_position : 0;
}

/* ===== the look ===== */

void CGUIListBoxView::Rebuild() {
  const int32_t width = m_model.m_width, lineHeight = m_model.m_lineHeight;
  const int32_t marginY = m_model.m_marginY;
  // 1. The row font's cell fills the line less twice the margin.
  CCharSpriteProperty font = m_model.m_style;
  font.m_size = Clamp(int64_t(font.m_size) + lineHeight - 2 * int64_t(marginY) -
                      m_model.m_style.GetCellSize());
  // 2. One row component per shown row that can be on the view.
  const size_t shownRows =
      size_t(std::clamp(std::min(m_model.GetVisibleRows(), m_model.GetItemCount()), 0, INT32_MAX));
  const size_t madeRows = std::min(shownRows, size_t(RowsOnView(lineHeight)));
  while (m_rows.size() < madeRows) {
    CGUIComponent* row = GetSet().CreateComponent();
    row->GetModel().m_onCursorTransparent = true;
    m_rows.push_back(row);
  }
  while (m_rows.size() > madeRows) {
    CGUIComponent* row = m_rows.back();
    m_rows.pop_back();
    row->GetModel().m_alphaClipper = 0;
    GetSet().RemoveComponent(row);
  }
  // 3. Row texts keep their text in the row font and area.
  const int64_t areaWidth = int64_t(width) - marginY - kScrollbarWidth;
  const int64_t areaHeight = int64_t(lineHeight) - 2 * int64_t(marginY);
  for (CGUIComponent* row : m_rows) {
    CTextSprite* text = RowText(*row);
    if (!text) continue;
    if (!(text->GetCharProperty() == font)) {
      const std::string kept = text->GetText();
      text->SetCharProperty(font);
      text->SetText("");
      text->AddText(kept);
    }
    if (areaWidth >= 0 && areaHeight >= 0)
      text->SetSurfaceArea(0, 0, Clamp(areaWidth), Clamp(areaHeight));
  }
  const int32_t barWidth = Clamp(int64_t(width) - kScrollbarWidth);
  // 4, 5. Selection and hover bars.
  CGUIComponent* selection = GetInternal(kSelectionBar);
  Copy(selection->GetModel(), selection->GetModel().m_drag, false);
  Copy(selection->GetModel(), selection->GetModel().m_onCursorTransparent, true);
  if (CGUIPartsView* view = PrepareBuild(kSelectionBar)) {
    view->ClearConstructionProcesses(1);
    if (CConstructionSprite* sprite = view->GetLLParts().GetSpriteAs<CConstructionSprite>(1)) {
      sprite->AddCreateSurface(barWidth, lineHeight);
      sprite->AddFillWithAlpha(0, 0, barWidth, lineHeight, 255, 100, 100, 200);
      sprite->Build();
    }
  }
  CGUIComponent* hover = GetInternal(kHoverBar);
  Copy(hover->GetModel(), hover->GetModel().m_drag, false);
  Copy(hover->GetModel(), hover->GetModel().m_clickAllowed, true);
  if (CGUIPartsView* view = PrepareBuild(kHoverBar)) {
    view->ClearConstructionProcesses(1);
    if (CConstructionSprite* sprite = view->GetLLParts().GetSpriteAs<CConstructionSprite>(1)) {
      sprite->AddCreateSurface(barWidth, lineHeight);
      sprite->AddFillWithAlpha(0, 0, barWidth, lineHeight, 255, 200, 200, 200);
      sprite->Build();
    }
  }
  // 6. The scroll bar covers the items.
  if (CGUIScrollbarView* bar = GetScrollbar()) {
    CGUIScrollbarModel& scroll = bar->GetModel();
    scroll.SetShown(int32_t(shownRows));
    scroll.SetLength(m_model.m_height);
    scroll.SetWidth(kScrollbarWidth);
    scroll.SetPrevButtonSize(kScrollbarWidth);
    scroll.SetNextButtonSize(kScrollbarWidth);
    scroll.SetTotal(m_model.GetItemCount());
  }
  // 7. Background: the CG, else opaque white.
  CGUIComponent* background = GetInternal(kBackground);
  Copy(background->GetModel(), background->GetModel().m_drag, false);
  if (CGUIPartsView* view = PrepareBuild(kBackground)) {
    view->ClearConstructionProcesses(1);
    if (CConstructionSprite* sprite = view->GetLLParts().GetSpriteAs<CConstructionSprite>(1)) {
      if (GetFactory() && GetFactory()->ExistsCG(m_model.m_cgName)) {
        sprite->AddCreateCGSurface(m_model.m_cgName);
      } else {
        sprite->AddCreatePixelSurface(barWidth, m_model.m_height);
        sprite->AddBlendFill(0, 0, barWidth, m_model.m_height, 255, 255, 255, 255);
      }
      sprite->Build();
    }
  }
}

/* ===== the frame ===== */

void CGUIListBoxView::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  GetSet().UpdateHover();
  Layout(messageWindowShown);
  auto update = [&](CGUIComponent* part) {
    part->Update(elapsedMs, skipping, messageWindowShown);
    part->GetModel().m_changed = false;
    if (CGUIView* view = part->GetView()) view->ClearChanged();
  };
  for (size_t i = 0; i < GetInternalCount(); ++i) update(GetInternal(i));
  for (CGUIComponent* row : m_rows) update(row);
  if (!m_firstUpdateSent) {
    m_firstUpdateSent = true;
    GetSubject().NotifyFirstUpdate(nullptr);
  }
}

void CGUIListBoxView::Layout(bool messageWindowShown) {
  CGUIComponent* owner = GetOwner();
  if (!owner) return;
  // 1. Shown with the owner (the bars' own flags are final below, once it is known whether they
  // show: a flag written twice a frame would mark them changed every frame).
  const bool visible = owner->IsVisible(messageWindowShown);
  if (!visible) {
    GetSet().ForEach(
        [&](CGUIComponent& part) { Copy(part.GetModel(), part.GetModel().m_show, false); });
    return;
  }
  // 2. The quantities of this frame.
  const int32_t top = GetTop(), count = m_model.GetItemCount();
  const int32_t shownRows = std::min(m_model.GetVisibleRows(), count);
  const int32_t lineHeight = m_model.m_lineHeight;
  // Divisions take a line height below 1 as 1; the stored value stays as it is.
  const float step = float(std::max(lineHeight, 1));
  const float left = GetScreenX(1), edge = GetScreenY(1);
  // The row components stand for the shown rows from m_firstRow on: all of them unless the box
  // is taller than the view, then those the view can hold from one line above its top edge.
  m_firstRow = 0;
  if (int64_t(m_rows.size()) < int64_t(shownRows) && edge < 0) {
    const double above = std::floor(double(-edge) / double(step)) - 1;
    m_firstRow =
        int32_t(std::clamp(above, 0.0, double(int64_t(shownRows) - int64_t(m_rows.size()))));
  }
  const int64_t rows = int64_t(m_firstRow) + int64_t(m_rows.size());
  // 3. The item under the cursor.
  int32_t x = 0, y = 0;
  IPartsInput& input = GetPartsInput();
  if (input.IsReady()) input.GetCursor(x, y);
  const float fx = float(x), fy = float(y);
  if (IsCursorOn() && left <= fx &&
      fx <= left + float(int64_t(m_model.m_width) - kScrollbarWidth) && edge <= fy &&
      fy <= edge + float(rows * lineHeight)) {
    const double k = std::trunc(double((fy - edge) / step) + double(top));
    if (k < double(count)) m_hoverIndex = int32_t(k);
  } else {
    m_hoverIndex = -1;
  }
  // 4, 5. Which bars show, and the owner's drawing state.
  const int32_t selected = m_model.m_selectedIndex;
  const bool selectionShown = top <= selected && int64_t(selected) < int64_t(top) + shownRows;
  const bool hoverShown =
      IsCursorOn() && top <= m_hoverIndex && int64_t(m_hoverIndex) < int64_t(top) + shownRows;
  const bool ownerTransparent = owner->GetModel().m_onCursorTransparent;
  for (size_t i = 0; i < GetInternalCount(); ++i) {
    CGUIModel& model = GetInternal(i)->GetModel();
    const bool shown = i == kSelectionBar ? selectionShown : i == kHoverBar ? hoverShown : true;
    Copy(model, model.m_show, shown);
    if (shown) SyncOwnerDrawing(*GetInternal(i), i == kSelectionBar || ownerTransparent);
  }
  // Rows let the cursor through (step 11).
  for (CGUIComponent* row : m_rows) {
    Copy(row->GetModel(), row->GetModel().m_show, true);
    SyncOwnerDrawing(*row, true);
  }
  // 6. The bars at their rows.
  CGUIModel& selection = GetInternal(kSelectionBar)->GetModel();
  if (selectionShown) {
    Copy(selection, selection.m_x, left);
    Copy(selection, selection.m_y, edge + float(int64_t(selected - top) * lineHeight));
  }
  CGUIModel& hover = GetInternal(kHoverBar)->GetModel();
  if (hoverShown) {
    Copy(hover, hover.m_x, left);
    Copy(hover, hover.m_y, edge + float(int64_t(m_hoverIndex - top) * lineHeight));
  }
  // 7. The scroll bar at the right edge, with the owner's sounds.
  CGUIModel& scroll = GetInternal(kScrollbar)->GetModel();
  Copy(scroll, scroll.m_x, left + float(int64_t(m_model.m_width) - kScrollbarWidth));
  Copy(scroll, scroll.m_y, edge);
  Copy(scroll, scroll.m_soundNames[2], owner->GetSoundName(2));
  Copy(scroll, scroll.m_soundNames[3], owner->GetSoundName(3));
  // 8. A selection by script scrolls into view from the next frame.
  if (selected != m_lastSelection && m_followSelection) {
    if (CGUIScrollbarView* bar = GetScrollbar()) {
      if (selected < top)
        bar->GetModel().SetScrollPosition(selected);
      else if (int64_t(selected) >= int64_t(top) + shownRows)
        bar->GetModel().SetScrollPosition(Clamp(int64_t(selected) - shownRows + 1));
    }
  }
  m_followSelection = false;
  m_lastSelection = selected;
  // 9. Background.
  CGUIModel& background = GetInternal(kBackground)->GetModel();
  Copy(background, background.m_x, left);
  Copy(background, background.m_y, edge);
  // 10, 11. Row texts and places.
  for (size_t j = 0; j < m_rows.size(); ++j) {
    CGUIComponent* row = m_rows[j];
    const int64_t i = int64_t(m_firstRow) + int64_t(j);
    if (count != 0) {
      if (CTextSprite* text = RowText(*row))
        text->SetText(m_model.GetItem(Clamp(int64_t(top) + i)));
    }
    CGUIModel& model = row->GetModel();
    Copy(model, model.m_x, left + float(m_model.m_marginY));
    Copy(model, model.m_y, edge + float(i * lineHeight + int64_t(m_model.m_marginY)));
  }
  // 12. The scroll position written back.
  if (m_model.m_scrollPosition != top) {
    m_model.m_scrollPosition = top;
    if (IUpdateEvent* listener = m_model.GetChangeListener()) listener->OnUpdate();
  }
}

/* ===== input ===== */

void CGUIListBoxView::SetScrollPosition(int32_t position) {
  if (CGUIScrollbarView* bar = GetScrollbar()) bar->GetModel().SetScrollPosition(position);
  if (m_model.m_scrollPosition == position) return;
  m_model.m_scrollPosition = position;
  if (IUpdateEvent* listener = m_model.GetChangeListener()) listener->OnUpdate();
}

void CGUIListBoxView::SelectFromScript(int32_t index) {
  m_followSelection = true;
  m_model.SetSelectedIndex(index);
  GetSubject().NotifySelectionChanged(m_model.m_selectedIndex, this);
}

void CGUIListBoxView::OnWheel(IEventSender* /*sender*/, int32_t up, int32_t down) {
  if (CGUIScrollbarView* bar = GetScrollbar()) {
    CGUIScrollbarModel& scroll = bar->GetModel();
    scroll.SetScrollPosition(
        Clamp(int64_t(scroll.m_position) + kWheelStep * (int64_t(down) - int64_t(up))));
  }
  GetSubject().NotifyWheel(up, down, this);
}

void CGUIListBoxView::OnButton(IEventSender* /*sender*/, int32_t x, int32_t y, int32_t button) {
  if (button == 1 || button == 2) {
    const float left = GetScreenX(1), edge = GetScreenY(1);
    CGUIScrollbarView* bar = GetScrollbar();
    const int64_t w = int64_t(m_model.m_width) - (bar ? bar->GetWidth(1) : 0);
    const float fx = float(x), fy = float(y);
    const float step = float(std::max(m_model.m_lineHeight, 1));
    if (left <= fx && fx <= left + float(w) && edge <= fy &&
        fy <= edge + float((int64_t(m_firstRow) + int64_t(m_rows.size())) * m_model.m_lineHeight)) {
      const double k = std::trunc(double((fy - edge) / step) + double(GetTop()));
      if (k < double(m_model.GetItemCount())) {
        m_model.SetSelectedIndex(int32_t(k));
        GetSubject().NotifySelectionChanged(int32_t(k), this);
      }
    }
  }
  GetSubject().NotifyButton(x, y, button, this);
}

/* ===== persistence ===== */

void CGUIListBoxView::AfterLoad() {
  m_lastSelection = m_model.m_selectedIndex;
  if (CGUIScrollbarView* bar = GetScrollbar())
    bar->GetModel().SetScrollPosition(m_model.m_scrollPosition);
}

bool CGUIListBoxView::WriteModelBinary(fileimage::CFileImageMaker& out) {
  m_model.WriteBinary(out);
  return true;
}

bool CGUIListBoxView::LoadModelBinary(int32_t, fileimage::CFileImageAnalyser& in, bool) {
  return m_model.LoadBinary(in);
}

bool CGUIListBoxView::WriteModelText(const std::string& prefix, std::string& text,
                                     const CGUIModel::NameOfNumber&) {
  m_model.WriteText(prefix, text);
  return true;
}

bool CGUIListBoxView::LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                                  const CGUIModel::NumberOfName&) {
  m_model.LoadEX(reader, prefix);
  return true;
}

}  // namespace partsengine
