// CGUIButtonModel and CGUIButtonView: the push button (parts type 0). One internal face carries
// the normal, on-cursor and key-down looks with the label drawn in; a disabled button shows its
// disabled look in every state and holds back its button events.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "parts/core/char_sprite_property.h"
#include "parts/gui/control_frame.h"
#include "parts/gui/label_control_model.h"

class IEXReader;

namespace partsengine {

class IAddConstructionPartsProcess;

class CGUIButtonModel : public CGUILabelControlModel<4> {
 public:
  // Indices of the state names and look objects.
  enum Look : size_t { kNormal = 0, kOnCursor = 1, kKeyDown = 2, kDisabled = 3 };

  // 200 x 30, text position 5, a black label font; the state names end in "／通常", "／オン",
  // "／ダウン", "／無効".
  CGUIButtonModel();

  void SetEnabled(bool enabled) { Store(m_enabled, enabled); }
  // A look object replacing the default face of a state; not owned.
  void SetLookObject(Look look, IAddConstructionPartsProcess* object);

  /* ===== persistence: the shared fields with the enabled flag ("有効") ===== */
  // The FLAT name is always written and read from version 2 on.
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  // Every key is read: a missing one gives 0, 0.0 or "" (so a button without "有効" is disabled).
  void LoadEX(IEXReader* reader, const std::string& prefix);

  bool m_enabled = true;
  std::array<IAddConstructionPartsProcess*, 4> m_looks = {};
};

class CGUIButtonView : public CGUIControlView {
 public:
  CGUIButtonView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CGUIButtonModel& GetModel() { return m_model; }
  void SetCharProperty(const CCharSpriteProperty& style) { m_model.SetCharProperty(style); }
  // Button events reach the owner only while the button is enabled.
  void OnButton(IEventSender* sender, int32_t x, int32_t y, int32_t button) override;
  // The control's frame touches its internal parts alone.
  bool UpdatesItselfOnly() override { return true; }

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
