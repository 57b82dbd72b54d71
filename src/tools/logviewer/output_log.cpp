// The log viewer plug-in: its tabs, the feeds into them, and its window.
#include "tools/logviewer/output_log.h"

#include <algorithm>
#include <new>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_dialog.h"
#include "platform/host/tool_frame.h"
#include "platform/host/window_messages.h"
#include "platform/message_box.h"
#include "platform/win32only/registry.h"
#include "platform/win32only/window_ops.h"
#include "tools/kit/window_place.h"

namespace dplogviewer {

namespace {

// Keeps logs in numbered tabs that exist whether or not a window shows them. The constructor makes
// the default tab and hooks the debug output into it; other callers name a tab by index, and an
// index outside the list is ignored or answered with false. Open reads the stored placement from
// the registry and creates the window, whose OnCreate gives each tab its child window. OnDestroy
// writes the placement back and takes the tab windows down, while the tab objects stay in m_tabs
// for the next opening.
constexpr char kSettingsKey[] = "Software\\Zoduruzir\\Halm2IDE\\DPLogViewer";
// The window is made no larger than this before its display is known, then fitted to it.
constexpr int32_t kMaxMadeSide = 2048;

// The menu strip shows no "&" marks: its texts go without them.
platform::MenuBar FileMenu() {
  platform::MenuItem saveAs;
  saveAs.id = kCmdSaveAs;
  saveAs.text = platform::Sys("名前を付けて保存(A)...");
  platform::MenuItem separator;
  separator.kind = platform::MenuItem::Kind::kSeparator;
  platform::MenuItem close;
  close.id = kCmdClose;
  close.text = platform::Sys("閉じる(C)");
  platform::MenuItem file;
  file.kind = platform::MenuItem::Kind::kPopup;
  file.text = platform::Sys("ﾌｧｲﾙ(F)");
  file.items = {saveAs, separator, close};
  return {file};
}

// Places the window at the stored rectangle, shrunk to its display's usable area and moved there
// when its top-left corner lies off every display: a placement stored on another screen (or
// damaged) must leave a usable window. The window was made at (x, y) with the made size.
void KeepOnDesktop(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t madeWidth, int32_t madeHeight) {
  platform::DisplayMetrics metrics;
  if (!hwnd->GetDisplayMetrics(&metrics) || metrics.usable.width <= 0 || metrics.usable.height <= 0)
    return;
  const platform::DisplayRect& all = metrics.virtualScreen;
  const platform::DisplayRect& usable = metrics.usable;
  // Works from the wanted size, not the made one: a stored width of 3000 is made at 2048, and on a
  // display with 2560 usable pixels it ends at 2560. The inner max keeps a tiny display from
  // pushing the window below its least size.
  const int32_t w = std::min(width, std::max(usable.width, dpanalysis::kLeastWindowWidth));
  const int32_t h = std::min(height, std::max(usable.height, dpanalysis::kLeastWindowHeight));
  // The sums are taken in 64 bits because the stored corner can be any 32-bit value. Only the
  // corner is tested, so a window may still reach past an edge.
  const bool onScreen = int64_t(x) >= all.x && int64_t(x) < int64_t(all.x) + all.width &&
                        int64_t(y) >= all.y && int64_t(y) < int64_t(all.y) + all.height;
  const int32_t nx = onScreen ? x : usable.x, ny = onScreen ? y : usable.y;
  if (w != madeWidth || h != madeHeight || nx != x || ny != y)
    win32only::MoveWindow(hwnd, nx, ny, w, h);
}

}  // namespace

COutputLog::COutputLog(void* instance)
    : dpanalysis::CWindow(dpanalysis::KitCopy::kLogViewer),
      m_instance(instance),
      m_tabWindow(dpanalysis::KitCopy::kLogViewer) {
  m_defaultTab = AddTab("Ulme");
  // Installed after the default tab exists, since the hook looks the tab up by m_defaultTab for
  // each text.
  m_debugHook = platform::AddDebugOutputHook([this](std::string_view text) {
    if (CLogWnd* tab = Tab(m_defaultTab)) tab->AddText(text);
  });
  OutputLogSlot() = this;
}

COutputLog::~COutputLog() {
  // A later COutputLog may have taken the slot over, and its entry must survive the end of this
  // one.
  if (OutputLogSlot() == this) OutputLogSlot() = nullptr;
  // The hook holds this object's pointer, so it has to go before the tabs it writes to.
  platform::RemoveDebugOutputHook(m_debugHook);
  // Tabs go before the strip that holds their windows, and the frame goes last; its OnDestroy can
  // still store the placement and finds no tabs left.
  m_tabs.clear();
  m_tabWindow.DestroyAndUnregister();
  DestroyAndUnregister();
}

int COutputLog::Release() {
  // Kept in a local because m_refCount is gone after the delete.
  const int n = --m_refCount;
  if (n <= 0) delete this;
  return n;
}

const char* COutputLog::MenuName() { return platform::Sys("ﾛｸﾞﾋﾞｭｰﾜ(&L)"); }

CLogWnd* COutputLog::Tab(int32_t index) {
  return index >= 0 && size_t(index) < m_tabs.size() ? m_tabs[size_t(index)].get() : nullptr;
}

/* ===== tabs ===== */

bool COutputLog::MakeTabWindow(CLogWnd& tab) {
  if (!tab.Create(m_tabWindow.GetHwnd())) return false;
  m_tabWindow.AddTab(tab.Window(), tab.Name());
  return true;
}

int32_t COutputLog::AddTab(const char* name) {
  auto tab = std::make_unique<CLogWnd>(name ? name : "");
  // Without a window the tab is only recorded, and OnCreate makes its child window later. With
  // one, a failed Create returns -1 before the push, so the existing indices stay as they are.
  if (Window()) {
    if (!tab->Create(m_tabWindow.GetHwnd())) return -1;
    tab->ResetHorizontalScroll();
    tab->EnsureVisible(0, false);
    m_tabWindow.AddTab(tab->Window(), tab->Name());
  }
  m_tabs.push_back(std::move(tab));
  return int32_t(m_tabs.size()) - 1;
}

void COutputLog::AddText(int32_t tab, const char* text) {
  if (CLogWnd* log = Tab(tab); log && text) log->AddText(text);
}

void COutputLog::ClearTab(int32_t tab) {
  if (CLogWnd* log = Tab(tab)) log->Clear();
}

bool COutputLog::SaveText(int32_t tab, const char* fileName) {
  CLogWnd* log = Tab(tab);
  // A caller's name must pass IsSafeRelativeName before the tab sees it. SaveAs skips this test,
  // because there the user picks the path in a dialog.
  return log && fileName && IsSafeRelativeName(fileName) && log->SaveText(fileName, false);
}

bool COutputLog::SetSaveOnClose(int32_t tab, const char* fileName) {
  CLogWnd* log = Tab(tab);
  return log && fileName && IsSafeRelativeName(fileName) && log->SetSaveOnClose(fileName);
}

void COutputLog::CancelSaveOnClose(int32_t tab) {
  if (CLogWnd* log = Tab(tab)) log->CancelSaveOnClose();
}

/* ===== the window ===== */

bool COutputLog::Open() {
  if (HWND hwnd = Window()) {
    hwnd->Raise();
    return true;
  }
  int32_t placement[4] = {0, 0, 800, 600};
  bool cornerStored = false;
  win32only::CRegistry key;
  if (key.Open(win32only::RegistryRoot::kCurrentUser, kSettingsKey)) {
    const char* names[4] = {"WindowX", "WindowY", "WindowWidth", "WindowHeight"};
    for (int i = 0; i < 4; ++i) {
      uint32_t value = 0;
      if (!key.ReadDword(names[i], &value)) continue;
      // The cast brings negative corners back, as on a display left of the main one: OnDestroy
      // stores -100 as 0xFFFFFF9C, which reads as -100 again. A missing value keeps its default.
      placement[i] = int32_t(value);
      // Only WindowX and WindowY count, either one being enough. With sizes alone the corner is
      // still free, and PlaceClearOfGameMenus may choose it below.
      cornerStored |= i < 2;
    }
  }
  win32only::WindowParams& params = Params();
  params.title = platform::Sys("ログビューワ");
  params.className = "DPLogViewerClass";
  params.style = platform::WS_OVERLAPPEDWINDOW | platform::WS_CLIPCHILDREN;
  params.x = placement[0];
  params.y = placement[1];
  int32_t width = std::max(placement[2], dpanalysis::kLeastWindowWidth);
  int32_t height = std::max(placement[3], dpanalysis::kLeastWindowHeight);
  platform::DisplayRect clear;
  if (!cornerStored && dpanalysis::PlaceClearOfGameMenus(width, height, &clear)) {
    params.x = clear.x;
    params.y = clear.y;
    width = clear.width;
    height = clear.height;
  }
  params.width = std::min(width, kMaxMadeSide);
  params.height = std::min(height, kMaxMadeSide);
  if (!CreateFromParams()) return false;
  HWND hwnd = Window();
  if (platform::ToolFrame* frame = win32only::FrameOf(hwnd)) frame->SetMenuBar(FileMenu());
  // Gets the wanted size next to the made one, so that a window cut to kMaxMadeSide can grow back
  // as far as its display allows.
  KeepOnDesktop(hwnd, params.x, params.y, width, height, params.width, params.height);
  // WM_SIZE is sent by hand with the final client size, so OnSize fits the tab strip even when
  // KeepOnDesktop had nothing to move.
  win32only::RECT client;
  if (win32only::GetClientRect(hwnd, &client))
    win32only::SendMessage(hwnd, platform::WM_SIZE, 0,
                           platform::MakeLParam(client.right, client.bottom));
  win32only::ShowWindow(hwnd, win32only::SW_SHOW);
  hwnd->Raise();
  // OnCreate has already served the tabs it found; this picks up those still without a window.
  for (const auto& tab : m_tabs)
    if (!tab->Window() && !MakeTabWindow(*tab)) return false;
  return true;
}

bool COutputLog::Close() {
  if (Window()) win32only::DestroyWindow(Window());
  return true;
}

int64_t COutputLog::OnCreate(HWND hwnd, uint64_t, int64_t) {
  if (!m_tabWindow.Create(hwnd)) return -1;
  // The strip has to exist first, since MakeTabWindow uses it as the parent. A failure answers -1,
  // which makes the creation of the window fail.
  for (const auto& tab : m_tabs)
    if (!MakeTabWindow(*tab)) return -1;
  return 0;
}

int64_t COutputLog::OnSize(HWND, uint64_t, int64_t lParam) {
  if (m_tabWindow.GetHwnd())
    win32only::MoveWindow(m_tabWindow.GetHwnd(), 0, 0, platform::LowWord(lParam),
                          platform::HighWord(lParam));
  return 0;
}

void COutputLog::SaveAs(HWND hwnd) {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kSave;
  request.owner = hwnd.Get();
  request.filters = {{platform::Sys("ﾃｷｽﾄﾌｧｲﾙ (*.txt)"), "*.txt"},
                     {platform::Sys("すべてのﾌｧｲﾙ (*.*)"), "*.*"}};
  if (!platform::ShowFileDialog(&request)) return;
  // The strip's current entry names the tab by its window.
  const int32_t current = m_tabWindow.Selected();
  const auto& entries = m_tabWindow.Tabs();
  if (current < 0 || size_t(current) >= entries.size()) return;
  for (const auto& tab : m_tabs) {
    if (tab->Window() != entries[size_t(current)].child) continue;
    if (!tab->SaveText(request.name, true))
      ErrorBox(platform::Sys("【 %s 】の保存に失敗しました"), request.name.c_str());
    return;
  }
}

int64_t COutputLog::OnCommand(HWND hwnd, uint64_t wParam, int64_t) {
  switch (uint32_t(wParam & 0xFFFF)) {
    case kCmdClose:
      win32only::DestroyWindow(hwnd);
      break;
    case kCmdSaveAs:
      SaveAs(hwnd);
      break;
    default:
      break;
  }
  return 0;
}

int64_t COutputLog::OnDestroy(HWND hwnd, uint64_t, int64_t) {
  // Sizes are the client area's, as the window is made by its client size; the corner is the
  // frame's, where the window is made (window_place.h).
  win32only::RECT outer, client;
  win32only::CRegistry key;
  // The key is touched only when both rectangles could be read, so a failed query leaves the last
  // stored placement in force.
  if (win32only::GetWindowRect(hwnd, &outer) && win32only::GetClientRect(hwnd, &client) &&
      key.Create(win32only::RegistryRoot::kCurrentUser, kSettingsKey)) {
    int32_t frameLeft = 0, frameTop = 0;
    hwnd->GetFrameExtents(&frameLeft, &frameTop);
    key.WriteDword("WindowX", uint32_t(outer.left - frameLeft));
    key.WriteDword("WindowY", uint32_t(outer.top - frameTop));
    key.WriteDword("WindowWidth", uint32_t(client.right));
    key.WriteDword("WindowHeight", uint32_t(client.bottom));
  }
  for (const auto& tab : m_tabs) {
    tab->Glyphs().Clear();
    // Only the window goes: the CLogWnd stays in m_tabs with its index, and the next OnCreate
    // gives it a new window.
    tab->DestroyAndUnregister();
  }
  return 0;
}

IDorvyDebugPlugin* CreatePlugin(void* instance) { return new (std::nothrow) COutputLog(instance); }

}  // namespace dplogviewer
