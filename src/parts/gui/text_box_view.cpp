// The text box view: look, drawing font, layout, caret placement, scrolling, keys and events.
#include "parts/gui/text_box_view.h"

#include <algorithm>
#include <cmath>

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_input.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "parts/sprites/text_sprite.h"
#include "platform/text_util.h"

namespace partsengine {

namespace {

// Runs a one-line edit box made of a background, a text sprite and a caret bar. Key handlers tell
// the owner first and then change the two text halves held by m_editor. Layout, called from Update
// once per frame, turns that state into positions, scroll offset, caret blink and highlight, takes
// in typed text and stores the result in m_model. Text events leave from the end of Layout, except
// the decision on focus loss. Measuring, caret placement and drawing share one font, derived from
// the box height, so they agree on pixels.
constexpr int32_t kHalfMargin = CGUITextBoxModel::kMargin / 2;

// Saturates instead of wrapping, so sums formed in 64 bits can be stored back in 32 bits without
// overflow.
int32_t Clamp(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

CGUITextBoxView::CGUITextBoxView(CLLPartsFactory* factory, CGUIComponentList* list,
                                 CGUIComponent* component)
    : CGUIControlView({factory, list, component}, 4, 3) {
  // Called in the body because the base constructor runs before m_editor and m_model exist.
  FinishConstruction();
}

/* ===== the look ===== */

void CGUITextBoxView::Rebuild() {
  const int32_t w = m_model.m_width, h = m_model.m_height;
  if (w > 0 && h > 0) {
    if (CGUIPartsView* view = PrepareBuild(kBackground)) {
      // Steps from the previous build are dropped first, so a rebuild does not add to them.
      view->ClearConstructionProcesses(1);
      if (CConstructionSprite* sprite = view->GetLLParts().GetSpriteAs<CConstructionSprite>(1)) {
        const std::string& cg = m_model.m_cgName;
        if (cg.empty()) {
          const TextColor& fill = m_model.GetFillColor();
          const TextColor& frame = m_model.m_frameColor;
          sprite->AddCreatePixelSurface(w, h);
          sprite->AddFill(0, 0, w, h, fill[0], fill[1], fill[2]);
          // The inner and outer rectangles together make a frame two pixels thick: a 100x30 box
          // gets 98x28 at (1, 1) and 100x30 at (0, 0).
          sprite->AddDrawRect(1, 1, w - 2, h - 2, frame[0], frame[1], frame[2]);
          sprite->AddDrawRect(0, 0, w, h, frame[0], frame[1], frame[2]);
        } else {
          // Both sizes stay 0 without an engine, and the surface then takes the box size.
          int32_t cw = 0, ch = 0;
          if (IPartsSpriteEngine* engine = GetPartsSpriteEngine()) engine->GetCGSize(cg, cw, ch);
          // The surface covers the larger of box and image on each axis. An 80x40 image in a
          // 100x30 box gives 100x40, with the image unscaled at the top left.
          sprite->AddCreateSurface(std::max(w, cw), std::max(h, ch));
          view->AddConstructionCGCopyProcess(cg, 0, 0, cw, ch, 0, 0, cw, ch, 1, 1);
        }
        sprite->Build();
      }
    }
    // A black bar one pixel wide, as high as the text area.
    if (CGUIPartsView* view = PrepareBuild(kCaret)) {
      view->ClearConstructionProcesses(1);
      if (CConstructionSprite* sprite = view->GetLLParts().GetSpriteAs<CConstructionSprite>(1)) {
        // The same height as the cell size in GetFontProperty, so the bar is as tall as a
        // character cell.
        const int32_t caret = Clamp(int64_t(GetHeight(1)) - CGUITextBoxModel::kMargin);
        sprite->AddCreatePixelSurface(1, caret);
        sprite->AddFill(0, 0, 1, caret, 0, 0, 0);
        sprite->Build();
      }
    }
  }
  // The first notice marks every part changed once, also without a size to build.
  for (size_t part : {kBackground, kCaret, kText}) PrepareBuild(part);
  CGUIComponent* background = GetInternal(kBackground);
  Copy(background->GetModel(), background->GetModel().m_clickAllowed, true);
}

CCharSpriteProperty CGUITextBoxView::GetFontProperty() {
  // Works on a copy: the stored model font keeps its own cell size, and the height-derived one
  // exists only in the result.
  CCharSpriteProperty font = m_model.m_font;
  font.SetCellSize(Clamp(int64_t(GetHeight(1)) - CGUITextBoxModel::kMargin));
  return font;
}

int32_t CGUITextBoxView::MeasureLine(const std::string& text, const CCharSpriteProperty& font) {
  if (text.empty()) return 0;
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  if (!engine) return 0;
  // The engine measures in the font last set on it, so this has to come before the width queries.
  ApplyCharPropertyToSpriteEngine(engine, font);
  int64_t width = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharLength(text, at);
    // Adds single-character widths, just as PlaceCaretAtX does, so a clicked position and the
    // drawn caret match.
    width += engine->GetTextWidth(text.substr(at, length));
    at += length;
  }
  return Clamp(std::max<int64_t>(width, 0));
}

/* ===== caret and scrolling ===== */

void CGUITextBoxView::PlaceCaretAtX(double x) {
  // The joined text is copied before the halves are cleared, since it is built from them.
  const std::string text = m_editor.EditText();
  m_editor.m_before.clear();
  m_editor.m_after.clear();
  const CCharSpriteProperty font = GetFontProperty();
  const int32_t quarter = font.GetCellSize() / 4;
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  if (engine) ApplyCharPropertyToSpriteEngine(engine, font);
  // Position of the current character's left edge within the text area, starting left of it when
  // the text is scrolled. With offset -30, widths of 20, a cell of 20 and x = 12, the edges -30
  // and -10 are passed (limits -25 and -5), but 10 is not (limit 15), so the caret lands after two
  // characters.
  int64_t pos = m_scrollOffset;
  size_t at = 0;
  while (at < text.size() && x > double(pos + quarter)) {
    const size_t length = CharLength(text, at);
    // Without an engine the position never advances, so the caret goes to the start or the end of
    // the text.
    if (engine) pos += engine->GetTextWidth(text.substr(at, length));
    at += length;
  }
  m_editor.m_before.assign(text, 0, at);
  m_editor.m_after.assign(text, at);
}

void CGUITextBoxView::PlaceCaretAtCursor() {
  int32_t x = 0, y = 0;
  IPartsInput& input = GetPartsInput();
  if (input.IsReady()) input.GetCursor(x, y);
  // Subtracts the same left edge and half margin that Layout adds to the text part, giving x
  // within the text area. The cursor's y plays no part in a one-line box.
  PlaceCaretAtX(double(x) - double(GetScreenX(1)) - kHalfMargin);
}

void CGUITextBoxView::ScrollToCaret(int32_t cx) {
  const int64_t area = int64_t(GetWidth(1)) - CGUITextBoxModel::kMargin;
  int64_t s = m_scrollOffset;
  // A caret left of the area is brought back to half a margin inside it, which shows some text
  // before it.
  if (s + cx < 0) s = kHalfMargin - int64_t(cx);
  // The extra 1 is the caret's own width: with an area of 100, cx = 130 and offset 0, the offset
  // becomes -31 and the caret stands on pixel 99, the last one.
  if (area < s + 1 + cx) s = area - cx - 1;
  // Capped at 0 so the start of the text never moves right of the area's left edge.
  m_scrollOffset = Clamp(std::min<int64_t>(s, 0));
}

void CGUITextBoxView::OnDeleted(const std::string& deleted) {
  // An offset of -31 becomes -11 after a 20 pixel character goes. The sum can pass 0 here;
  // ScrollToCaret caps it at the next focused layout.
  m_scrollOffset = Clamp(int64_t(m_scrollOffset) + TextWidth(deleted));
}

bool CGUITextBoxView::OnControlKeyRepeat(int32_t key) {
  std::string& before = m_editor.m_before;
  std::string& after = m_editor.m_after;
  // Answers true only if the caret really moves, because KeyRepeat then ends the selection unless
  // Shift is held. Home at the start of the text leaves the selection alone.
  if (key == CTextEditor::kHome && !before.empty()) {
    after.insert(0, before);
    before.clear();
    return true;
  }
  if (key == CTextEditor::kEnd && !after.empty()) {
    before.append(after);
    after.clear();
    return true;
  }
  return false;
}

void CGUITextBoxView::ResetEditText() {
  m_editor.m_before = m_model.m_text;
  m_editor.m_after.clear();
  m_editor.m_anchor = 0;
  // Forgetting the marked caret makes the next highlight update set the range again, even if the
  // caret index is the same as before.
  m_editor.m_highlightMark = -1;
}

void CGUITextBoxView::SetInputState(bool on) {
  if (on)
    m_editor.Ime().OpenIme();
  else
    m_editor.Ime().CloseIme();
  // Kept in the model so that OnFocusIn can restore the same IME state later.
  m_model.m_inputState = on;
}

/* ===== the frame ===== */

void CGUITextBoxView::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  m_editor.m_blinkMs = Clamp(int64_t(m_editor.m_blinkMs) + elapsedMs);
  GetSet().UpdateHover();
  // Runs before the parts' own updates, so they work with this frame's positions and text.
  Layout(messageWindowShown);
  for (size_t i = 0; i < GetInternalCount(); ++i) {
    CGUIComponent* part = GetInternal(i);
    part->Update(elapsedMs, skipping, messageWindowShown);
    // Change marks are cleared only after the part's update has had the chance to act on them.
    part->GetModel().m_changed = false;
    if (CGUIView* view = part->GetView()) view->ClearChanged();
  }
  if (!m_firstUpdateSent) {
    m_firstUpdateSent = true;
    GetSubject().NotifyFirstUpdate(nullptr);
  }
}

void CGUITextBoxView::Layout(bool messageWindowShown) {
  CGUIComponent* owner = GetOwner();
  const bool visible = owner && owner->IsVisible(messageWindowShown);
  CGUIModel& background = GetInternal(kBackground)->GetModel();
  CGUIModel& text = GetInternal(kText)->GetModel();
  CGUIModel& caret = GetInternal(kCaret)->GetModel();
  Copy(background, background.m_show, visible);
  Copy(text, text.m_show, visible);
  bool caretShown = false;
  if (visible) {
    // Edits made in the box have already reached the model, so this normally finds equal texts and
    // keeps the caret. A text set from outside replaces the halves.
    m_editor.ReloadFrom(m_model.m_text);
    const float x = GetScreenX(1), y = GetScreenY(1);
    const int64_t w = GetWidth(1), h = GetHeight(1);
    const CCharSpriteProperty font = GetFontProperty();
    SyncDrawingState(*GetInternal(kBackground), owner->GetModel().m_onCursorTransparent);
    SyncDrawingState(*GetInternal(kText), true);
    SyncDrawingState(*GetInternal(kCaret), true);
    Copy(background, background.m_x, x);
    Copy(background, background.m_y, y);
    Copy(text, text.m_x, x + float(kHalfMargin));
    Copy(text, text.m_y, y + float(kHalfMargin));
    if (CGUIPartsView* view = GetInternalView(kText)) view->SetTextCharProperty(font, 1);
    if (IsFocused()) {
      // Measured before ConsumeTypedText below, so text typed this frame is drawn now but moves
      // the caret bar in the next layout.
      const int32_t cx = MeasureLine(m_editor.m_before, font);
      ScrollToCaret(cx);
      const float caretX = x + float(int64_t(kHalfMargin) + m_scrollOffset + cx);
      const float caretY = y + float(kHalfMargin);
      Copy(caret, caret.m_x, caretX);
      Copy(caret, caret.m_y, caretY);
      // Shown for the first 500 ms of each 1000 ms. Editing keys set m_blinkMs to 0, which keeps
      // the caret visible while one is held.
      caretShown = m_editor.m_blinkMs % 1000 < 500;
      // Places the IME's composition at the caret, after scrolling has settled where that is.
      m_editor.Ime().SetCompositionPos(int32_t(caretX), int32_t(caretY));
      m_editor.SetImeFont(font);
      m_editor.ConsumeTypedText();
    }
    CTextSprite* sprite = GetInternalText(kText);
    if (sprite) sprite->SetText(m_editor.EditText());
    const TextColor& selection = m_model.m_selectionColor;
    m_editor.UpdateSelectionHighlight(sprite, selection[0], selection[1], selection[2]);
    const int64_t areaW = w - CGUITextBoxModel::kMargin, areaH = h - CGUITextBoxModel::kMargin;
    // The scroll offset turns into the left edge of the visible cut: -31 shows the text from pixel
    // 31. A box smaller than its margin or a positive offset leaves the previous area in place.
    if (sprite && areaW >= 0 && areaH >= 0 && m_scrollOffset <= 0)
      sprite->SetSurfaceArea(Clamp(-int64_t(m_scrollOffset)), 0, Clamp(areaW), Clamp(areaH));
    m_model.SetText(m_editor.EditText());
  }
  // Outside the visible branch, so a hidden or unfocused box also hides its caret.
  Copy(caret, caret.m_show, caretShown);
  CheckTextChanged();
  // Comes last, because IsImeBusy compares later Enter keys with the composition count stored
  // here.
  m_editor.EndFrame();
}

void CGUITextBoxView::CheckTextChanged() {
  // One event per call: a text change goes out first, and a pending decision waits for a layout
  // without a change, so the owner hears of the new text before it is decided.
  if (m_editor.TakeTextChange()) {
    GetSubject().NotifyTextChanged(this);
  } else if (m_decidedPending) {
    m_decidedPending = false;
    GetSubject().NotifyTextDecided(this);
  }
}

/* ===== focus and keys ===== */

void CGUITextBoxView::OnFocusIn() {
  m_editor.FocusIn();
  // The stored input state is applied after FocusIn has begun the input session.
  if (m_model.m_inputState)
    m_editor.Ime().OpenIme();
  else
    m_editor.Ime().CloseIme();
}

void CGUITextBoxView::OnFocusOut() {
  // Sent directly rather than through m_decidedPending, and before FocusOut discards the selection
  // and any collected input.
  GetSubject().NotifyTextDecided(this);
  m_editor.FocusOut();
}

void CGUITextBoxView::OnKeyDown(IEventSender* /*sender*/, int32_t key) {
  GetSubject().NotifyKeyDown(key, this);
  // Remembers only an Enter press that the IME did not claim; OnKeyUp needs it to decide the text.
  if (key == CTextEditor::kEnter && !m_editor.IsImeBusy(key)) m_enterDown = true;
  m_editor.KeyDown(key);
}

void CGUITextBoxView::OnKeyHeld(IEventSender* /*sender*/, int32_t key) {
  GetSubject().NotifyKeyHeld(key, this);
  m_editor.KeyHeld(key);
}

void CGUITextBoxView::OnKeyRepeat(IEventSender* /*sender*/, int32_t key) {
  GetSubject().NotifyKeyRepeat(key, this);
  m_editor.KeyRepeat(key);
}

// Enter that confirms a composition went down while the IME was busy: nothing is decided.
void CGUITextBoxView::OnKeyUp(IEventSender* /*sender*/, int32_t key) {
  GetSubject().NotifyKeyUp(key, this);
  if (key == CTextEditor::kEnter && !m_editor.IsImeBusy(key)) {
    // Without a remembered press, as when Enter went down in another control, the release decides
    // nothing. The event itself leaves from CheckTextChanged.
    m_decidedPending = m_enterDown;
    m_enterDown = false;
  }
  m_editor.KeyUp(key);
}

/* ===== persistence ===== */

bool CGUITextBoxView::WriteModelBinary(fileimage::CFileImageMaker& out) {
  m_model.WriteBinary(out);
  return true;
}

bool CGUITextBoxView::LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) {
  return m_model.LoadBinary(version, in);
}

bool CGUITextBoxView::WriteModelText(const std::string& prefix, std::string& text,
                                     const CGUIModel::NameOfNumber&) {
  m_model.WriteText(prefix, text);
  return true;
}

bool CGUITextBoxView::LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                                  const CGUIModel::NumberOfName&) {
  // The version and the name lookup are not used for this model.
  m_model.LoadEX(reader, prefix);
  return true;
}

}  // namespace partsengine
