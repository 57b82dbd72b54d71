// The multi-line text box view: look and scroll bars, layout, caret geometry, line movement,
// wheel and keys.
#include "parts/gui/multi_text_box_view.h"

#include <algorithm>
#include <cmath>

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_input.h"
#include "parts/gui/parts_view.h"
#include "parts/gui/scrollbar_view.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "parts/sprites/text_sprite.h"
#include "platform/text_util.h"

namespace partsengine {

namespace {

// Positions and sizes are summed in 64 bits and pass through here, so an extreme value saturates
// at the int32 limits instead of wrapping.
int32_t Clamp(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The width of the character at `at` in the engine's current text settings.
int32_t CharWidth(IPartsSpriteEngine* engine, const std::string& text, size_t at, size_t length) {
  // The caller has to apply the font to the engine first. Without an engine every character
  // measures 0, so the text has lines but no width.
  return engine ? engine->GetTextWidth(text.substr(at, length)) : 0;
}

// The byte column `column` of the line, moved past a character it falls inside.
size_t WholeCharacterColumn(std::string_view line, size_t column) {
  // Steps over whole characters until the column is reached. Column 3 in a line of two-byte
  // characters goes 0, 2, 4 and gives 4, so the caret never splits a character. Callers pass a
  // column below the line's length.
  size_t at = 0;
  while (at < column) at += CharLength(line, at);
  return at;
}

}  // namespace

CGUIMultiTextBoxView::CGUIMultiTextBoxView(CLLPartsFactory* factory, CGUIComponentList* list,
                                           CGUIComponent* component)
    : CGUIControlView({factory, list, component}, 7, 5) {
  GetInternal(kVerticalBar)->GetVScrollbarView();
  GetInternal(kHorizontalBar)->GetHScrollbarView();
  FinishConstruction();
}

// Null when the part has no view or one of another type; the callers test for it and then count
// the position and thickness as 0 or leave the bar alone.
CGUIScrollbarView* CGUIMultiTextBoxView::GetScrollbar(Internal bar) const {
  CGUIComponent* part = GetInternal(bar);
  return part ? dynamic_cast<CGUIScrollbarView*>(part->GetView()) : nullptr;
}

// The bar holds the live position. The model's m_scroll is only a copy, which Layout refreshes
// while the box is visible and AfterLoad hands back to the bar.
int32_t CGUIMultiTextBoxView::GetVerticalPosition() const {
  CGUIScrollbarView* bar = GetScrollbar(kVerticalBar);
  return bar ? bar->GetModel().m_position : 0;
}

int32_t CGUIMultiTextBoxView::GetHorizontalPosition() const {
  CGUIScrollbarView* bar = GetScrollbar(kHorizontalBar);
  return bar ? bar->GetModel().m_position : 0;
}

int32_t CGUIMultiTextBoxView::BarWidth(Internal bar) const {
  CGUIScrollbarView* view = GetScrollbar(bar);
  return view ? view->GetWidth(1) : 0;
}

int32_t CGUIMultiTextBoxView::BarHeight(Internal bar) const {
  CGUIScrollbarView* view = GetScrollbar(bar);
  return view ? view->GetHeight(1) : 0;
}

/* ===== the look ===== */

void CGUIMultiTextBoxView::Rebuild() {
  const int32_t w = m_model.m_width, h = m_model.m_height, cell = GetCellHeight();
  // Line feeds take a character index of the text sprite too, so highlight indexes match the
  // edit text's.
  if (CGUIPartsView* view = GetInternalView(kText)) view->SetTextCharProperty(m_model.m_font, 1);
  if (CTextSprite* text = GetInternalText(kText)) {
    text->SetShowLineBreaks(true);
    text->SetDashJoining(false);
  }
  if (w > 0 && h > 0) {
    if (CGUIPartsView* view = GetInternalView(kBackground)) {
      // The steps of the previous build are dropped first, otherwise each rebuild would add its
      // steps to the old ones.
      view->ClearConstructionProcesses(1);
      if (CConstructionSprite* sprite = view->GetLLParts().GetSpriteAs<CConstructionSprite>(1)) {
        const std::string& cg = m_model.m_backgroundCGName;
        if (!cg.empty()) {
          int32_t cw = 0, ch = 0;
          if (IPartsSpriteEngine* engine = GetPartsSpriteEngine()) engine->GetCGSize(cg, cw, ch);
          // The surface covers both the box and the CG, as the CG is copied at its own size,
          // unscaled: a 256 x 256 box with a 300 x 100 CG gets a 300 x 256 surface.
          sprite->AddCreateSurface(std::max(w, cw), std::max(h, ch));
          view->AddConstructionCGCopyProcess(cg, 0, 0, cw, ch, 0, 0, cw, ch, 1, 1);
        } else {
          const TextColor& fill = m_model.GetFillColor();
          const TextColor& frame = m_model.m_frameColor;
          sprite->AddCreateSurface(w, h);
          sprite->AddFill(0, 0, w, h, fill[0], fill[1], fill[2]);
          // The inner of two nested frame rectangles. For a 256 x 256 box it starts at (1, 1) and
          // measures 254 x 254, just inside the full-size one added next.
          sprite->AddDrawRect(1, 1, w - 2, h - 2, frame[0], frame[1], frame[2]);
          view->AddConstructionRectProcess(0, 0, w, h, frame[0], frame[1], frame[2], 1);
        }
        sprite->Build();
      }
    }
    if (CGUIPartsView* view = GetInternalView(kCaret)) {
      view->ClearConstructionProcesses(1);
      if (CConstructionSprite* sprite = view->GetLLParts().GetSpriteAs<CConstructionSprite>(1)) {
        // The caret is an opaque black bar, one pixel wide and one text cell high, so a change of
        // font size needs this rebuild.
        sprite->AddCreateSurface(1, cell);
        sprite->AddFillWithAlpha(0, 0, 1, cell, 0, 0, 0, 255);
        sprite->Build();
      }
    }
  }
  int32_t textWidth = 0, textHeight = 0;
  // The extent of the whole text, not of its visible part, becomes the totals of the two bars.
  MeasureLines(m_model.m_font, m_model.m_text, textWidth, textHeight);
  BuildScrollbars(textWidth, textHeight);
  for (size_t part : {kBackground, kCaret, kText}) PrepareBuild(part);
  CGUIComponent* background = GetInternal(kBackground);
  // Set last, so the background ends up clickable whatever the steps before did with the flag.
  Copy(background->GetModel(), background->GetModel().m_clickAllowed, true);
}

// The thickness comes from each bar's background CG as the bar holds it before the new names.
void CGUIMultiTextBoxView::BuildScrollbars(int32_t textWidth, int32_t textHeight) {
  CGUIScrollbarView* vertical = GetScrollbar(kVerticalBar);
  CGUIScrollbarView* horizontal = GetScrollbar(kHorizontalBar);
  if (!vertical || !horizontal) return;
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  int32_t tv = 0, tz = 0, unused = 0;
  if (engine) {
    // A vertical bar is as thick as its CG is wide, a horizontal one as its CG is high; the other
    // dimension is dropped.
    engine->GetCGSize(vertical->GetModel().m_cgPieces[CGUIScrollbarModel::kBackground], tv, unused);
    engine->GetCGSize(horizontal->GetModel().m_cgPieces[CGUIScrollbarModel::kBackground], unused,
                      tz);
  }
  // A size of 0 means there is no engine or no usable CG, and the default thickness stands in.
  if (tv == 0) tv = kDefaultBarThickness;
  if (tz == 0) tz = kDefaultBarThickness;
  const int64_t w = m_model.m_width, h = m_model.m_height;
  auto build = [](CGUIScrollbarModel& bar, int64_t length, int32_t thickness, int32_t total,
                  int64_t shown, const std::string& cg) {
    bar.SetLength(Clamp(length));
    bar.SetWidth(thickness);
    bar.SetPrevButtonSize(thickness);
    bar.SetNextButtonSize(thickness);
    bar.SetTotal(total);
    // The position is set to its own value again after the total and once more after the shown
    // size, so that the bar clamps it to each new range. Without this, text that became shorter
    // could leave the bar past its end.
    bar.SetScrollPosition(bar.m_position);
    bar.SetShown(Clamp(shown));
    bar.SetScrollPosition(bar.m_position);
    bar.SetCGName(cg);
  };
  // Each bar stops short of the corner where the two meet: with a height of 256 and a horizontal
  // bar 20 thick, the vertical one is 236 long. The shown size also loses the inset on both sides,
  // to match the area Layout gives the text sprite.
  build(vertical->GetModel(), h - tz, tv, textHeight, h - 2 * kInset - tz, m_model.m_vScrollCGName);
  build(horizontal->GetModel(), w - tv, tz, textWidth, w - 2 * kInset - tv,
        m_model.m_hScrollCGName);
}

void CGUIMultiTextBoxView::MeasureLines(const CCharSpriteProperty& font, const std::string& text,
                                        int32_t& width, int32_t& height) {
  width = height = 0;
  // Empty text measures 0 x 0, not one empty line.
  if (text.empty()) return;
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  if (engine) ApplyCharPropertyToSpriteEngine(engine, font);
  const int64_t cell = font.GetCellSize();
  // The height starts at one cell because n line feeds make n + 1 lines: "ab\ncd\n" is three cells
  // high.
  int64_t widest = 0, line = 0, total = cell;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharLength(text, at);
    if (text[at] == '\n') {
      total += cell;
      widest = std::max(widest, line);
      line = 0;
    } else {
      line += CharWidth(engine, text, at, length);
    }
    at += length;
  }
  // The last line has no line feed to close it, so its width is compared here.
  width = Clamp(std::max(widest, line));
  height = Clamp(total);
}

/* ===== caret geometry ===== */

void CGUIMultiTextBoxView::CaretOffset(const std::string& text, int32_t& x, int32_t& y) {
  // Walks the text in front of the caret with the same character widths as MeasureLines. A line
  // feed returns x to 0 and adds a cell to y, so "ab\nc" gives the width of "c" and one cell. The
  // result is relative to the start of the text, without inset or scrolling.
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  if (engine) ApplyCharPropertyToSpriteEngine(engine, m_model.m_font);
  const int64_t cell = GetCellHeight();
  int64_t ox = 0, oy = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharLength(text, at);
    if (text[at] == '\n') {
      ox = 0;
      oy += cell;
    } else {
      ox += CharWidth(engine, text, at, length);
    }
    at += length;
  }
  x = Clamp(ox), y = Clamp(oy);
}

void CGUIMultiTextBoxView::GetCaretPosition(float& x, float& y) {
  int32_t ox = 0, oy = 0;
  CaretOffset(m_editor.m_before, ox, oy);
  // Scrolling moves the text the other way: a caret 100 pixels into its line with the bar at 40
  // stands 60 pixels right of the inset edge.
  x = GetScreenX(1) + float(int64_t(kInset) - GetHorizontalPosition() + ox);
  y = GetScreenY(1) + float(int64_t(kInset) - GetVerticalPosition() + oy);
}

bool CGUIMultiTextBoxView::IsCaretShown() {
  // The caret shows in the first half of each second, so setting m_blinkMs to 0 makes it visible
  // at once.
  if (!IsFocused() || m_editor.m_blinkMs % 1000 >= 500) return false;
  const CGUIModel& caret = GetInternal(kCaret)->GetModel();
  const CGUIModel& background = GetInternal(kBackground)->GetModel();
  CGUIPartsView* caretView = GetInternalView(kCaret);
  CGUIPartsView* backgroundView = GetInternalView(kBackground);
  if (!caretView || !backgroundView) return false;
  // The test uses the positions held by the parts, so Layout has to place the background and the
  // caret before it calls this.
  const double left = double(background.m_x) + kInset, top = double(background.m_y) + kInset;
  const double right =
      left + double(int64_t(backgroundView->GetWidth(1)) - 2 * kInset - BarWidth(kVerticalBar));
  const double bottom =
      top + double(int64_t(backgroundView->GetHeight(1)) - 2 * kInset - BarHeight(kHorizontalBar));
  const double cx = caret.m_x, cy = caret.m_y;
  // An overlap test with the edges included: a caret that is only partly inside the text area
  // still counts as shown.
  return cx <= right && cx + caretView->GetWidth(1) >= left && cy <= bottom &&
         cy + caretView->GetHeight(1) >= top;
}

// The point is relative to the inset corner of the box. The walk starts at minus the scroll
// position, so hidden text counts too, and stops at the first character that lies far enough right
// on a line reaching down to the point. A point below the last line puts the caret at the end of
// the text.
void CGUIMultiTextBoxView::PlaceCaretAtPoint(double x, double y) {
  const std::string text = m_editor.EditText();
  m_editor.m_before.clear();
  m_editor.m_after.clear();
  if (text.empty()) return;
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  if (engine) ApplyCharPropertyToSpriteEngine(engine, m_model.m_font);
  // A quarter cell of tolerance in both directions. With a cell of 16, characters 16 wide and no
  // scrolling, x = 18 stops after the first character, as 16 + 4 is not below 18, while x = 21
  // goes on to the second.
  const int64_t cell = GetCellHeight(), quarter = cell / 4;
  int64_t px = -int64_t(GetHorizontalPosition());
  int64_t bottom = cell + quarter - GetVerticalPosition();
  size_t at = 0;
  while (at < text.size() && (double(quarter + px) < x || double(bottom) < y)) {
    const size_t length = CharLength(text, at);
    // Right of this line's end: the caret goes before its line feed.
    if (text[at] == '\n' && double(bottom) >= y) break;
    // This line ends above the point, so the walk continues at the left edge of the next one.
    if (text[at] == '\n') {
      bottom += cell;
      px = -int64_t(GetHorizontalPosition());
    } else {
      px += CharWidth(engine, text, at, length);
    }
    at += length;
  }
  m_editor.m_before.assign(text, 0, at);
  m_editor.m_after.assign(text, at);
}

void CGUIMultiTextBoxView::PlaceCaretAtCursor() {
  int32_t x = 0, y = 0;
  IPartsInput& input = GetPartsInput();
  // While the input is not ready the cursor counts as (0, 0) on the screen.
  if (input.IsReady()) input.GetCursor(x, y);
  PlaceCaretAtPoint(double(x) - double(GetScreenX(1)) - kInset,
                    double(y) - double(GetScreenY(1)) - kInset);
}

// Moves each bar by the shortest way that brings the caret inside the text area and leaves it
// alone when the caret is there already. It goes by the part positions of the last Layout, not by
// the editor's text.
void CGUIMultiTextBoxView::ScrollToCaret() {
  CGUIPartsView* caretView = GetInternalView(kCaret);
  CGUIPartsView* backgroundView = GetInternalView(kBackground);
  CGUIScrollbarView* vertical = GetScrollbar(kVerticalBar);
  CGUIScrollbarView* horizontal = GetScrollbar(kHorizontalBar);
  if (!caretView || !backgroundView || !vertical || !horizontal) return;
  const int64_t cw = caretView->GetWidth(1), ch = caretView->GetHeight(1);
  // A caret less than two pixels high, as before a usable build, scrolls nothing.
  if (ch / 2 == 0) return;
  const CGUIModel& caret = GetInternal(kCaret)->GetModel();
  const CGUIModel& background = GetInternal(kBackground)->GetModel();
  const double left = double(background.m_x) + kInset, top = double(background.m_y) + kInset;
  const double right =
      left + double(int64_t(backgroundView->GetWidth(1)) - 2 * kInset - BarWidth(kVerticalBar));
  const double bottom =
      top + double(int64_t(backgroundView->GetHeight(1)) - 2 * kInset - BarHeight(kHorizontalBar));
  const double cx = caret.m_x, cy = caret.m_y;
  auto move = [](CGUIScrollbarModel& bar, double by) {
    // The sum is made in 64 bits and clamped to int32 first; the bar then limits it to its own
    // range.
    bar.SetScrollPosition(Clamp(int64_t(bar.m_position) + int64_t(std::trunc(by))));
  };
  // Past the left edge the caret comes to that edge, past the right one its far side does: with
  // the edge at 200, a caret at 230 and one pixel wide moves the bar by 31.
  if (cx < left)
    move(horizontal->GetModel(), cx - left);
  else if (cx + double(cw) > right)
    move(horizontal->GetModel(), cx + double(cw) - right);
  if (cy < top)
    move(vertical->GetModel(), cy - top);
  else if (cy + double(ch) > bottom)
    move(vertical->GetModel(), cy + double(ch) - bottom);
}

/* ===== lines ===== */

void CGUIMultiTextBoxView::MoveCaretTo(size_t offset) {
  // The joined text is copied first because both halves are rewritten from it. The offset is in
  // bytes, must fall between characters and must not exceed the text's size, or the second assign
  // throws.
  const std::string text = m_editor.EditText();
  m_editor.m_before.assign(text, 0, offset);
  m_editor.m_after.assign(text, offset);
}

void CGUIMultiTextBoxView::CaretUp() {
  const std::string& before = m_editor.m_before;
  const size_t feed = before.rfind('\n');
  // On the first line the caret stays where it is.
  if (feed == std::string::npos) return;
  // The column is counted in bytes, not pixels. With "abc\nde" before the caret it is 2, and the
  // caret lands between "ab" and "c".
  const size_t column = before.size() - feed - 1;
  // A feed at 0 means the line above is empty. It needs its own case, since feed - 1 would wrap
  // and the search would find this same feed again.
  const size_t start = feed == 0 ? 0 : before.rfind('\n', feed - 1) + 1;  // npos + 1 is 0
  const std::string_view line = std::string_view(before).substr(start, feed - start);
  MoveCaretTo(start + (column < line.size() ? WholeCharacterColumn(line, column) : line.size()));
}

void CGUIMultiTextBoxView::CaretDown() {
  const std::string& before = m_editor.m_before;
  const std::string& after = m_editor.m_after;
  const size_t feed = after.find('\n');
  if (feed == std::string::npos) return;
  const size_t lineFeed = before.rfind('\n');
  // The column comes from the text before the caret, the target line from the text after it. With
  // "ab" before and "c\ndefg" after, the column is 2 and the line "defg", so the caret lands
  // behind "de".
  const size_t column = before.size() - (lineFeed == std::string::npos ? 0 : lineFeed + 1);
  const size_t start = feed + 1;
  // The last line has no line feed; npos is then cut to the end of the text.
  const size_t end = std::min(after.find('\n', start), after.size());
  const std::string_view line = std::string_view(after).substr(start, end - start);
  const size_t to =
      start + (column < line.size() ? WholeCharacterColumn(line, column) : line.size());
  // The target was counted within m_after, so the length of m_before is added to get an offset
  // into the whole text.
  MoveCaretTo(before.size() + to);
}

void CGUIMultiTextBoxView::MoveToLineStart() {
  std::string& before = m_editor.m_before;
  if (!before.empty() && before.back() == '\n') return;
  const size_t feed = before.rfind('\n');
  MoveCaretTo(feed == std::string::npos ? 0 : feed + 1);
}

void CGUIMultiTextBoxView::MoveToLineEnd() {
  const std::string& after = m_editor.m_after;
  if (!after.empty() && after.front() == '\n') return;
  // Without a further line feed the caret goes to the end of the text.
  MoveCaretTo(m_editor.m_before.size() + std::min(after.find('\n'), after.size()));
}

bool CGUIMultiTextBoxView::OnControlKeyRepeat(int32_t key) {
  // Read before the switch, because the moves change both halves. The result tells whether there
  // was text on that side, not whether the caret moved: Up on the first line with text before the
  // caret still returns true.
  const bool hasBefore = !m_editor.m_before.empty(), hasAfter = !m_editor.m_after.empty();
  switch (key) {
    case CTextEditor::kUp:
      if (hasBefore) CaretUp();
      return hasBefore;
    case CTextEditor::kDown:
      if (hasAfter) CaretDown();
      return hasAfter;
    case CTextEditor::kHome:
      // With Control held, Home and End go to the ends of the whole text instead of the line.
      if (hasBefore) m_editor.m_controlHeld ? MoveCaretTo(0) : MoveToLineStart();
      return hasBefore;
    case CTextEditor::kEnd:
      if (hasAfter)
        m_editor.m_controlHeld ? MoveCaretTo(m_editor.EditText().size()) : MoveToLineEnd();
      return hasAfter;
    case CTextEditor::kEnter:
      // Enter is the one key here that edits, so it respects read-only; it returns false in either
      // case.
      if (!m_model.m_readOnly) m_editor.InsertText("\n");
      return false;
    default:
      return false;
  }
}

/* ===== the frame ===== */

void CGUIMultiTextBoxView::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  m_editor.m_blinkMs = Clamp(int64_t(m_editor.m_blinkMs) + elapsedMs);
  // Layout runs before the parts' own updates, so they work with this frame's positions, text and
  // visibility.
  Layout(messageWindowShown);
  for (size_t i = 0; i < GetInternalCount(); ++i) {
    CGUIComponent* part = GetInternal(i);
    part->Update(elapsedMs, skipping, messageWindowShown);
    // The change marks are cleared once the part has been updated, so the next frame starts
    // without them.
    part->GetModel().m_changed = false;
    if (CGUIView* view = part->GetView()) view->ClearChanged();
  }
  GetSet().UpdateHover();
  // Raised once in the life of the view, after the first complete pass over the parts.
  if (!m_firstUpdateSent) {
    m_firstUpdateSent = true;
    GetSubject().NotifyFirstUpdate(nullptr);
  }
}

void CGUIMultiTextBoxView::Layout(bool messageWindowShown) {
  CGUIComponent* owner = GetOwner();
  const bool visible = owner && owner->IsVisible(messageWindowShown);
  // The caret is left out, as its visibility also depends on focus, blinking and position and is
  // settled at the end.
  for (size_t part : {kBackground, kText, kVerticalBar, kHorizontalBar}) {
    CGUIModel& model = GetInternal(part)->GetModel();
    Copy(model, model.m_show, visible);
  }
  CGUIModel& caret = GetInternal(kCaret)->GetModel();
  bool caretShown = false;
  if (visible) {
    // The editor takes up the model's text at the start of the frame and the model gets the edited
    // text back further down, so a text set on the model in between reaches the editor.
    m_editor.ReloadFrom(m_model.m_text);
    const float x = GetScreenX(1), y = GetScreenY(1);
    const int64_t w = m_model.m_width, h = m_model.m_height;
    for (size_t i = 0; i < GetInternalCount(); ++i)
      SyncDrawingState(*GetInternal(i), owner->GetModel().m_onCursorTransparent);
    auto place = [&](size_t part, float px, float py) {
      CGUIModel& model = GetInternal(part)->GetModel();
      Copy(model, model.m_x, px);
      Copy(model, model.m_y, py);
    };
    place(kBackground, x, y);
    place(kText, x + float(kInset), y + float(kInset));
    // The bars sit flush with the right and bottom edges of the box, outside the inset that
    // applies to the text.
    place(kVerticalBar, x + float(w - BarWidth(kVerticalBar)), y);
    place(kHorizontalBar, x, y + float(h - BarHeight(kHorizontalBar)));
    if (IsFocused()) {
      float cx = 0, cy = 0;
      GetCaretPosition(cx, cy);
      // The caret part has to be placed before IsCaretShown and ScrollToCaret, which both read its
      // position.
      place(kCaret, cx, cy);
      caretShown = IsCaretShown();
      // The composition stays inside the box, left of and above the scroll bars.
      const CGUIModel& vertical = GetInternal(kVerticalBar)->GetModel();
      const CGUIModel& horizontal = GetInternal(kHorizontalBar)->GetModel();
      CGUIPartsView* caretView = GetInternalView(kCaret);
      const float caretHeight = caretView ? float(caretView->GetHeight(1)) : 0.0f;
      // The maximum is taken last, so in a box too small for its bars the left and top edges win.
      const float imeX = std::max(x, std::min(cx, vertical.m_x));
      const float imeY = std::max(y, std::min(cy, horizontal.m_y - caretHeight));
      m_editor.Ime().SetCompositionPos(int32_t(imeX), int32_t(imeY));
      m_editor.SetImeFont(m_model.m_font);
      // Typed text comes in after the caret was placed; the caret part follows it in the next
      // Layout.
      m_editor.ConsumeTypedText();
      if (m_editor.m_scrollRequest) {
        m_editor.m_scrollRequest = false;
        ScrollToCaret();
      }
    }
    CTextSprite* sprite = GetInternalText(kText);
    if (sprite) sprite->SetText(m_editor.EditText());
    const TextColor& selection = m_model.m_selectionColor;
    m_editor.UpdateSelectionHighlight(sprite, selection[0], selection[1], selection[2]);
    // Read after a possible ScrollToCaret, so the visible part of the text follows in the same
    // frame.
    const int32_t vertical = GetVerticalPosition(), horizontal = GetHorizontalPosition();
    if (sprite)
      sprite->SetSurfaceArea(horizontal, vertical, Clamp(w - 2 * kInset - BarWidth(kVerticalBar)),
                             Clamp(h - 2 * kInset - BarHeight(kHorizontalBar)));
    m_model.SetText(m_editor.EditText());
    m_model.m_scroll = {vertical, horizontal};
  }
  Copy(caret, caret.m_show, caretShown);
  // Raised after the model received the new text, so a listener that reads the model finds it
  // there. This stands outside the visible branch, so a change still pending is also reported
  // while the box is hidden.
  if (m_editor.TakeTextChange()) GetSubject().NotifyTextChanged(this);
  m_editor.EndFrame();
}

/* ===== focus, wheel and keys ===== */

void CGUIMultiTextBoxView::OnFocusIn() {
  m_editor.FocusIn();
  m_editor.Ime().OpenIme();
}

// The bars are views with parts of their own, so they go on numbering with the same counter after
// the box's own parts. A hidden or fully transparent bar uses up no numbers.
void CGUIMultiTextBoxView::AssignZ(int32_t& counter) {
  CGUIControlView::AssignZ(counter);
  for (size_t bar : {kVerticalBar, kHorizontalBar}) {
    CGUIComponent* part = GetInternal(bar);
    const CGUIModel& model = part->GetModel();
    if (model.m_show && model.m_alpha != 0 && part->GetView()) part->GetView()->AssignZ(counter);
  }
}

void CGUIMultiTextBoxView::OnWheel(IEventSender* /*sender*/, int32_t up, int32_t down) {
  if (CGUIScrollbarView* bar = GetScrollbar(kVerticalBar)) {
    CGUIScrollbarModel& scroll = bar->GetModel();
    // In doubles: a huge cell times a huge count passes any integer.
    const double step = double(kWheelLines) * GetCellHeight() * (double(down) - double(up));
    scroll.SetScrollPosition(int32_t(
        std::clamp(double(scroll.m_position) + step, double(INT32_MIN), double(INT32_MAX))));
  }
  // The wheel is passed on even when there is no bar or it is already at its end.
  GetSubject().NotifyWheel(up, down, this);
}

// Only the left button is filtered, so that clicking or dragging a bar does not move the caret or
// select text. Other keys sent by a bar still reach the editor.
bool CGUIMultiTextBoxView::FromScrollbar(IEventSender* sender, int32_t key) const {
  if (key != CTextEditor::kMouseLeft || !sender) return false;
  return sender == static_cast<IEventSender*>(GetInternal(kVerticalBar)) ||
         sender == static_cast<IEventSender*>(GetInternal(kHorizontalBar));
}

void CGUIMultiTextBoxView::OnKeyDown(IEventSender* sender, int32_t key) {
  // Listeners hear of the key before the editor acts on it, and also when it came from a scroll
  // bar.
  GetSubject().NotifyKeyDown(key, this);
  if (!FromScrollbar(sender, key)) m_editor.KeyDown(key);
}

void CGUIMultiTextBoxView::OnKeyHeld(IEventSender* sender, int32_t key) {
  GetSubject().NotifyKeyHeld(key, this);
  if (!FromScrollbar(sender, key)) m_editor.KeyHeld(key);
}

// Every key the IME leaves alone brings the caret into view, also one that changed nothing.
void CGUIMultiTextBoxView::OnKeyRepeat(IEventSender* sender, int32_t key) {
  GetSubject().NotifyKeyRepeat(key, this);
  if (FromScrollbar(sender, key) || !m_editor.KeyRepeat(key)) return;
  // A left press only restarts the blink, so the caret shows at once at its new place; scrolling
  // is left to the other keys.
  if (key == CTextEditor::kMouseLeft)
    m_editor.m_blinkMs = 0;
  else
    ScrollToCaret();
}

void CGUIMultiTextBoxView::OnKeyUp(IEventSender* sender, int32_t key) {
  GetSubject().NotifyKeyUp(key, this);
  if (!FromScrollbar(sender, key)) m_editor.KeyUp(key);
}

/* ===== persistence ===== */

void CGUIMultiTextBoxView::AfterLoad() {
  // Without this the next visible Layout would overwrite the loaded positions with those the bars
  // still hold.
  if (CGUIScrollbarView* bar = GetScrollbar(kVerticalBar))
    bar->GetModel().SetScrollPosition(m_model.m_scroll[0]);
  if (CGUIScrollbarView* bar = GetScrollbar(kHorizontalBar))
    bar->GetModel().SetScrollPosition(m_model.m_scroll[1]);
}

bool CGUIMultiTextBoxView::WriteModelBinary(fileimage::CFileImageMaker& out) {
  m_model.WriteBinary(out);
  return true;
}

bool CGUIMultiTextBoxView::LoadModelBinary(int32_t, fileimage::CFileImageAnalyser& in, bool) {
  // A failed read is handed on to the caller as false.
  return m_model.LoadBinary(in);
}

bool CGUIMultiTextBoxView::WriteModelText(const std::string& prefix, std::string& text,
                                          const CGUIModel::NameOfNumber&) {
  m_model.WriteText(prefix, text);
  return true;
}

bool CGUIMultiTextBoxView::LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                                       const CGUIModel::NumberOfName&) {
  // Always succeeds, because missing keys load as zero or empty values.
  m_model.LoadEX(reader, prefix);
  return true;
}

}  // namespace partsengine
