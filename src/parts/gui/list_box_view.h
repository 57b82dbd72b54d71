// CGUIListBoxView: the list box (parts type 5), a vertical list of text rows over a CG or white
// background with a selection bar, a hover bar under the cursor and an embedded vertical scroll
// bar; wheel notches scroll, clicks on a row select it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/gui/control_frame.h"
#include "parts/gui/list_box_model.h"

class IEXReader;

namespace partsengine {

class CGUIScrollbarView;

class CGUIListBoxView : public CGUIControlView {
 public:
  // Internal parts, in creation (and drawing) order; the rows follow them.
  enum Internal : size_t { kBackground = 0, kSelectionBar = 1, kHoverBar = 2, kScrollbar = 3 };
  static constexpr int32_t kScrollbarWidth = 16;
  static constexpr int32_t kWheelStep = 3;

  CGUIListBoxView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CGUIListBoxModel& GetModel() { return m_model; }
  CGUIScrollbarView* GetScrollbar() const;
  // The first shown item: the embedded scroll bar's position.
  int32_t GetTop() const;
  int32_t GetHoverIndex() const { return m_hoverIndex; }
  // The row components: one per shown row, but no more than the view can show at once
  // (GetFirstRow says which shown row the first of them stands for).
  size_t GetRowCount() const { return m_rows.size(); }
  int32_t GetFirstRow() const { return m_firstRow; }
  CGUIComponent* GetRow(size_t index) const {
    return index < m_rows.size() ? m_rows[index] : nullptr;
  }
  // The scroll bar clamps the position; the model keeps the value as given until the next
  // layout writes the clamped one back.
  void SetScrollPosition(int32_t position);
  // The selection by script: the next layout scrolls the selected row into view, and the
  // selection changed event is raised even when nothing changed.
  void SelectFromScript(int32_t index);

  /* ===== the view operations ===== */
  int32_t GetSpriteType(int32_t) override { return 5; }
  int32_t GetViewType() override { return 5; }
  // Hover, Layout, the internal parts' and rows' updates, then the first update once.
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) override;
  int32_t GetWidth(int32_t) override { return m_model.m_width; }
  int32_t GetHeight(int32_t) override { return m_model.m_height; }
  // Every model change rebuilds at once, whatever the update lock.
  void OnUpdate() override { Rebuild(); }

  /* ===== input ===== */
  // Three positions per notch, then passed on.
  void OnWheel(IEventSender* sender, int32_t up, int32_t down) override;
  // A left or right click on a row selects its item; the click is passed on in every case.
  void OnButton(IEventSender* sender, int32_t x, int32_t y, int32_t button) override;

  // The per-frame placement of bars, rows and scroll bar, hover and scroll follow-up.
  void Layout(bool messageWindowShown);

 protected:
  ~CGUIListBoxView() override;
  CGUIControlModel& GetControlModel() override { return m_model; }
  void Rebuild() override;
  bool WriteModelBinary(fileimage::CFileImageMaker& out) override;
  bool LoadModelBinary(int32_t, fileimage::CFileImageAnalyser& in, bool) override;
  bool WriteModelText(const std::string& prefix, std::string& text,
                      const CGUIModel::NameOfNumber&) override;
  bool LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                   const CGUIModel::NumberOfName&) override;

 private:
  // After a successful load the selection counts as seen and the scroll position goes to the
  // scroll bar.
  void AfterLoad() override;

  CGUIListBoxModel m_model;
  std::vector<CGUIComponent*> m_rows;
  int32_t m_firstRow = 0;  // the shown row of m_rows[0], from the last layout
  int32_t m_hoverIndex = -1;
  int32_t m_lastSelection = -1;
  bool m_followSelection = false;
  bool m_firstUpdateSent = false;
};

}  // namespace partsengine
