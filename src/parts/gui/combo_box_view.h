// CGUIComboBoxView: the combo box (parts type 6), a one-line text over a CG or white field with a
// down-arrow button at its right end. It keeps no items and opens nothing of its own: a click on
// it, the arrow included, reaches the owner as a button event, and it shows the text it is given.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "parts/gui/combo_box_model.h"
#include "parts/gui/control_frame.h"
#include "parts/gui/plain_cg.h"

class IEXReader;

namespace partsengine {

class CGUIButtonView;

class CGUIComboBoxView : public CGUIControlView {
 public:
  // Internal parts, in creation (and drawing) order.
  enum Internal : size_t { kBackground = 0, kText = 1, kArrow = 2 };
  static constexpr int32_t kArrowWidth = 16;

  CGUIComboBoxView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CGUIComboBoxModel& GetModel() { return m_model; }
  CGUIButtonView* GetArrow() const;

  /* ===== the view operations ===== */
  int32_t GetSpriteType(int32_t) override { return 6; }
  int32_t GetViewType() override { return 6; }
  // Layout, the internal parts' updates, the group hover after them, then the first update once.
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) override;
  int32_t GetWidth(int32_t) override { return m_model.m_width; }
  int32_t GetHeight(int32_t) override { return m_model.m_height; }
  // Every model change rebuilds at once, whatever the update lock.
  void OnUpdate() override { Rebuild(); }

  // The per-frame placement, the owner's drawing state and the active tint of the field.
  void Layout(bool messageWindowShown);

 protected:
  ~CGUIComboBoxView() override = default;
  CGUIControlModel& GetControlModel() override { return m_model; }
  void Rebuild() override;
  bool WriteModelBinary(fileimage::CFileImageMaker& out) override;
  bool LoadModelBinary(int32_t, fileimage::CFileImageAnalyser& in, bool) override;
  bool WriteModelText(const std::string& prefix, std::string& text,
                      const CGUIModel::NameOfNumber&) override;
  bool LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                   const CGUIModel::NumberOfName&) override;

 private:
  CGUIComboBoxModel m_model;
  // The arrow's normal, on-cursor and key-down looks.
  std::array<CGUIPlainCG, 3> m_arrowLooks;
  bool m_firstUpdateSent = false;
};

}  // namespace partsengine
