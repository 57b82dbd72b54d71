// The editing core both text controls share: the text held split at the caret, a selection from
// an anchor to the caret, the editing keys and mouse, clipboard, typed and IME text, the
// selection highlight, the caret blink and the changed-text test. Where the one-line and the
// multi-line box differ, the core takes the kind; geometry (caret from a point, scrolling) is the
// view's, reached through ITextEditView.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parts/core/char_sprite_property.h"
#include "parts/core/clipboard_wrapper.h"
#include "parts/core/parts_input.h"

namespace platform {
class Clipboard;
}

namespace partsengine {

class CTextSprite;

/* ===== characters =====
 * A character is what CharLength takes: a GB18030 four-byte character, a lead byte with the byte
 * after it, or one byte (a lead byte at the very end too), so no walk ever splits one. */
int32_t CharCount(std::string_view text);
// Keeps the first count characters; 0 or less empties the text.
void TruncateToCharCount(std::string& text, int32_t count);
// The byte offset of the character index, the text's length past its end.
size_t CharOffset(std::string_view text, int32_t index);
// Take the first (last) character off the text and answer it; "" for an empty text.
std::string PopFirstChar(std::string& text);
std::string PopLastChar(std::string& text);

enum class TextBoxKind { kSingleLine, kMultiLine };

/* Pasted text without control characters: a tab becomes a space; a line feed a space in the
 * one-line box and stays in the multi-line one; carriage returns and the other bytes below 0x20
 * and 0x7F are dropped. Bytes from 0x80 stay. */
std::string CleanPastedText(std::string_view text, TextBoxKind kind);
// Every line feed that does not follow a carriage return gets one before it.
std::string ToClipboardLineBreaks(std::string_view text);
// The composition face for a font type, in the system code page.
std::string ImeFaceOf(int32_t fontType);

// What the core asks of the view it edits for.
class ITextEditView {
 public:
  virtual const std::string& GetModelText() = 0;
  // The model's text setter (which cuts to the maximum and notifies on a change).
  virtual void SetModelText(const std::string& text) = 0;
  virtual int32_t GetMaxChars() = 0;
  virtual bool IsReadOnly() = 0;
  virtual bool IsEditActive() = 0;
  // Both halves of the edit text set from the input cursor's place.
  virtual void PlaceCaretAtCursor() = 0;
  // The deleted characters, before the model gets the new text (the one-line box scrolls back).
  virtual void OnDeleted(const std::string& /*deleted*/) {}
  // Home, End, Up, Down and Enter on key repeat: true when the key was a caret movement whose
  // condition held (the selection then follows Shift).
  virtual bool OnControlKeyRepeat(int32_t key) = 0;

 protected:
  ~ITextEditView() = default;
};

class CTextEditor {
 public:
  // Virtual-key codes the core reads.
  enum Key : int32_t {
    kMouseLeft = 1,
    kBackspace = 8,
    kEnter = 13,
    kShift = 16,
    kControl = 17,
    kEnd = 35,
    kHome = 36,
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
    kDelete = 46,
    kA = 65,
    kC = 67,
    kV = 86,
    kX = 88
  };

  CTextEditor(ITextEditView& view, TextBoxKind kind) : m_view(view), m_kind(kind) {}

  /* ===== state ===== */
  int32_t CaretIndex() const { return CharCount(m_before); }
  // The text before the caret followed by the text after it (kept in one reused buffer).
  const std::string& EditText();
  void ClearSelection() { m_anchor = m_highlightMark = -1; }
  // A script or loader set the model: the edit text follows with the caret at the start.
  void ReloadFrom(const std::string& modelText);
  // True (once) when the edit text differs from the one last reported.
  bool TakeTextChange();
  // The caret at the end with the whole text selected; the model gets the edit text.
  void SelectAll();

  /* ===== operations ===== */
  // Deletes characters lo..hi-1 (indexes in either order); nothing outside the text. The model
  // gets the edit text and the selection ends in every case.
  void DeleteRange(int32_t a, int32_t b);
  std::string GetSelectedText(int32_t a, int32_t b);
  // Replaces the selection by the text at the caret, cut to what the maximum leaves.
  void InsertText(std::string text);
  void CopySelection();
  void CutSelection();
  void PasteText();
  // Candidates or a composition under way; for Enter also a composition that ended since the
  // previous frame, so the Enter that confirms it edits and decides nothing.
  bool IsImeBusy(int32_t key);
  // The text typed since the last clear goes in unless read-only; the collected text is cleared.
  void ConsumeTypedText();
  void SetImeFont(const CCharSpriteProperty& font);
  // The selection as the text sprite's one highlight range; cleared without a selection.
  void UpdateSelectionHighlight(CTextSprite* sprite, int32_t r, int32_t g, int32_t b);
  // The end of a frame: the count of ended compositions seen so far.
  void EndFrame() { m_seenCompositions = m_ime.GetEndedCompositions(); }

  /* ===== focus and keys (after the view has passed the event on) ===== */
  void FocusIn();
  void FocusOut();
  void KeyDown(int32_t key);
  void KeyHeld(int32_t key);
  // False when the IME was busy and the key was ignored.
  bool KeyRepeat(int32_t key);
  void KeyUp(int32_t key);

  CInputStringWrapper& Ime() { return m_ime; }
  // The host clipboard used (tests); null takes the run's one.
  void SetClipboardHost(platform::Clipboard* host) { m_clipboard = CClipboardWrapper(host); }

  bool m_shiftHeld = false;
  bool m_controlHeld = false;
  int32_t m_anchor = -1;
  int32_t m_highlightMark = -1;
  int32_t m_blinkMs = 0;
  // Multi-line only: the next active layout brings the caret into view.
  bool m_scrollRequest = false;
  std::string m_before;
  std::string m_after;
  std::string m_lastReported;

 private:
  // A caret movement whose condition held: without Shift the selection ends.
  void AfterMove() {
    if (!m_shiftHeld) ClearSelection();
  }
  void DeleteBeside(bool before);

  ITextEditView& m_view;
  TextBoxKind m_kind;
  CInputStringWrapper m_ime;
  CClipboardWrapper m_clipboard;
  std::string m_editText;
  uint32_t m_seenCompositions = 0;
};

}  // namespace partsengine
