// The debugger's tree windows and their control filter.
#include "tools/debugger/tree_view_wnd.h"

#include "platform/format_string.h"
#include "platform/host/host_services.h"
#include "tools/debugger/workspace.h"

namespace dpanalysis {

namespace {
// Counts the tree windows made in the process, for their class names.
int g_treeWindowCount = 0;
}  // namespace

bool CTreeView::CreateControl(HWND parent, uint64_t id) {
  if (!m_control.Create(parent, id)) return false;
  m_control.SetFilter(this);
  return true;
}

TreeItem CTreeView::InsertItem(TreeItem parent, std::string_view text, int image,
                               CTreeItemData* data) {
  // The data pointer is stored as the item's plain number. DeleteItem passes on only the item, so
  // this class never frees the data.
  return m_control.InsertItem(parent, text, image, reinterpret_cast<uint64_t>(data));
}

bool CTreeView::IsReturnDown() const {
  // A function put in from outside decides alone. Otherwise bit 0x80 of the key state means the
  // key is down (the lowest bit is only the toggle state), and without host services the key
  // counts as up.
  if (m_isReturnDown) return m_isReturnDown();
  platform::HostServices* host = platform::ProcessHostServices();
  return host && (host->input.GetKeyState(platform::VK_RETURN) & 0x80) != 0;
}

// From the left edge of the selected item's parent's text (0 for a top-level item) to the right
// edge of the selected item's text, over the item's row.
bool CTreeView::InsideDoubleClickSpan(int64_t lParam) {
  const TreeHandle selected = m_control.GetSelection();
  win32only::RECT text;
  // With no selection or no text rectangle there is nothing to measure against, so the double
  // click counts.
  if (!selected || !m_control.GetTextRect(selected, &text)) return true;
  int32_t left = 0;
  win32only::RECT parentText;
  if (const TreeHandle parent = m_control.GetParent(selected))
    if (m_control.GetTextRect(parent, &parentText)) left = parentText.left;
  // Right and bottom edges are exclusive. With the parent's text starting at 20 and the selected
  // text ending at 140, x from 20 to 139 counts.
  const int32_t x = platform::LowWord(lParam), y = platform::HighWord(lParam);
  return x >= left && x < text.right && y >= text.top && y < text.bottom;
}

int64_t CTreeView::ControlProc(CTreeControl& control, HWND hwnd, uint32_t message, uint64_t wParam,
                               int64_t lParam) {
  switch (message) {
    case platform::WM_SETFOCUS:
      m_returnPressed = false;
      // A Return that closed a dialog, for example, may still be down here; its release must not
      // activate the selection.
      m_returnHeld = IsReturnDown();
      break;
    case platform::WM_KEYDOWN:
      if (wParam == uint64_t(platform::VK_RETURN) && !m_returnHeld) m_returnPressed = true;
      break;
    case platform::WM_KEYUP:
      if (wParam == uint64_t(platform::VK_RETURN)) {
        // Activation waits for the release, so key repeat cannot fire it twice. The callback's
        // answer is ignored and the control still gets the message, unlike a double click, which
        // ends here when the callback answers true.
        if (m_returnPressed && !m_returnHeld && m_callback)
          m_callback->OnDoubleClick(this, 13, lParam);
        m_returnPressed = false;
        // The release ends the held state, so the next press counts.
        m_returnHeld = false;
      }
      break;
    case platform::WM_LBUTTONDBLCLK:
      if (InsideDoubleClickSpan(lParam) && m_callback &&
          m_callback->OnDoubleClick(this, wParam, lParam))
        return 0;
      break;
    case platform::WM_COMMAND:
      // The high word is 0 for a menu choice; commands with another value there, such as 1 from an
      // accelerator, are dropped before the callback.
      if (((wParam >> 16) & 0xFFFF) != 0) return 0;
      if (m_callback && !m_callback->OnCommand(this, wParam, lParam)) return 0;
      break;
    case platform::WM_DESTROY:
      if (m_callback && !m_callback->OnDestroy(this, wParam, lParam)) return 0;
      break;
    default:
      break;
  }
  return control.OwnProc(hwnd, message, wParam, lParam);
}

bool CTreeViewWnd::Create(HWND parent, void* instance, uint64_t id) {
  // Kept before the window is made, because OnCreate runs during creation and reads m_id.
  m_instance = instance;
  m_id = id;
  win32only::WindowParams& params = Params();
  // The count goes up with each call, so two windows never share a class name in one process.
  params.className = FormatString("DPAnalysis_TreeViewWnd%d", g_treeWindowCount++);
  params.title.clear();
  params.style = platform::WS_CHILD | platform::WS_VISIBLE;
  params.parent = parent;
  params.x = 0;
  params.y = 0;
  params.width = win32only::CW_USEDEFAULT;
  params.height = win32only::CW_USEDEFAULT;
  DestroyAndUnregister();
  return CreateFromParams();
}

int64_t CTreeViewWnd::OnCreate(HWND hwnd, uint64_t, int64_t) {
  // Answering -1 to the creation message makes the creation of the holder window fail too.
  return m_view.CreateControl(hwnd, m_id) ? 0 : -1;
}

int64_t CTreeViewWnd::OnSize(HWND, uint64_t, int64_t lParam) {
  // A size message can come while there is no control yet.
  if (HWND control = m_view.Control().GetHwnd())
    win32only::MoveWindow(control, 0, 0, platform::LowWord(lParam), platform::HighWord(lParam));
  return 0;
}

int64_t CTreeViewWnd::OnNotify(HWND, uint64_t wParam, int64_t lParam) {
  return m_view.m_callback ? m_view.m_callback->OnNotify(&m_view, wParam, lParam) : 0;
}

int64_t CTreeViewWnd::OnContextMenu(HWND, uint64_t wParam, int64_t lParam) {
  return m_view.m_callback ? m_view.m_callback->OnContextMenu(&m_view, wParam, lParam) : 0;
}

int64_t CTreeViewWnd::OnDestroy(HWND, uint64_t, int64_t) {
  DestroyAndUnregister();
  return 0;
}

}  // namespace dpanalysis
