// The kit's window base: dispatch and creation.
#include "tools/kit/kit_window.h"

#include <algorithm>

#include "platform/host/host_services.h"

namespace dpanalysis {

using namespace platform;  // message numbers

// The prefix starts window class names, as in CEditWnd::Create, which keeps the kit copies'
// classes apart. The debugger's case shares the final return with any unlisted value.
const char* KitPrefix(KitCopy copy) {
  switch (copy) {
    case KitCopy::kVariable:
      return "DPVariable";
    case KitCopy::kLogViewer:
      return "DPLogViewer";
    case KitCopy::kDebugger:
      break;
  }
  return "DPAnalysis";
}

// Turns a scroll message's wParam into a new bar position; false means the bar's state could not
// be read. Only the bar moves, so the caller has to read the position back and redraw its content.
bool ScrollBarByCode(HWND hwnd, int bar, uint64_t wParam) {
  win32only::SCROLLINFO info;
  if (!win32only::GetScrollInfo(hwnd, bar, &info)) return false;
  int32_t pos = info.pos;
  switch (uint32_t(wParam & 0xFFFF)) {
    case SB_LINEUP:
      pos -= 1;
      break;
    case SB_LINEDOWN:
      pos += 1;
      break;
    case SB_PAGEUP:
      pos -= int32_t(info.page);
      break;
    case SB_PAGEDOWN:
      pos += int32_t(info.page);
      break;
    case SB_THUMBTRACK:
      // The dragged position travels in the high word, so it cannot exceed 65535.
      pos = int32_t((wParam >> 16) & 0xFFFF);
      break;
    default:  // thumb position, top, bottom, end scroll
      break;
  }
  pos = std::max(pos, info.min);
  // The maximum is exclusive: with a range of 0 to 10, a page of 4 down from 8 gives 12, which is
  // cut to 9.
  if (pos >= info.max) pos = info.max - 1;
  win32only::SCROLLINFO set;
  // Only the position is marked as set, so the bar's range and page stay as they are.
  set.mask = win32only::SIF_POS;
  set.pos = pos;
  win32only::SetScrollInfo(hwnd, bar, set);
  return true;
}

CWindow::CWindow(KitCopy copy) : m_copy(copy) {
  win32only::WindowParams& params = m_window.Params();
  params.style = WS_OVERLAPPEDWINDOW;
  params.callback = this;
}

CWindow::~CWindow() {
  // The callback is cleared first so that messages sent while the window is destroyed do not reach
  // an object whose derived part is already gone.
  m_window.Params().callback = nullptr;
  m_window.Params().Destroy();
}

// Routes each message to its virtual handler. A derived class that needs a message not listed
// here, such as WM_CHAR in CEditWnd, overrides this method and passes the rest on.
int64_t CWindow::OnMessage(HWND h, uint32_t message, uint64_t w, int64_t l) {
  switch (message) {
    case WM_CREATE:
      // Stored before OnCreate runs, because CreateFromParams sets the handle only after creation
      // returns and the handler may already need it.
      m_hwnd = h;
      return OnCreate(h, w, l);
    case WM_DESTROY: {
      // Once the window has gone its handle names nothing: the object forgets it (a tool bar
      // destroyed with its parent must not be sent its messages by a later owner).
      const int64_t answer = OnDestroy(h, w, l);
      // Cleared after OnDestroy, so the handler can still use the handle, and only when the
      // message is for the window this object holds.
      if (m_hwnd == h) m_hwnd = nullptr;
      return answer;
    }
    case WM_MOVE:
      return OnMove(h, w, l);
    case WM_SIZE:
      return OnSize(h, w, l);
    case WM_ACTIVATE:
      return OnActivate(h, w, l);
    case WM_SETFOCUS:
      // The variable viewer's copy has no handler for it.
      return m_copy == KitCopy::kVariable ? Def(h, message, w, l) : OnSetFocus(h, w, l);
    case WM_KILLFOCUS:
      return OnKillFocus(h, w, l);
    case WM_PAINT:
      return OnPaint(h, w, l);
    case WM_CLOSE:
      return OnClose(h, w, l);
    case WM_GETMINMAXINFO:
      return OnGetMinMaxInfo(h, w, l);
    case WM_DRAWITEM:
      return OnDrawItem(h, w, l);
    case WM_NOTIFY:
      return OnNotify(h, w, l);
    case WM_CONTEXTMENU:
      return OnContextMenu(h, w, l);
    case WM_DISPLAYCHANGE:
      return OnDisplayChange(h, w, l);
    case WM_NCHITTEST:
      return OnNcHitTest(h, w, l);
    case WM_NCMOUSEMOVE:
      return OnNcMouseMove(h, w, l);
    case WM_KEYDOWN:
      return OnKeyDown(h, w, l);
    case WM_KEYUP:
      return OnKeyUp(h, w, l);
    case WM_COMMAND:
      return OnCommand(h, w, l);
    case WM_DROPFILES:
      return OnDropFiles(h, w, l);
    case WM_SYSCOMMAND:
      return OnSysCommand(h, w, l);
    case WM_TIMER:
      return OnTimer(h, w, l);
    case WM_HSCROLL:
      return OnHScroll(h, w, l);
    case WM_VSCROLL:
      return OnVScroll(h, w, l);
    case WM_INITMENU:
      return OnInitMenu(h, w, l);
    case WM_MOUSEMOVE:
      return OnMouseMove(h, w, l);
    case WM_LBUTTONDOWN:
      return OnLButtonDown(h, w, l);
    case WM_LBUTTONUP:
      return OnLButtonUp(h, w, l);
    case WM_LBUTTONDBLCLK:
      return OnLButtonDblClk(h, w, l);
    case WM_RBUTTONDOWN:
      return OnRButtonDown(h, w, l);
    case WM_RBUTTONUP:
      return OnRButtonUp(h, w, l);
    case WM_MOUSEWHEEL:
      return OnMouseWheel(h, w, l);
    default:
      break;
  }
  if (message >= 0x0400 && message <= 0x7FFE) return OnUserMessage(h, message, w, l);
  return Def(h, message, w, l);
}

// The debugger's copy also tears down its window parameters here; the other copies destroy just
// the window.
int64_t CWindow::OnClose(HWND hwnd, uint64_t, int64_t) {
  if (m_copy == KitCopy::kDebugger)
    DestroyAndUnregister();
  else
    win32only::DestroyWindow(hwnd);
  return 0;
}

// By default the end of a window ends the message loop, so a child pane overrides this, as
// CEditWnd does.
int64_t CWindow::OnDestroy(HWND hwnd, uint64_t, int64_t) {
  if (hwnd) hwnd->PostQuitMessage(0);
  return 0;
}

void CWindow::DestroyAndUnregister() {
  win32only::WindowParams& params = m_window.Params();
  // Covers a window known only through m_hwnd, which params.Destroy() has no handle for; IsWindow
  // skips one that is already gone.
  if (!params.handle && m_hwnd && win32only::IsWindow(m_hwnd)) win32only::DestroyWindow(m_hwnd);
  if (!params.handle) m_hwnd = nullptr;
  params.Destroy();
  m_hwnd = nullptr;
}

bool CWindow::CreateFromParams() {
  HostServices* host = ProcessHostServices();
  if (!host) return false;
  win32only::WindowParams& params = m_window.Params();
  // Set before Create so that messages sent during creation reach this object.
  params.callback = this;
  if (!params.Create(*host)) {
    m_hwnd = nullptr;
    return false;
  }
  m_hwnd = params.handle;
  return m_hwnd != nullptr;
}

void CWindow::SetClientSize() {
  if (!m_hwnd) return;
  const int32_t wantW = m_fixedPosition ? m_altWidth : m_wantedClient.right;
  const int32_t wantH = m_fixedPosition ? m_altHeight : m_wantedClient.bottom;
  // Resizing can change the frame's share, for example when a menu bar wraps, so the size is
  // measured again and corrected at most three times.
  for (int attempt = 0; attempt < 3; ++attempt) {
    win32only::RECT window, client;
    if (!win32only::GetWindowRect(m_hwnd, &window) || !win32only::GetClientRect(m_hwnd, &client))
      return;
    // The frame's share is added to the wanted client size: a window 816 wide with a client of 800
    // has 16 extra, so a wanted 640 becomes 656.
    const int32_t extraW = (window.right - window.left) - client.right;
    const int32_t extraH = (window.bottom - window.top) - client.bottom;
    int32_t x = 0, y = 0;
    if (!m_fixedPosition) {
      // A window off the left or top edge is pulled back to 0; with a fixed position both
      // coordinates stay 0.
      x = window.left < 0 ? 0 : window.left;
      y = window.top < 0 ? 0 : window.top;
    }
    // A pane is placed in its parent's client area, a top-level window on the screen.
    if (platform::ToolPane* pane = win32only::PaneOf(m_hwnd)) {
      int32_t px = 0, py = 0, pw = 0, ph = 0;
      pane->GetPlace(&px, &py, &pw, &ph);
      if (!m_fixedPosition) {
        x = px < 0 ? 0 : px;
        y = py < 0 ? 0 : py;
      }
    }
    win32only::MoveWindow(m_hwnd, x, y, wantW + extraW, wantH + extraH);
    // Sizing also makes the window visible, even if it was hidden before the call.
    win32only::ShowWindow(m_hwnd, win32only::SW_SHOW);
    if (win32only::GetClientRect(m_hwnd, &client) && client.right == wantW &&
        client.bottom == wantH)
      return;
  }
}

}  // namespace dpanalysis
