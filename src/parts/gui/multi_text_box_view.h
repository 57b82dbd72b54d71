// CGUIMultiTextBoxView: the multi-line text box (parts type 7), editable lines separated by line
// feeds with a caret, a selection, a vertical and a horizontal scroll bar, wheel scrolling,
// clipboard and IME input. Enter makes a new line; nothing is ever decided.
#pragma once

#include <cstdint>
#include <string>

#include "parts/gui/control_frame.h"
#include "parts/gui/multi_text_box_model.h"
#include "parts/gui/text_edit.h"

class IEXReader;

namespace partsengine {

class CGUIScrollbarView;

class CGUIMultiTextBoxView : public CGUIControlView, private ITextEditView {
 public:
  // Internal parts, in creation (and drawing) order.
  enum Internal : size_t {
    kBackground = 0,
    kText = 1,
    kCaret = 2,
    kVerticalBar = 3,
    kHorizontalBar = 4
  };
  // The thickness of a scroll bar whose background CG has no size, and the text area's inset.
  static constexpr int32_t kDefaultBarThickness = 16;
  static constexpr int32_t kInset = 3;
  // Lines a wheel notch scrolls.
  static constexpr int32_t kWheelLines = 3;

  CGUIMultiTextBoxView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CGUIMultiTextBoxModel& GetModel() { return m_model; }
  CTextEditor& GetEditor() { return m_editor; }
  CGUIScrollbarView* GetScrollbar(Internal bar) const;
  // The scroll bars' positions; 0 without the bar.
  int32_t GetVerticalPosition() const;
  int32_t GetHorizontalPosition() const;

  /* ===== operations the script reaches ===== */
  void SetCharProperty(const CCharSpriteProperty& font) { m_model.SetCharProperty(font); }

  /* ===== geometry ===== */
  // The font's cell: the line pitch, the caret height and the wheel step.
  int32_t GetCellHeight() const { return m_model.m_font.GetCellSize(); }
  // Width of the widest line and the lines' height (cell times lines); 0 x 0 for "".
  static void MeasureLines(const CCharSpriteProperty& font, const std::string& text, int32_t& width,
                           int32_t& height);
  // Where the text ends, from the text's origin: x in its last line, y its line's top.
  void CaretOffset(const std::string& text, int32_t& x, int32_t& y);
  // The caret's place on the screen.
  void GetCaretPosition(float& x, float& y);
  // Whether the caret touches the text area (and is active and in its shown half-second).
  bool IsCaretShown();
  // The caret placed at (x, y) pixels from the text area's corner.
  void PlaceCaretAtPoint(double x, double y);
  // The scroll bars moved so the caret part, as last placed, lies in the text area.
  void ScrollToCaret();
  // Caret movement by lines, measured in bytes; a column inside a character goes past it.
  void CaretUp();
  void CaretDown();
  void MoveToLineStart();
  void MoveToLineEnd();
  void Layout(bool messageWindowShown);

  /* ===== the view operations ===== */
  int32_t GetWidth(int32_t) override { return m_model.m_width; }
  int32_t GetHeight(int32_t) override { return m_model.m_height; }
  // Blink time, Layout, the internal parts' updates, hover, then the first update once.
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) override;
  void OnUpdate() override { Rebuild(); }
  void OnFocusIn() override;
  void OnFocusOut() override { m_editor.FocusOut(); }
  // The scroll bars draw a second time, above the text and the caret.
  void AssignZ(int32_t& counter) override;
  // The scroll bars take numbers past the set's: AssignZ is always asked.
  FrameEndNote GetFrameEndNote() override { return {false, false, 0, 0}; }

  /* ===== input: each event is passed on first; a scroll bar's mouse button edits nothing ===== */
  void OnWheel(IEventSender* sender, int32_t up, int32_t down) override;
  void OnKeyDown(IEventSender* sender, int32_t key) override;
  void OnKeyHeld(IEventSender* sender, int32_t key) override;
  void OnKeyRepeat(IEventSender* sender, int32_t key) override;
  void OnKeyUp(IEventSender* sender, int32_t key) override;

 protected:
  ~CGUIMultiTextBoxView() override = default;
  CGUIControlModel& GetControlModel() override { return m_model; }
  void Rebuild() override;
  bool WriteModelBinary(fileimage::CFileImageMaker& out) override;
  bool LoadModelBinary(int32_t, fileimage::CFileImageAnalyser& in, bool) override;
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
  // Up, Down, Home, End and Enter.
  bool OnControlKeyRepeat(int32_t key) override;

  bool FromScrollbar(IEventSender* sender, int32_t key) const;
  void BuildScrollbars(int32_t textWidth, int32_t textHeight);
  // After a successful load the scroll bars take the model's positions.
  void AfterLoad() override;
  // The caret's byte offset moved to `offset` in the edit text.
  void MoveCaretTo(size_t offset);
  // The view's width and height of a scroll bar part; 0 without one.
  int32_t BarWidth(Internal bar) const;
  int32_t BarHeight(Internal bar) const;

  CTextEditor m_editor{*this, TextBoxKind::kMultiLine};
  CGUIMultiTextBoxModel m_model;
  bool m_firstUpdateSent = false;
};

}  // namespace partsengine
