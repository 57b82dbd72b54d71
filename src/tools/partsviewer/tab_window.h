// dpparts::CTabWindow: the parts viewer's left column, a strip of two tabs over the page they
// choose, the parts page or the sprite page. Only the current page refreshes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/partsviewer/parts_page.h"
#include "tools/partsviewer/sprite_page.h"
#include "tools/viewer_kit/list_header.h"
#include "tools/viewer_kit/list_item.h"
#include "tools/viewer_kit/mouse.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CTabWindow : public CWindow {
 public:
  static constexpr int32_t kStripHeight = 24;
  static constexpr int32_t kStripLeft = 8;
  static constexpr int32_t kStripTextHeight = 12;
  enum Page : int32_t { kPartsPage = 0, kSpritePage = 1 };

  explicit CTabWindow(std::string className = "DPPartsTabWindow");
  // Destroys the parts page, then the sprite page.
  ~CTabWindow() override;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // Draws the strip and refreshes the current page; the sprite list marks the sprites of the
  // part selected in the parts list, whichever page is shown. Nothing without both pages.
  void Refresh();
  // The sprite the pixel view shows: the detail pane's surface on the parts page, the sprite
  // list's selected sprite on the sprite page; 0 when there is none.
  int32_t GetCurrentSpriteNumber();
  // The wheel goes to the current page's pane that was clicked last.
  void RouteMouseWheel(uint64_t wParam);
  CListItem GetListItems() const;

  CDPPartsWindow* PartsPage() { return m_partsPage.get(); }
  CDPSpriteWindow* SpritePage() { return m_spritePage.get(); }
  int32_t CurrentPage() const { return m_currentPage; }

  // Set by the main window before the window is made.
  CWindow** m_lastClickedPane = nullptr;

  CMouse m_mouse;
  CPointer m_pointer;
  int32_t m_currentPage = kPartsPage;
  CListHeader m_strip;

 private:
  int64_t OnCreate(HWND hwnd);
  int64_t OnSize(HWND hwnd, int64_t lParam);
  int64_t OnPaint(HWND hwnd);
  int64_t OnLButtonDown(HWND hwnd);
  void CreatePages(HWND hwnd, int32_t width, int32_t height);
  void DestroyPages();
  // Shows the chosen page, hides the other and marks the chosen one changed at once.
  void ShowPage(int32_t page);

  std::unique_ptr<CDPPartsWindow> m_partsPage;
  std::unique_ptr<CDPSpriteWindow> m_spritePage;
};

}  // namespace dpparts
