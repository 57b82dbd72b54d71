// The sprite page: its panes and the refresh that drives them.
#include "tools/partsviewer/sprite_page.h"

#include "platform/win32only/window_ops.h"

namespace dpparts {

namespace {

constexpr uint32_t kPaneStyle = platform::WS_CHILD | platform::WS_VISIBLE;

}  // namespace

CDPSpriteWindow::CDPSpriteWindow(std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)) {}

CDPSpriteWindow::~CDPSpriteWindow() {
  DestroyWindowAndClass();
  OnDestroy();  // when the window was never made or went before
}

int64_t CDPSpriteWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_SIZE:
      if (m_split) m_split->Resize(platform::LowWord(lParam), platform::HighWord(lParam));
      return 0;
    case platform::WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

// A pane that cannot be made shows the kit's box; the page goes on without it.
int64_t CDPSpriteWindow::OnCreate(HWND hwnd) {
  m_list = std::make_unique<CDPSpriteListWindow>();
  m_list->SetEngine(&m_engine);
  m_list->m_lastClickedPane = m_lastClickedPane;
  m_list->LoadSettings();
  m_list->cleateWindow(m_list->ClassName(),
                       kPaneStyle | platform::WS_VSCROLL | platform::WS_HSCROLL, 0, 0, kPaneWidth,
                       kPaneHeight, hwnd);

  m_thumbnail = std::make_unique<CThumbnailWindow>();
  m_thumbnail->LoadSettings();
  m_thumbnail->cleateWindow(m_thumbnail->ClassName(), kPaneStyle | platform::WS_CLIPCHILDREN, 0, 0,
                            kPaneWidth, kPaneHeight, hwnd);

  m_split = std::make_unique<CSplitWindow>();
  m_split->Init("DPSpriteSplitWindow", hwnd, kColumns, kRows, kBorderThickness, kBorderColour);
  if (m_list) {
    m_split->SetWindow(m_thumbnail->GetHwnd(), 0, 0);
    m_split->SetWindow(m_list->GetHwnd(), 0, 1);
  }
  m_split->m_minColumnWidth = kMinColumnWidth;
  m_split->m_minRowHeight = kMinRowHeight;
  int32_t width = 0, height = 0;
  hwnd->GetClientSize(&width, &height);
  m_split->Resize(width, height);
  return 0;
}

// Thumbnail, list, then the split window: each pane's own WM_DESTROY saves its settings.
void CDPSpriteWindow::OnDestroy() {
  if (m_thumbnail) m_thumbnail->DestroyWindowAndClass();
  m_thumbnail.reset();
  if (m_list) m_list->DestroyWindowAndClass();
  m_list.reset();
  m_split.reset();
}

void CDPSpriteWindow::Refresh() {
  if (++m_refreshCount > kRefreshPeriod) {
    m_engine.changed = true;
    m_refreshCount = 0;
  } else {
    m_engine.changed = false;
  }
  if (m_split) m_split->Update();
  if (!m_list) return;
  m_list->Refresh();
  if (!m_thumbnail) return;
  // The number is taken as current even when its sprite could not be loaded, so that a sprite
  // gone from the game is not tried again at every refresh.
  const int32_t hovered = m_list->GetHoverKey();
  if (hovered != m_thumbnail->m_currentSprite) m_thumbnail->SetSprite(hovered);
  m_thumbnail->m_currentSprite = hovered;
  m_thumbnail->Draw();
  if (HWND thumbnail = m_thumbnail->GetHwnd()) {
    win32only::InvalidateRect(thumbnail);
    win32only::UpdateWindow(thumbnail);
  }
}

}  // namespace dpparts
