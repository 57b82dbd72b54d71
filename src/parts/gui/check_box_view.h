// CGUICheckBoxModel and CGUICheckBoxView: the check box (parts type 1). Two internal parts, the
// box and the label beside it; in button mode the label is drawn inside the box and checked
// shows as pressed. Each change of the check state goes first to a second subject (the radio
// boxes that list the check box), then to the owner.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "parts/core/char_sprite_property.h"
#include "parts/core/control_view.h"
#include "parts/core/event_subject.h"
#include "parts/gui/control_frame.h"
#include "parts/gui/label_control_model.h"

class IEXReader;

namespace partsengine {

class CGUICheckBoxModel : public CGUILabelControlModel<6> {
 public:
  // Indices of the state names: unchecked normal, on-cursor, key-down, then the checked ones.
  static constexpr size_t kStateNames = 6;
  static constexpr size_t kChecked = 3;

  // 16 x 16, text position 4; the state names end in "／通常", "／オン", "／ダウン", then the
  // same after "／チェック".
  CGUICheckBoxModel();

  void SetChecked(bool checked) { Store(m_checked, checked); }
  void SetButtonMode(bool on) { Store(m_buttonMode, on); }

  /* ===== persistence: the shared fields with the check state ("チェック状態"), and the button
   * mode ("ボタンモード") between the text position and the spacings ===== */
  // The FLAT name is always written and read from version 2 on.
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  void LoadEX(IEXReader* reader, const std::string& prefix);

  bool m_checked = false;
  bool m_buttonMode = false;
};

class CGUICheckBoxView : public CGUIControlView, public ICheckBoxControl {
 public:
  CGUICheckBoxView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CGUICheckBoxModel& GetModel() { return m_model; }
  void SetCharProperty(const CCharSpriteProperty& style) { m_model.SetCharProperty(style); }
  bool IsChecked() override { return m_model.m_checked; }
  // The control's frame touches its internal parts alone.
  bool UpdatesItselfOnly() override { return true; }
  /* Nothing for the state it has. Else the look is rebuilt, the check-changed subject told,
   * and the owner told only when the state still differs from the old one afterwards (a radio
   * box may have set it back meanwhile). */
  void SetChecked(bool checked);
  void AddCheckObserver(IEventObserver* observer) { m_checkSubject.AddObserver(observer); }
  void RemoveCheckObserver(IEventObserver* observer) { m_checkSubject.RemoveObserver(observer); }

  // Box width plus label width while a label is shown, else the box's.
  int32_t GetWidth(int32_t state) override;
  // The taller of box and label while a label is shown, else the box's.
  int32_t GetHeight(int32_t state) override;

  /* ===== input: box and label always show one state ===== */
  void OnCursorEnter(IEventSender* sender, int32_t x, int32_t y) override;
  // Dropped while the left button is held.
  void OnCursorOver(IEventSender* sender, int32_t x, int32_t y, int32_t hoverMs) override;
  void OnCursorLeave(IEventSender* sender, int32_t x, int32_t y) override;
  void OnKeyHeld(IEventSender* sender, int32_t key) override;
  // Passed on first; the left button released over box or label toggles the check.
  void OnKeyUp(IEventSender* sender, int32_t key) override;

 protected:
  // Protected so that a test build can bound its looks.
  ~CGUICheckBoxView() override = default;
  CGUIControlModel& GetControlModel() override { return m_model; }
  void Rebuild() override;
  bool WriteModelBinary(fileimage::CFileImageMaker& out) override;
  bool LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) override;
  bool WriteModelText(const std::string& prefix, std::string& text,
                      const CGUIModel::NameOfNumber&) override;
  bool LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                   const CGUIModel::NumberOfName&) override;
  // Box and label centred on one middle line, the label starting where the box ends.
  void PlaceInternal(size_t index, float& x, float& y) override;
  bool ShowsInternal(size_t index) override { return index == 0 || HasLabel(); }

 private:
  static constexpr size_t kBox = 0, kLabel = 1;

  bool HasLabel() const { return !m_model.m_text.empty() && !m_model.m_buttonMode; }
  void BuildBoxState(int32_t state);
  void BuildLabel();
  void ShowState(int32_t state);
  bool IsCursorOverParts();

  CGUICheckBoxModel m_model;
  CEventSubject m_checkSubject;
  bool m_pressed = false;
};

}  // namespace partsengine
