// CGUIButtonModel and CGUIButtonView: the push button (parts type 0). One internal face carries
// the normal, on-cursor and key-down looks with the label drawn in; a disabled button shows its
// disabled look in every state and holds back its button events.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "parts/core/char_sprite_property.h"
#include "parts/gui/control_frame.h"

class IEXReader;

namespace partsengine {

class IAddConstructionPartsProcess;

class CGUIButtonModel : public CGUIControlModel {
 public:
  // Indices of the state names and look objects.
  enum Look : size_t { kNormal = 0, kOnCursor = 1, kKeyDown = 2, kDisabled = 3 };

  CGUIButtonModel();

  /* ===== setters: each stores and notifies only on a change ===== */
  void SetSize(int32_t width, int32_t height);
  void SetEnabled(bool enabled) { Store(m_enabled, enabled); }
  void SetButtonColor(int32_t r, int32_t g, int32_t b);
  void SetCharProperty(const CCharSpriteProperty& style);
  // The name and its four state names ("／通常", "／オン", "／ダウン", "／無効" appended).
  void SetCGName(const std::string& name);
  void SetFlatName(const std::string& name);
  void SetText(const std::string& text) { Store(m_text, text); }
  void SetTextPosition(int32_t position) { Store(m_textPosition, position); }
  void SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }
  void SetLineSpacing(int32_t spacing) { Store(m_lineSpacing, spacing); }
  // A look object replacing the default face of a state; not owned.
  void SetLookObject(Look look, IAddConstructionPartsProcess* object);

  /* ===== persistence ===== */
  // The FLAT name is always written and read from version 2 on.
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  // Every key is read: a missing one gives 0, 0.0 or "" (so a button without "有効" is disabled).
  void LoadEX(IEXReader* reader, const std::string& prefix);

  int32_t m_width = 200, m_height = 30;
  bool m_enabled = true;
  std::array<int32_t, 3> m_color = {200, 200, 200};
  CCharSpriteProperty m_style;
  std::string m_cgName;
  std::array<std::string, 4> m_cgStates;
  std::string m_flatName;
  std::array<std::string, 4> m_flatStates;
  std::string m_text;
  int32_t m_textPosition = 5;
  int32_t m_charSpacing = 0;
  int32_t m_lineSpacing = 0;
  std::array<IAddConstructionPartsProcess*, 4> m_looks = {};
};

class CGUIButtonView : public CGUIControlView {
 public:
  CGUIButtonView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CGUIButtonModel& GetModel() { return m_model; }
  void SetCharProperty(const CCharSpriteProperty& style) { m_model.SetCharProperty(style); }
  // Button events reach the owner only while the button is enabled.
  void OnButton(IEventSender* sender, int32_t x, int32_t y, int32_t button) override;

 protected:
  // Protected so that a test build can bound its looks.
  ~CGUIButtonView() override = default;
  CGUIControlModel& GetControlModel() override { return m_model; }
  void Rebuild() override;
  bool WriteModelBinary(fileimage::CFileImageMaker& out) override;
  bool LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) override;
  bool WriteModelText(const std::string& prefix, std::string& text,
                      const CGUIModel::NameOfNumber&) override;
  bool LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                   const CGUIModel::NumberOfName&) override;

 private:
  // One enabled state (1..3) from its FLAT, CG or plain look.
  void BuildState(int32_t state, CGUIButtonModel::Look look, const ControlLabel& label);

  CGUIButtonModel m_model;
};

}  // namespace partsengine
