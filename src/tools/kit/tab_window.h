// A tab strip drawn into a bitmap, with one child window per tab filling the area below the
// strip. The strip is S = 23 pixels high: a row of tabs 20 pixels high drawn into their own
// bitmap and copied into the strip at (2, 1). The hovered tab shows a light yellow face; the
// selected one is a pixel taller with bold black text. The width of the window is kept in the
// tool's settings as "TabWndWidth" (the log viewer's copy has a fixed size instead).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "platform/win32only/timers.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/kit_window.h"

namespace dpanalysis {

// What the variable viewer's tab window refreshes every half second.
class IRefreshable {
 public:
  virtual void Refresh() = 0;
  virtual ~IRefreshable() = default;
};

struct CTabItem {
  HWND child = nullptr;
  IRefreshable* refresh = nullptr;  // not owned; null for a child without lists
  std::string name;                 // system code page
  int32_t textWidth = 0;            // filled by the layout
  bool valid = true;
};

class CTabWindow : public CWindow {
 public:
  static constexpr int32_t kFontUnit = 8;
  static constexpr int32_t kTextMargin = 2;
  static constexpr int32_t kTabTop = 2;
  static constexpr int32_t kGap = 1;
  static constexpr int32_t kTabHeight = 20;
  static constexpr int32_t kStripHeight = kTabHeight + kGap + kTabTop;  // S
  static constexpr COLORREF kHoverFace = RGB(255, 255, 192);

  explicit CTabWindow(KitCopy copy = KitCopy::kDebugger);
  ~CTabWindow() override;

  // The settings key and the width used without a value: 160 (debugger) or 600 (viewer).
  const char* SettingsKey() const;
  int32_t DefaultWidth() const;

  // Forgets the tabs and makes the window in the parent at (0, 0): the width from
  // "TabWndWidth" (kept within 4 and the desktop's width), height 400; the log viewer's copy
  // is 600 × 400 and reads nothing.
  bool Create(HWND parent);
  // Appends a tab; the first one added is selected. Lays out and repaints the strip.
  void AddTab(HWND child, const std::string& name, IRefreshable* refresh = nullptr);
  // Shows tab i's child below the strip and hides the others; nothing when i is selected.
  void SelectTab(int32_t index);
  // Selects the first tab whose child is the window.
  void SelectTabByWindow(HWND child);
  // The tab at a client point of the strip, or -1.
  int32_t HitTest(int32_t x, int32_t y) const;
  int32_t Selected() const { return m_selected; }
  int32_t Hovered() const { return m_hovered; }
  const std::vector<CTabItem>& Tabs() const { return m_tabs; }
  win32only::CDIBSurface& Strip() { return m_strip; }

  int64_t OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnTimer(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnCommand(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  // The variable viewer's incremental search edit, placed right of the tabs; its text changes
  // (EN_UPDATE) go to the hook, which answers whether a document took them (tab 1 is then
  // selected). Both are set by the search's owner.
  HWND m_searchEdit = nullptr;
  std::function<bool(HWND edit)> m_searchUpdated;
  // The variable viewer's child area below the strip.
  int32_t m_childTop = 20;
  int32_t m_childHeight = 200;

 private:
  void CreateStripSurface(int32_t width);
  void LayoutTabs();
  void DrawTabs();
  void DrawStrip();
  void PlaceSearchEdit();
  void Redraw();
  void SetHovered(int32_t hovered);
  int32_t TabsWidth() const;

  win32only::CDIBSurface m_strip;
  win32only::CDIBSurface m_tabsSurface;
  std::vector<CTabItem> m_tabs;
  win32only::CFont m_normalFont;
  win32only::CFont m_boldFont;
  win32only::CTimer m_timer;
  int32_t m_selected = -1;
  int32_t m_hovered = -1;
  int32_t m_ticks = 0;
  COLORREF m_shadow, m_face, m_light, m_highlight;
};

}  // namespace dpanalysis

namespace dpvariable {

using dpanalysis::CTabItem;

class CTabWindow : public dpanalysis::CTabWindow {
 public:
  CTabWindow() : dpanalysis::CTabWindow(dpanalysis::KitCopy::kVariable) {}
};

}  // namespace dpvariable
