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

class IEXReader;

namespace partsengine {

class CGUICheckBoxModel : public CGUIControlModel {
 public:
  // Indices of the state names: unchecked normal, on-cursor, key-down, then the checked ones.
  static constexpr size_t kStateNames = 6;
  static constexpr size_t kChecked = 3;

  CGUICheckBoxModel();

  /* ===== setters: each stores and notifies only on a change ===== */
  void SetSize(int32_t width, int32_t height);
  void SetChecked(bool checked) { Store(m_checked, checked); }
  void SetButtonColor(int32_t r, int32_t g, int32_t b);
  void SetCharProperty(const CCharSpriteProperty& style) { Store(m_style, style); }
  // The name and its six state names ("／通常", "／オン", "／ダウン", then the same after
  // "／チェック").
  void SetCGName(const std::string& name);
  void SetFlatName(const std::string& name);
  void SetText(const std::string& text) { Store(m_text, text); }
  void SetTextPosition(int32_t position) { Store(m_textPosition, position); }
  void SetButtonMode(bool on) { Store(m_buttonMode, on); }
  void SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }
  void SetLineSpacing(int32_t spacing) { Store(m_lineSpacing, spacing); }

  /* ===== persistence ===== */
  // The FLAT name is always written and read from version 2 on.
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  void LoadEX(IEXReader* reader, const std::string& prefix);

  int32_t m_width = 16, m_height = 16;
  bool m_checked = false;
  std::array<int32_t, 3> m_color = {200, 200, 200};
  CCharSpriteProperty m_style;
  std::string m_cgName;
  std::array<std::string, kStateNames> m_cgStates;
  std::string m_flatName;
  std::array<std::string, kStateNames> m_flatStates;
  std::string m_text;
  int32_t m_textPosition = 4;
  bool m_buttonMode = false;
  int32_t m_charSpacing = 0;
  int32_t m_lineSpacing = 0;
};

class CGUICheckBoxView : public CGUIControlView, public ICheckBoxControl {
 public:
  CGUICheckBoxView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CGUICheckBoxModel& GetModel() { return m_model; }
  void SetCharProperty(const CCharSpriteProperty& style) { m_model.SetCharProperty(style); }
  bool IsChecked() override { return m_model.m_checked; }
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
  void PlaceInternals() override;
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
