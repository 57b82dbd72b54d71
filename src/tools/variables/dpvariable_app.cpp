// The variable viewer's plug-in frame and main window: creation, layout, menu, commands, the
// refresh timer and the settings.
#include "tools/variables/dpvariable_app.h"

#include <algorithm>
#include <new>

#include "iface/component_registry.h"
#include "iface/halm0_ini.h"
#include "iface/main_system.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/host/display.h"
#include "platform/host/menu.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "platform/win32only/registry.h"
#include "tools/kit/window_place.h"
#include "tools/variables/find_page_reference.h"
#include "tools/variables/search_dialog.h"
#include "vm/vm_debug_interface.h"
#include "vm/vm_interface.h"

namespace dpvariable {

namespace {

using platform::MenuCommand;
using platform::MenuPopup;
using platform::MenuSeparator;

// A stored font size outside the range is not taken.
constexpr int kMinFontSize = 8;
constexpr int kMaxFontSize = 64;
constexpr uint32_t kStyle = 0x02CF0000;  // overlapped window with clip-children

// The value is written only on success, so callers put their default in first and may ignore the
// result. A negative number survives the unsigned store: -5 is kept as 0xFFFFFFFB and comes back
// as -5.
bool ReadSetting(const char* key, const char* name, int32_t* value) {
  win32only::CRegistry registry;
  uint32_t stored = 0;
  if (!registry.Open(win32only::RegistryRoot::kCurrentUser, key) ||
      !registry.ReadDword(name, &stored))
    return false;
  *value = int32_t(stored);
  return true;
}

// The key is made when it does not exist yet. A failure is not reported, and the setting is then
// simply not kept.
void WriteSetting(const char* key, const char* name, int32_t value) {
  win32only::CRegistry registry;
  if (registry.Create(win32only::RegistryRoot::kCurrentUser, key))
    registry.WriteDword(name, uint32_t(value));
}

}  // namespace

CApp::CApp() {
  // The views are wired together before any window exists: all five share one document and know
  // the free-watch view, where pages are opened.
  m_free.m_status = &m_status;
  m_status.m_wnd.bar = &m_statusWnd;
  for (CVarWnd* view : {static_cast<CVarWnd*>(&m_root), static_cast<CVarWnd*>(&m_global),
                        static_cast<CVarWnd*>(&m_currentFunc), static_cast<CVarWnd*>(&m_funcStack),
                        static_cast<CVarWnd*>(&m_free)}) {
    view->m_document = &m_document;
    view->m_freeWnd = &m_free;
  }
}

CApp::~CApp() {
  m_timer.Kill();
  // The window must go here, while the object is still a CApp: messages sent during destruction
  // still reach its handlers, and the child members they use are still alive.
  DestroyAndUnregister();
}

int CApp::Release() {
  // The count is copied first, because the member may not be read once the object is deleted. It
  // starts at 1 for the creator.
  const int n = --m_refCount;
  if (n <= 0) delete this;
  return n;
}

/* ===== the tool frame ===== */

bool CApp::Init() {
  IMainSystem* main = GetMainSystem();
  if (!main) return false;
  auto* ini = Lookup<IHalm0Ini2>(main);
  if (!ini) return false;
  // Beside the program in the base folder, as the debug information is found: the bare code
  // name would depend on the current folder.
  const char* code = ini->GetCodeName();
  // A code name "game.bin" gives "game.DebugV" in the base folder.
  m_debugVPath = PathAddSeparator(filesystem::GetProcessBaseFolder()) +
                 PathRemoveExtension(code ? code : "") + ".DebugV";
  // The debugging tools end with the run, before the VM goes: they may keep its views.
  auto vm = Lookup<IVM>(main);
  // A plain pointer with no reference of its own, so it is valid only as long as the VM lives.
  m_debug = Lookup<IVMDebug>(vm.get()).get();
  return m_debug && m_document.Attach();
}

bool CApp::Open() {
  if (IsOpen()) {
    m_hwnd->Raise();
    return true;
  }
  // The document is filled before the window is made, because the check-box strip asks it for the
  // groups during creation. On failure no window is made.
  if (!m_document.Rebuild(m_debugVPath)) return false;
  DestroyAndUnregister();
  // The menu must exist before Create, since OnCreate marks the font items and hands the menu to
  // the frame.
  BuildMenu();
  m_hasNormal = false;

  // Each setting that is missing leaves its default here, independently of the others.
  platform::DisplayRect place{win32only::CW_USEDEFAULT, win32only::CW_USEDEFAULT, kDefaultWidth,
                              kDefaultHeight};
  const bool storedX = ReadSetting(kViewerSettingsKey, "WindowX", &place.x);
  const bool storedY = ReadSetting(kViewerSettingsKey, "WindowY", &place.y);
  // Only a stored coordinate is raised to 0. CW_USEDEFAULT is negative as a signed number, and the
  // clamp would turn it into a fixed position at the edge.
  if (storedX) place.x = std::max(place.x, 0);
  if (storedY) place.y = std::max(place.y, 0);
  ReadSetting(kViewerSettingsKey, "WindowWidth", &place.width);
  ReadSetting(kViewerSettingsKey, "WindowHeight", &place.height);
  place = dpanalysis::FitStoredPlace(place, storedX || storedY);
  win32only::WindowParams& params = Params();
  params.className = "DPVariableClass";
  params.title = platform::Sys("変数デバッガ");
  params.style = kStyle;
  params.parent = nullptr;
  params.role = platform::WindowRole::kTool;
  params.x = place.x;
  params.y = place.y;
  params.width = place.width;
  params.height = place.height;
  if (!Create()) {
    DestroyAndUnregister();
    return false;
  }
  dpanalysis::KeepOnDisplay(m_hwnd);
  win32only::RECT client;
  // The strip and the split window were made with no size, so a size message is sent by hand to
  // lay them out before the window is shown.
  if (win32only::GetClientRect(m_hwnd, &client))
    win32only::SendMessage(m_hwnd, platform::WM_SIZE, 0,
                           platform::MakeLParam(client.right, client.bottom));
  NoteNormalRect();
  m_hwnd->Show(platform::WindowVisibility::kShown);
  win32only::UpdateWindow(m_hwnd);
  m_hwnd->Raise();
  return true;
}

bool CApp::Close() {
  DestroyAndUnregister();
  return true;
}

const char* CApp::MenuName() { return platform::Sys("変数(&V)"); }

/* ===== creation ===== */

bool CApp::CreateChildren(HWND hwnd) {
  // 1: the tool bar; resume is off while the VM runs.
  if (!m_toolBar.Create(hwnd, m_instance)) return false;
  EnableResume(false);
  // 2-3: the split window with the tab window and the free-watch view, and the lists.
  win32only::WindowParams& split = m_split.Params();
  split.className = "DPVariable_SplitWndLRClass";
  split.title.clear();
  split.parent = hwnd;
  split.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN;
  split.x = split.y = 0;
  split.width = split.height = 0;
  if (!m_split.Create() || !m_tab.Create(m_split.GetHwnd())) return false;
  if (!m_free.Create(m_split.GetHwnd())) return false;
  // The order here is the tab order, and the names below must match it.
  CVarWnd* const views[4] = {&m_root, &m_global, &m_currentFunc, &m_funcStack};
  for (CVarWnd* view : views)
    if (!view->Create(m_tab.GetHwnd())) return false;
  m_split.m_left = m_tab.GetHwnd();
  m_split.m_right = m_free.GetHwnd();
  // 4: the tabs, the first one shown.
  const char* names[4] = {"ﾙｰﾄ", "ｸﾞﾛｰﾊﾞﾙ", "ｶﾚﾝﾄ関数", "関数ｽﾀｯｸ"};
  for (int i = 0; i < 4; ++i) m_tab.AddTab(views[i]->GetHwnd(), platform::Sys(names[i]), views[i]);
  // The first list is left showing; the others wait until their tab is chosen.
  for (int i = 1; i < 4; ++i) win32only::ShowWindow(views[i]->GetHwnd(), win32only::SW_HIDE);
  // 5-7: the status window, the search edit and the group check boxes.
  if (!m_statusWnd.Create(hwnd, CStatusBar::kControlId, true)) return false;
  if (!m_search.Create(m_tab, m_instance, &m_document)) return false;
  if (!m_checkBox.Create(hwnd, &m_document)) return false;
  return true;
}

int64_t CApp::OnCreate(HWND hwnd, uint64_t, int64_t) {
  // The -1 makes the creation fail, and Open then removes whatever was already made.
  if (!CreateChildren(hwnd)) return -1;
  ApplyMenu();
  // 8-9: the font size and the refresh timer.
  CheckFontItem(kCmdFontMedium);
  int32_t size = kDefaultFontSize;
  // The limits themselves are accepted. A stored 70 becomes 16, and SetFontSize writes the 16 back
  // over it.
  if (!ReadSetting(kFontSettingsKey, "FontSize", &size) || size < kMinFontSize ||
      size > kMaxFontSize)
    size = kDefaultFontSize;
  SetFontSize(size);
  // Started last, because each tick uses the free-watch view and the status line.
  m_timer.Start(hwnd, kRefreshMs);
  return 0;
}

/* ===== menu ===== */

void CApp::BuildMenu() {
  m_menu = {
      MenuPopup("ﾌｧｲﾙ(&F)", {MenuCommand(kCmdClose, "閉じる(&C)")}),
      MenuPopup("編集(&E)", {MenuCommand(kCmdSearch, "検索(&F)...")}),
      MenuPopup("表示(&V)", {MenuPopup("ﾌｫﾝﾄｻｲｽﾞ(&F)", {MenuCommand(kCmdFontLarge, "大(&B)"),
                                                        MenuCommand(kCmdFontMedium, "中(&N)"),
                                                        MenuCommand(kCmdFontSmall, "小(&S)")})}),
      MenuPopup("その他(&T)", {MenuCommand(kCmdResume, "VMの再開(&R)"),
                               MenuCommand(kCmdPause, "VMの一時停止(&P)"),
                               MenuCommand(kCmdTypeNames, "型名の表示on/off(&T)"), MenuSeparator(),
                               MenuCommand(kCmdPageLeaks, "ページリークの調査(&L)")}),
  };
  // The lookup is not tested here, so these three commands must stay in the menu above.
  for (int id : {kCmdFontLarge, kCmdFontMedium, kCmdFontSmall})
    platform::FindMenuCommand(m_menu, uint32_t(id))->radio = true;
}

void CApp::ApplyMenu() {
  if (platform::ToolFrame* frame = win32only::FrameOf(m_hwnd)) frame->SetMenuBar(m_menu);
}

bool CApp::IsMenuItemChecked(int command) const {
  const platform::MenuItem* item = platform::FindMenuCommand(m_menu, uint32_t(command));
  return item && item->checked;
}

void CApp::CheckFontItem(int command) {
  // Every item is set, not just the chosen one, so marking one clears the other two.
  for (int id : {kCmdFontLarge, kCmdFontMedium, kCmdFontSmall})
    if (platform::MenuItem* item = platform::FindMenuCommand(m_menu, uint32_t(id)))
      item->checked = id == command;
  ApplyMenu();
}

void CApp::SetFontSize(int size) {
  m_fontSize = size;
  for (CVarWnd* view : {static_cast<CVarWnd*>(&m_root), static_cast<CVarWnd*>(&m_global),
                        static_cast<CVarWnd*>(&m_currentFunc), static_cast<CVarWnd*>(&m_funcStack),
                        static_cast<CVarWnd*>(&m_free)}) {
    view->SetFontHeight(size);
    win32only::RECT client;
    // The window keeps its size when the font changes, so no size message would come by itself;
    // each view is sent one with its present client size.
    if (win32only::GetClientRect(view->GetHwnd(), &client))
      win32only::SendMessage(view->GetHwnd(), platform::WM_SIZE, 0,
                             platform::MakeLParam(client.right, client.bottom));
  }
  WriteSetting(kFontSettingsKey, "FontSize", size);
  if (size == 20) CheckFontItem(kCmdFontLarge);
  if (size == 16) CheckFontItem(kCmdFontMedium);
  if (size == 12) CheckFontItem(kCmdFontSmall);
}

/* ===== layout ===== */

int64_t CApp::OnSize(HWND, uint64_t, int64_t lParam) {
  // The bars take their own heights first and the split window gets the rest. With a tool bar 29
  // high, t is 28: the strip covers 28 to 56 and the split window starts at 56. In a client area
  // 768 high with a status window of 20, it is 768 - 56 - 20 = 692 high.
  const int32_t w = platform::LowWord(lParam), h = platform::HighWord(lParam);
  win32only::RECT rect;
  int32_t statusHeight = 0;
  if (HWND status = m_statusWnd.GetHwnd()) {
    win32only::SendMessage(status, platform::WM_SIZE, 0, lParam);
    if (win32only::GetClientRect(status, &rect)) statusHeight = rect.bottom;
  }
  int32_t t = 0;
  if (HWND bar = m_toolBar.Bar().GetHwnd()) {
    win32only::SendMessage(bar, platform::WM_SIZE, 0, lParam);
    if (win32only::GetClientRect(bar, &rect)) t = rect.bottom - 1;
  }
  if (HWND strip = m_checkBox.GetHwnd()) win32only::MoveWindow(strip, 0, t, w, t);
  if (HWND split = m_split.GetHwnd())
    win32only::MoveWindow(split, 0, 2 * t, w, std::max(h - 2 * t - statusHeight, 0));
  NoteNormalRect();
  return 0;
}

int64_t CApp::OnMove(HWND, uint64_t, int64_t) {
  NoteNormalRect();
  return 0;
}

/* ===== commands ===== */

void CApp::EnableResume(bool resumeOn) {
  // One of the two buttons is on at a time. They follow the last command given here; the VM is not
  // asked for its state.
  m_toolBar.Bar().EnableButton(kCmdResume, resumeOn);
  m_toolBar.Bar().EnableButton(kCmdPause, !resumeOn);
}

void CApp::BringGlobalsForward() { m_tab.SelectTabByWindow(m_global.GetHwnd()); }

void CApp::FindLeaks() {
  std::string report;
  const bool clean = m_document.FindPageLeaks(report);
  platform::ShowMessageBox(platform::MessageBoxKind::kInfo, "DPVariable",
                           clean ? platform::Sys("エラーは見つかりませんでした") : report);
}

int64_t CApp::OnCommand(HWND, uint64_t wParam, int64_t) {
  // Only the low word is the command, so the menu, the tool bar and the check-box strip all arrive
  // here alike.
  switch (int(wParam & 0xFFFF)) {
    case kCmdClose:
      DestroyAndUnregister();
      break;
    case kCmdSearch: {
      // The globals' tab comes forward first, because the dialog searches that list. The dialog
      // may live on the stack since DoModal returns only when it is closed.
      BringGlobalsForward();
      CSearchDlg dialog(&m_document, &m_global);
      dialog.DoModal(m_hwnd);
      break;
    }
    case kCmdFontLarge:
    case kCmdFontMedium:
    case kCmdFontSmall: {
      const int command = int(wParam & 0xFFFF);
      SetFontSize(command == kCmdFontLarge ? 20 : command == kCmdFontMedium ? 16 : 12);
      if (IsOpen()) win32only::InvalidateRect(m_hwnd);
      break;
    }
    case kCmdResume:
      if (m_debug) m_debug->Continue();
      EnableResume(false);
      break;
    case kCmdPause:
      if (m_debug) m_debug->Break();
      EnableResume(true);
      break;
    case kCmdTypeNames:
      BringGlobalsForward();
      m_global.m_showTypeNames = !m_global.m_showTypeNames;
      m_global.Refresh();
      break;
    case kCmdPageLeaks:
      FindLeaks();
      break;
    case kCmdGroupsChanged:
      BringGlobalsForward();
      // The strip has already set the group's flag and run the filter, so the list only has to be
      // shown again.
      m_global.Refresh();
      break;
    default:
      break;
  }
  return 0;
}

/* ===== refresh ===== */

void CApp::Tick() {
  const int64_t bytes = m_document.GetHeapBytes();
  // The status field has 32 bits: a heap of 3,000,000,000 bytes is shown as 2147483647 instead of
  // wrapping to a negative number.
  m_status.m_memoryBytes = int32_t(std::min<int64_t>(bytes, INT32_MAX));
  // Cleared on failure, so that the name of an earlier function does not stay on the status line.
  if (!m_document.GetCurrentFuncName(m_status.m_funcName)) m_status.m_funcName.clear();
  m_status.m_objectPath = m_free.GetPathText();
  m_status.Update();
  m_free.Refresh();
}

int64_t CApp::OnTimer(HWND, uint64_t, int64_t) {
  Tick();
  return 0;
}

void CApp::ShowVariable(int32_t page, int32_t cell) {
  // The codes are 0 root, 1 globals, 2 current function, 3 call stack, and -1 the object of a
  // call-stack frame. For example {3, 2, 5} selects row 2 of the call stack and item 5 in the
  // free-watch view. For globals the row is the place in the filtered list, not the variable's
  // number.
  const PageReference found = FindPageReference(m_document, page, cell);
  CVarWnd* view = found.code == 0   ? static_cast<CVarWnd*>(&m_root)
                  : found.code == 1 ? static_cast<CVarWnd*>(&m_global)
                  : found.code == 2 ? static_cast<CVarWnd*>(&m_currentFunc)
                                    : static_cast<CVarWnd*>(&m_funcStack);
  m_tab.SelectTabByWindow(view->GetHwnd());
  // The list row comes before the free-watch item, since selecting a row can open another page
  // there.
  view->SelectAndShow(found.row);
  if (found.code == -1) m_funcStack.RightClickRow(found.row);  // the frame's object
  m_free.SelectAndShow(found.item);
}

/* ===== destruction and placement ===== */

int64_t CApp::OnDestroy(HWND, uint64_t, int64_t) {
  // The timer stops first, so no tick meets half-removed children. The placement is read next,
  // while the window still exists.
  m_timer.Kill();
  StorePlacement();
  DestroyAndUnregister();
  return 0;
}

void CApp::NoteNormalRect() {
  platform::DisplayRect place;
  if (!IsOpen() || !dpanalysis::ReadStoredPlace(m_hwnd, &place)) return;
  // The rectangle's right and bottom hold the width and height: a window at 100, 50 of 1024 by 768
  // gives right 1024, not 1124. When the place cannot be read, the last one noted is kept.
  m_normal = {place.x, place.y, place.width, place.height};
  m_hasNormal = true;
}

// The outer corner and the client size, as the window is made from them (window_place.h);
// nothing while minimised.
void CApp::StorePlacement() {
  // A minimised window writes nothing, so the settings stored earlier stay in force.
  if (!m_hwnd || m_hwnd->IsMinimized()) {
    m_hasNormal = false;
    return;
  }
  NoteNormalRect();
  if (!m_hasNormal) return;
  WriteSetting(kViewerSettingsKey, "WindowX", m_normal.left);
  WriteSetting(kViewerSettingsKey, "WindowY", m_normal.top);
  WriteSetting(kViewerSettingsKey, "WindowWidth", m_normal.right);
  WriteSetting(kViewerSettingsKey, "WindowHeight", m_normal.bottom);
  m_hasNormal = false;
}

IDorvyDebugPlugin* CreatePlugin(void* instance) {
  // Gives null when memory runs out. Otherwise the caller holds the single reference and ends it
  // with Release.
  CApp* app = new (std::nothrow) CApp;
  if (app) app->m_instance = instance;
  return app;
}

}  // namespace dpvariable
