// The text editing core: characters, editing operations, clipboard, IME hand-off and keys.
#include "parts/gui/text_edit.h"

#include <algorithm>

#include "parts/sprites/text_sprite.h"
#include "platform/codepage.h"
#include "platform/text_util.h"

namespace partsengine {

/* ===== characters ===== */

int32_t CharCount(std::string_view text) {
  int32_t count = 0;
  // Counts characters, not bytes: a two-byte character followed by "a" is 3 bytes and counts as 2.
  // Carets, anchors and the maximum length use this unit.
  for (size_t at = 0; at < text.size(); at += CharLength(text, at)) ++count;
  return count;
}

size_t CharOffset(std::string_view text, int32_t index) {
  // An index of 0 or below gives offset 0, because the loop does not run.
  size_t at = 0;
  for (int32_t i = 0; i < index && at < text.size(); ++i) at += CharLength(text, at);
  return at;
}

void TruncateToCharCount(std::string& text, int32_t count) {
  if (count <= 0) {
    text.clear();
    return;
  }
  // Each character takes at least one byte, so a text with no more bytes than count cannot be too
  // long and needs no walk.
  if (size_t(count) >= text.size()) return;
  text.resize(CharOffset(text, count));
}

std::string PopFirstChar(std::string& text) {
  const size_t length = CharLength(text, 0);
  std::string first = text.substr(0, length);
  text.erase(0, length);
  return first;
}

// A lone lead byte at the end is a character of its own, so Left and Backspace never stick.
std::string PopLastChar(std::string& text) {
  // Walks from the front because a trailing byte can have the same value as a lead byte or an
  // ASCII letter, so character borders cannot be found backwards.
  size_t last = 0;
  for (size_t at = 0; at < text.size(); at += CharLength(text, at)) last = at;
  std::string character = text.substr(last);
  text.resize(last);
  return character;
}

std::string CleanPastedText(std::string_view text, TextBoxKind kind) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    // Compared as unsigned: where char is signed, bytes from 0x80 would be negative and fail the
    // test against 0x20.
    const auto byte = static_cast<unsigned char>(c);
    // "a\tb\r\n" becomes "a b " in the one-line box and "a b\n" in the multi-line one. Filtering
    // single bytes splits no GB18030 character, since its later bytes are never below 0x30 nor
    // 0x7F.
    if (byte == '\t' || (byte == '\n' && kind == TextBoxKind::kSingleLine))
      clean.push_back(' ');
    else if (byte == '\n' || (byte >= 0x20 && byte != 0x7F))
      clean.push_back(c);
  }
  return clean;
}

std::string ToClipboardLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "a\nb" becomes "a\r\nb", while a text that already has "\r\n" passes unchanged.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

std::string ImeFaceOf(int32_t fontType) {
  switch (fontType) {
    case 1:
      return platform::Sys("宋体");
    case 256:
      return platform::Sys("外部フォント");
    default:
      return platform::Sys("黑体");
  }
}

/* ===== state ===== */

const std::string& CTextEditor::EditText() {
  // Each call refills the same buffer, so a reference from an earlier call shows the newer text.
  m_editText.assign(m_before);
  m_editText.append(m_after);
  return m_editText;
}

void CTextEditor::ReloadFrom(const std::string& modelText) {
  // Leaving early on equal text keeps the caret where the user put it.
  if (modelText == EditText()) return;
  m_before.clear();
  m_after = modelText;
}

bool CTextEditor::TakeTextChange() {
  if (EditText() == m_lastReported) return false;
  // m_editText is current here because the comparison above has just rebuilt it.
  m_lastReported = m_editText;
  return true;
}

void CTextEditor::SelectAll() {
  m_anchor = 0;
  // Makes the next highlight update run even if the caret was already at the end.
  m_highlightMark = -1;
  m_before.append(m_after);
  m_after.clear();
  m_view.SetModelText(EditText());
}

/* ===== operations ===== */

void CTextEditor::DeleteRange(int32_t a, int32_t b) {
  const std::string& text = EditText();
  const int32_t count = CharCount(text);
  // Equal indexes or one outside 0..count delete nothing. For "abcd" with 3 and 1, the bytes of
  // "bc" go, leaving "a" before the caret and "d" after it.
  if (a != b && a >= 0 && b >= 0 && a <= count && b <= count) {
    const size_t lo = CharOffset(text, std::min(a, b)), hi = CharOffset(text, std::max(a, b));
    // Copied out before the halves change, because the view needs the removed text to measure it.
    const std::string deleted = text.substr(lo, hi - lo);
    m_before.assign(text, 0, lo);
    m_after.assign(text, hi);
    m_view.OnDeleted(deleted);
  }
  m_view.SetModelText(EditText());
  ClearSelection();
}

std::string CTextEditor::GetSelectedText(int32_t a, int32_t b) {
  const std::string& text = EditText();
  const int32_t count = CharCount(text);
  if (a == b || a < 0 || b < 0 || a > count || b > count) return {};
  const size_t lo = CharOffset(text, std::min(a, b)), hi = CharOffset(text, std::max(a, b));
  return text.substr(lo, hi - lo);
}

void CTextEditor::InsertText(std::string text) {
  if (m_anchor != -1) {
    const int32_t caret = CaretIndex();
    // The selection goes first, so the room it frees counts towards the maximum below. DeleteRange
    // also resets the anchor and leaves the caret where the range began.
    DeleteRange(std::min(m_anchor, caret), std::max(m_anchor, caret));
  }
  const int64_t kept = int64_t(CharCount(m_before)) + CharCount(m_after);
  const int64_t maximum = m_view.GetMaxChars();
  // With a maximum of 10 and 8 characters kept, a text of 5 is cut to 2. If the kept text is
  // already at or over the maximum, the clamp gives 0 and nothing is inserted.
  if (kept + CharCount(text) > maximum)
    TruncateToCharCount(text, int32_t(std::clamp<int64_t>(maximum - kept, 0, INT32_MAX)));
  m_before.append(text);
  if (m_kind == TextBoxKind::kMultiLine) m_scrollRequest = true;
  m_view.SetModelText(EditText());
}

void CTextEditor::CopySelection() {
  if (m_anchor == -1) return;
  const int32_t caret = CaretIndex();
  std::string text = GetSelectedText(std::min(m_anchor, caret), std::max(m_anchor, caret));
  if (m_kind == TextBoxKind::kMultiLine) text = ToClipboardLineBreaks(text);
  m_clipboard.SetText(text);
}

void CTextEditor::CutSelection() {
  if (m_anchor == -1) return;
  // Has to precede the deletion, which ends the selection that the copy reads.
  CopySelection();
  const int32_t caret = CaretIndex();
  DeleteRange(std::min(m_anchor, caret), std::max(m_anchor, caret));
}

// Goes through InsertText, so a paste replaces the selection and respects the maximum like typed
// text.
void CTextEditor::PasteText() { InsertText(CleanPastedText(m_clipboard.GetText(), m_kind)); }

bool CTextEditor::IsImeBusy(int32_t key) {
  // A multi-line box that is not being edited ignores the IME state altogether.
  if (m_kind == TextBoxKind::kMultiLine && !m_view.IsEditActive()) return false;
  if (m_ime.GetCandidates() || m_ime.IsComposing()) return true;
  // The composition may be over by the time its confirming Enter arrives. If 3 had ended at the
  // last EndFrame and 4 have now, this Enter belongs to the IME.
  return key == kEnter && m_ime.GetEndedCompositions() != m_seenCompositions;
}

void CTextEditor::ConsumeTypedText() {
  if (!m_view.IsReadOnly()) {
    std::string typed = m_ime.GetText();
    if (!typed.empty()) InsertText(std::move(typed));
  }
  // Also done for a read-only box, so its ignored input does not collect and appear once editing
  // is allowed.
  m_ime.ClearResult();
}

void CTextEditor::SetImeFont(const CCharSpriteProperty& font) {
  m_ime.SetFont(font.GetCellSize(), ImeFaceOf(font.m_type));
}

// Clearing writes only when a range is shown, so an idle box marks nothing changed.
void CTextEditor::UpdateSelectionHighlight(CTextSprite* sprite, int32_t r, int32_t g, int32_t b) {
  if (!sprite) return;
  if (m_anchor == -1 || !m_view.IsEditActive()) {
    if (!sprite->GetHighlights().empty()) sprite->ClearHighlights();
    return;
  }
  const int32_t caret = CaretIndex();
  // The range is set again only after the caret index has changed; code that needs a refresh sets
  // the mark to -1.
  if (caret == m_highlightMark) return;
  const int32_t lo = std::min(m_anchor, caret), hi = std::max(m_anchor, caret);
  if (lo == hi) {
    if (!sprite->GetHighlights().empty()) sprite->ClearHighlights();
  } else {
    // Takes a start and a length: anchor 5 with caret 2 gives 2 and 3, the same as anchor 2 with
    // caret 5.
    sprite->SetHighlight(lo, hi - lo, r, g, b);
  }
  m_highlightMark = caret;
}

/* ===== focus and keys ===== */

void CTextEditor::FocusIn() {
  // Starts the blink cycle in its visible half.
  m_blinkMs = 0;
  m_ime.Begin();
}

void CTextEditor::FocusOut() {
  m_ime.CloseIme();
  m_ime.End();
  // Drops leftover input so it is not inserted when the box gets the focus again.
  m_ime.ClearResult();
  ClearSelection();
  // Reset here because the release of a key held during the focus change may go to another
  // control, which would leave the flag set.
  m_shiftHeld = m_controlHeld = false;
}

void CTextEditor::KeyDown(int32_t key) {
  if (IsImeBusy(key)) return;
  // With Shift held the old anchor stays, and KeyHeld moves the caret, so a Shift click extends
  // the selection.
  if (key == kMouseLeft && !m_shiftHeld) {
    m_view.PlaceCaretAtCursor();
    m_anchor = CaretIndex();
  }
}

void CTextEditor::KeyHeld(int32_t key) {
  if (IsImeBusy(key)) return;
  const bool multi = m_kind == TextBoxKind::kMultiLine;
  switch (key) {
    case kShift:
      // Set only when there is no selection, so holding Shift on does not move the anchor along
      // with the caret.
      if (m_anchor == -1) m_anchor = CaretIndex();
      m_shiftHeld = true;
      break;
    case kControl:
      m_controlHeld = true;
      break;
    case kMouseLeft:
      // The anchor stays, so a drag extends the selection from the press.
      m_view.PlaceCaretAtCursor();
      if (multi)
        m_scrollRequest = true;
      else
        m_blinkMs = 0;
      break;
    case kUp:
    case kDown:
      // Up and Down do nothing in the one-line box, not even restart the blink.
      if (!multi) break;
      [[fallthrough]];
    case kLeft:
    case kRight:
    case kBackspace:
    case kDelete:
    case kEnter:
    case kHome:
    case kEnd:
      m_blinkMs = 0;
      if (multi) m_scrollRequest = true;
      break;
    default:
      break;
  }
}

void CTextEditor::DeleteBeside(bool before) {
  if (m_view.IsReadOnly()) return;
  const int32_t caret = CaretIndex();
  if (m_anchor != -1) {
    DeleteRange(m_anchor, caret);
  } else if (before) {
    // The character is taken off and put back just to learn whether one exists: its count is 1, or
    // 0 at the start of the text. In "abc" with the caret at 2, DeleteRange(2, 1) removes "b"; at
    // 0 it gets equal indexes and removes nothing.
    std::string character = PopLastChar(m_before);
    m_before.append(character);
    DeleteRange(caret, caret - CharCount(character));
  } else {
    std::string character = PopFirstChar(m_after);
    m_after.insert(0, character);
    DeleteRange(caret, caret + CharCount(character));
  }
  ClearSelection();
}

bool CTextEditor::KeyRepeat(int32_t key) {
  if (IsImeBusy(key)) return false;
  switch (key) {
    case kLeft:
      // At the start of the text there is no movement, so an existing selection survives the key.
      if (m_before.empty()) break;
      m_after.insert(0, PopLastChar(m_before));
      AfterMove();
      break;
    case kRight:
      if (m_after.empty()) break;
      m_before.append(PopFirstChar(m_after));
      AfterMove();
      break;
    case kHome:
    case kEnd:
    case kUp:
    case kDown:
    case kEnter:
      // The view decides whether the key moved the caret; false leaves the selection as it is.
      if (m_view.OnControlKeyRepeat(key)) AfterMove();
      break;
    case kBackspace:
      DeleteBeside(true);
      break;
    case kDelete:
      DeleteBeside(false);
      break;
    case kC:
      // Copying is open to read-only boxes, unlike cutting and pasting below.
      if (m_controlHeld) CopySelection();
      break;
    case kX:
      if (m_controlHeld && !m_view.IsReadOnly()) CutSelection();
      break;
    case kV:
      if (m_controlHeld && !m_view.IsReadOnly()) PasteText();
      break;
    case kA:
      if (m_controlHeld) SelectAll();
      break;
    default:
      break;
  }
  return true;
}

void CTextEditor::KeyUp(int32_t key) {
  if (IsImeBusy(key)) {
    // A Shift release is recorded even while the IME is busy; otherwise later caret moves would go
    // on extending the selection.
    if (key == kShift) m_shiftHeld = false;
    return;
  }
  switch (key) {
    case kMouseLeft:
    case kShift:
      // A click without a drag, or Shift let go with the caret back at the anchor.
      if (m_anchor == CaretIndex()) ClearSelection();
      if (key == kShift) m_shiftHeld = false;
      break;
    case kControl:
      m_controlHeld = false;
      break;
    default:
      break;
  }
}

}  // namespace partsengine
