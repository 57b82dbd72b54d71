// CGUITextBoxView: the one-line text box (parts type 4), editable text in a framed box with a
// caret, a selection, horizontal scrolling that keeps the caret in view, clipboard and IME
// input, and a text-decided event on Enter or when the box loses the focus.
#pragma once

#include <cstdint>
#include <string>

#include "parts/gui/control_frame.h"
#include "parts/gui/text_box_model.h"
#include "parts/gui/text_edit.h"

class IEXReader;

namespace partsengine {

class CGUITextBoxView : public CGUIControlView, private ITextEditView {
 public:
  // Internal parts, in creation (and drawing) order.
  enum Internal : size_t { kBackground = 0, kText = 1, kCaret = 2 };

  CGUITextBoxView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CGUITextBoxModel& GetModel() { return m_model; }
  CTextEditor& GetEditor() { return m_editor; }
  // The horizontal shift of text and caret in pixels, never above 0 after a layout.
  int32_t GetScrollOffset() const { return m_scrollOffset; }
  bool IsDecidedPending() const { return m_decidedPending; }

  /* ===== operations the script reaches ===== */
  // Copied into the model font (and the look rebuilt) only when it differs.
  void SetCharProperty(const CCharSpriteProperty& font) { m_model.SetCharProperty(font); }
  // The whole text selected with the caret at the end.
  void ResetEditText();
  // The IME opened (on) or closed at once, with or without the focus; then stored.
  void SetInputState(bool on);

  /* ===== geometry ===== */
  // The model font at the cell size the text area's height gives.
  CCharSpriteProperty GetFontProperty();
  // Pixel width of the text in the font, character by character; 0 for "".
  static int32_t MeasureLine(const std::string& text, const CCharSpriteProperty& font);
  int32_t TextWidth(const std::string& text) { return MeasureLine(text, GetFontProperty()); }
  // The caret placed in the edit text at x pixels from the text area's left edge: a character
  // goes before it once x is more than a quarter cell past the character's left edge.
  void PlaceCaretAtX(double x);
  // The scroll offset moved so the caret at cx pixels into the text stays in the text area.
  void ScrollToCaret(int32_t cx);
  // The frame's placement, caret, IME, typed text, highlight and text events.
  void Layout(bool messageWindowShown);

  /* ===== the view operations ===== */
  // Blink time, hover, Layout, the internal parts' updates, then the first update once.
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) override;
  // Every model change rebuilds at once, whatever the update lock.
  void OnUpdate() override { Rebuild(); }
  void OnFocusIn() override;
  // Text decided at once, then the IME closed and the selection ended.
  void OnFocusOut() override;
  // Each passes the key on to the owner first, then edits.
  void OnKeyDown(IEventSender* sender, int32_t key) override;
  void OnKeyHeld(IEventSender* sender, int32_t key) override;
  void OnKeyRepeat(IEventSender* sender, int32_t key) override;
  void OnKeyUp(IEventSender* sender, int32_t key) override;

 protected:
  ~CGUITextBoxView() override = default;
  CGUIControlModel& GetControlModel() override { return m_model; }
  void Rebuild() override;
  bool WriteModelBinary(fileimage::CFileImageMaker& out) override;
  bool LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) override;
  bool WriteModelText(const std::string& prefix, std::string& text,
                      const CGUIModel::NameOfNumber&) override;
  bool LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                   const CGUIModel::NumberOfName&) override;

 private:
  /* ===== ITextEditView ===== */
  const std::string& GetModelText() override { return m_model.m_text; }
  void SetModelText(const std::string& text) override { m_model.SetText(text); }
  int32_t GetMaxChars() override { return m_model.m_maxChars; }
  bool IsReadOnly() override { return m_model.m_readOnly; }
  bool IsEditActive() override { return IsFocused(); }
  void PlaceCaretAtCursor() override;
  // Deleting before the caret shifts the text right by what went.
  void OnDeleted(const std::string& deleted) override;
  // Home and End.
  bool OnControlKeyRepeat(int32_t key) override;

  void CheckTextChanged();

  CTextEditor m_editor{*this, TextBoxKind::kSingleLine};
  int32_t m_scrollOffset = 0;
  CGUITextBoxModel m_model;
  bool m_enterDown = false;
  bool m_decidedPending = false;
  bool m_firstUpdateSent = false;
};

}  // namespace partsengine
