// Viewer windows: class registration per viewer copy, creation with its failure boxes, and the
// copy's window procedure with its handle table.
#include "tools/viewer_kit/viewer_window.h"

#include <map>
#include <set>

#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/message_box.h"

namespace dpparts {

namespace {

// Each viewer copy has its own classes and its own handle table, as each viewer's module has.
struct CopyTables {
  std::set<std::string> classes;
  std::map<HWND, CWindow*> windows;
};

// The tables are built on first use and live until the program exits. Parts takes index 0 and
// sound index 1, so the same class name can be registered once in each copy.
CopyTables& Tables(ViewerCopy copy) {
  static CopyTables s_tables[2];
  return s_tables[copy == ViewerCopy::kParts ? 0 : 1];
}

void FailureBox(const char* caption, const char* text, const std::string& className) {
  platform::ShowMessageBox(platform::MessageBoxKind::kError, caption,
                           std::string(platform::Sys(text)) + className);
}

}  // namespace

CWindow::CWindow(ViewerCopy copy, std::string className)
    : m_copy(copy), m_className(std::move(className)) {
  m_router.owner = this;
}

// The owner is cleared before the window goes, because the derived part of the object is already
// gone here and OnMessage is pure virtual in this class. Messages sent during the teardown then
// end in Def.
CWindow::~CWindow() {
  m_router.owner = nullptr;
  DestroyWindowAndClass();
}

bool CWindow::addWindowClass() {
  if (m_classRegistered) return true;
  // The empty test comes first, so an empty name never enters the set. On a duplicate
  // m_classRegistered stays false, which keeps this object from later erasing a name that another
  // object holds.
  if (m_className.empty() || !Tables(m_copy).classes.insert(m_className).second) {
    FailureBox("CWindow/addWindowClass/error", "ウィンドウクラス登録失敗\n", m_className);
    return false;
  }
  m_classRegistered = true;
  return true;
}

bool CWindow::cleateWindow(const std::string& title, uint32_t style, int32_t x, int32_t y,
                           int32_t width, int32_t height, HWND parent) {
  if (!addWindowClass()) return false;
  win32only::WindowParams& params = m_window.Params();
  params.className = m_className;
  params.title = title;
  params.style = style;
  params.x = x;
  params.y = y;
  params.width = width;
  params.height = height;
  params.parent = parent;
  params.callback = &m_router;
  platform::HostServices* host = platform::ProcessHostServices();
  // Messages can arrive inside Create, before m_hwnd is set. While this flag is up, WindowProc
  // enters the handle itself, so even the first message finds its object.
  m_router.creating = true;
  const bool made = host && params.Create(*host);
  m_router.creating = false;
  m_hwnd = made ? params.handle : nullptr;
  if (!m_hwnd) {
    FailureBox("CWindow/cleateWindow/error\n", "ウィンドウ生成失敗\n", m_className);
    return false;
  }
  // A window no message reached while it was made still belongs in the table.
  if (m_router.owner) Tables(m_copy).windows[m_hwnd] = this;
  win32only::ShowWindow(m_hwnd, win32only::SW_SHOW);
  win32only::UpdateWindow(m_hwnd);
  return true;
}

void CWindow::DestroyWindowAndClass() {
  if (m_hwnd || m_window.Params().handle) {
    m_window.Params().Destroy();
    // If WM_DESTROY came through WindowProc, the entry is already erased and m_hwnd is null, so
    // this removes nothing. From the destructor the messages bypass WindowProc, and this line
    // drops the entry.
    Tables(m_copy).windows.erase(m_hwnd);
    m_hwnd = nullptr;
  }
  if (m_classRegistered && Tables(m_copy).classes.erase(m_className) > 0) m_classRegistered = false;
}

int64_t CWindow::Router::OnMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (!owner) return Def(window, message, wParam, lParam);
  return WindowProc(owner->m_copy, window, message, wParam, lParam, creating ? owner : nullptr);
}

int64_t CWindow::WindowProc(ViewerCopy copy, HWND hwnd, uint32_t message, uint64_t wParam,
                            int64_t lParam, CWindow* creating) {
  std::map<HWND, CWindow*>& windows = Tables(copy).windows;
  if (creating) windows.insert_or_assign(hwnd, creating);
  auto it = windows.find(hwnd);
  if (it == windows.end()) return Def(hwnd, message, wParam, lParam);
  CWindow* object = it->second;
  // The object was read from the iterator before the erase invalidates it. The handler must use
  // its hwnd argument, as GetHwnd is null by then; later messages for the handle find no entry and
  // go to Def.
  if (message == platform::WM_DESTROY) {
    windows.erase(it);
    object->m_hwnd = nullptr;
  }
  return object->OnMessage(hwnd, message, wParam, lParam);
}

CWindow* CWindow::FromHandle(ViewerCopy copy, HWND hwnd) {
  auto& windows = Tables(copy).windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second;
}

}  // namespace dpparts
