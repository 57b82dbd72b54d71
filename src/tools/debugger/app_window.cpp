// The debugger's main window: its children, layout, menu, run state and settings.
#include "tools/debugger/app_window.h"

#include <algorithm>

#include "iface/debug.h"
#include "platform/codepage.h"
#include "platform/host/menu.h"
#include "platform/win32only/registry.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/func_stack_info.h"
#include "tools/kit/window_place.h"

namespace dpanalysis {

namespace {

using platform::MenuCommand;
using platform::MenuPopup;
using platform::MenuSeparator;

constexpr uint32_t kRefreshMs = 500;
constexpr int32_t kDefaultWidth = 800;
constexpr int32_t kDefaultHeight = 600;
// A stored font size outside the range is not taken.
constexpr int kMinFontSize = 8;
constexpr int kMaxFontSize = 64;

// The VM and breakpoint commands that are on only while paused.
constexpr int kPausedCommands[] = {40037, 40038, 40039, 40041, 40043, 40045, 40047, 40049, 40051};

// The value behind the pointer is written only on success, so callers load their default first and
// may ignore the result. The stored word is read back as signed: 0xFFFFFFF8 comes out as -8, which
// a window left of the main display needs.
bool ReadSetting(const char* name, int32_t* value) {
  win32only::CRegistry key;
  uint32_t stored = 0;
  if (!key.Open(win32only::RegistryRoot::kCurrentUser, kDebuggerSettingsKey) ||
      !key.ReadDword(name, &stored))
    return false;
  *value = int32_t(stored);
  return true;
}

// A key that can't be created is passed over without a report, and the next start then finds the
// former value or the default.
void WriteSetting(const char* name, int32_t value) {
  win32only::CRegistry key;
  if (key.Create(win32only::RegistryRoot::kCurrentUser, kDebuggerSettingsKey))
    key.WriteDword(name, uint32_t(value));
}

}  // namespace

// Ties the child objects together by address before any window exists. The pointers go to members
// of this object, so they stay valid over repeated Create and Destroy calls and are set only here.
CAppWindow::CAppWindow(CDebugVM* vm) : m_vm(vm), m_breakPoints(&m_bpWnd) {
  m_source.m_bpWnd = &m_bpWnd;
  m_source.m_status = &m_status;
  m_source.m_vm = vm;
  m_source.m_appWindow = this;
  m_bpWnd.m_sourceWnd = &m_source;
  m_funcStack.m_sourceWnd = &m_source;
  m_workspace.m_sourceWnd = &m_source;
}

// The window must go here in the body: once the base destructor runs, the child members are gone
// and virtual calls no longer reach this class's handlers.
CAppWindow::~CAppWindow() {
  m_timer.Kill();
  DestroyAndUnregister();
}

void CAppWindow::BuildMenu() {
  m_menu = {
      MenuPopup("ﾌｧｲﾙ(&F)", {MenuCommand(40035, "ｿｰｽｺｰﾄﾞを出力(&S)"), MenuSeparator(),
                             MenuCommand(40003, "閉じる(&C)")}),
      MenuPopup(
          "VM(&V)",
          {MenuCommand(40036, "一時停止(&P)"), MenuCommand(40037, "再開(&R)"),
           MenuCommand(40038, "ｽﾃｯﾌﾟ実行(&S)"), MenuCommand(40039, "一行ｽﾃｯﾌﾟ実行(&O)"),
           MenuCommand(40041, "一行ｽﾃｯﾌﾟ実行(System無視)"),
           MenuCommand(40043, "関数終了まで実行(&F)"), MenuCommand(40045, "次の行まで実行(&N)"),
           MenuCommand(40047, "次の行まで実行(System無視)")}),
      MenuPopup("ﾌﾞﾚｲｸﾎﾟｲﾝﾄ(&B)", {MenuCommand(40049, "ﾌﾞﾚｲｸﾎﾟｲﾝﾄの挿入/削除(&I)"),
                                   MenuCommand(40051, "全てのﾌﾞﾚｲｸﾎﾟｲﾝﾄの削除(&A)"),
                                   MenuCommand(40052, "ﾌﾞﾚｲｸﾎﾟｲﾝﾄを挿入して実行(&R)")}),
      MenuPopup("表示(&V)", {MenuPopup("ﾌｫﾝﾄｻｲｽﾞ(&F)",
                                       {MenuCommand(40055, "大(&B)"), MenuCommand(40056, "中(&N)"),
                                        MenuCommand(40057, "小(&S)")})}),
  };
  // The lookup result is used without a null check, so these three ids must stay in the menu built
  // just above.
  for (int id : {40055, 40056, 40057})
    platform::FindMenuCommand(m_menu, uint32_t(id))->radio = true;
}

// Edits to m_menu change only the model; this call hands it to the frame. With no frame, the model
// alone keeps the state.
void CAppWindow::ApplyMenu() {
  if (platform::ToolFrame* frame = win32only::FrameOf(m_hwnd)) frame->SetMenuBar(m_menu);
}

platform::MenuItem* CAppWindow::FindMenuItem(int command) {
  return platform::FindMenuCommand(m_menu, uint32_t(command));
}

bool CAppWindow::IsMenuItemEnabled(int command) const {
  const platform::MenuItem* item = platform::FindMenuCommand(m_menu, uint32_t(command));
  return item && !item->greyed;
}

bool CAppWindow::IsMenuItemChecked(int command) const {
  const platform::MenuItem* item = platform::FindMenuCommand(m_menu, uint32_t(command));
  return item && item->checked;
}

// Changes the menu model and the tool bar button together, but does not push the menu: the caller
// ends a run of changes with one ApplyMenu. Before the tool bar exists, only the model is changed.
void CAppWindow::EnableCommand(int command, bool enabled) {
  if (platform::MenuItem* item = FindMenuItem(command)) item->greyed = !enabled;
  if (HWND bar = m_toolBar.GetHwnd())
    win32only::SendMessage(bar, TB_ENABLEBUTTON, uint64_t(command), enabled ? 1 : 0);
}

// Checks the entry with the given id and clears the other two, so at most one of the three sizes
// is marked.
void CAppWindow::CheckFontItem(int command) {
  for (int id : {40055, 40056, 40057})
    if (platform::MenuItem* item = FindMenuItem(id)) item->checked = id == command;
  ApplyMenu();
}

bool CAppWindow::Create(IDebugFile* debugFile) {
  // A null argument reopens with the file of the last call; it fails only when there has never
  // been one.
  if (debugFile) m_debugFile = debugFile;
  if (!m_debugFile) return false;
  m_source.m_debugFile = m_debugFile;
  m_bpWnd.m_debugFile = m_debugFile;
  m_funcStack.m_debugFile = m_debugFile;
  m_workspace.m_debugFile = m_debugFile;
  // Closes a window left from an earlier call before the menu and the placement are set up afresh.
  DestroyAndUnregister();
  BuildMenu();
  // Forgets the rectangle of the earlier window, so that StorePlacement can't write it for the new
  // one.
  m_hasNormal = false;

  platform::DisplayRect place{win32only::CW_USEDEFAULT, win32only::CW_USEDEFAULT, kDefaultWidth,
                              kDefaultHeight};
  // The rectangle already holds the defaults, and a failed read leaves its field as it is. One
  // stored coordinate is enough for the place to count as stored.
  const bool storedX = ReadSetting("WindowX", &place.x);
  const bool storedY = ReadSetting("WindowY", &place.y);
  ReadSetting("WindowWidth", &place.width);
  ReadSetting("WindowHeight", &place.height);
  place = FitStoredPlace(place, storedX || storedY);
  win32only::WindowParams& params = Params();
  params.className = "Halm0DPAnalysisClass";
  params.title = platform::Sys("ﾃﾞﾊﾞｯｶﾞ - OmrelRun");
  params.style = platform::WS_OVERLAPPEDWINDOW;
  params.parent = nullptr;
  params.role = platform::WindowRole::kTool;
  params.x = place.x;
  params.y = place.y;
  params.width = place.width;
  params.height = place.height;
  // OnCreate runs inside this call, so a child that can't be made also ends here, and the children
  // already made are taken down.
  if (!CreateFromParams()) {
    DestroyAndUnregister();
    return false;
  }
  KeepOnDisplay(m_hwnd);
  // OnSize lays the children out from the message's parameter alone, so the present client size is
  // packed into it: for 800 by 600, low word 800 and high word 600.
  win32only::RECT client;
  if (win32only::GetClientRect(m_hwnd, &client))
    win32only::SendMessage(m_hwnd, platform::WM_SIZE, 0,
                           platform::MakeLParam(client.right, client.bottom));
  NoteNormalRect();

  // The trees are filled only now because their controls are made in OnCreate. A tree that fails
  // closes the whole window again.
  m_workspace.Clear();
  if (!m_workspace.BuildSourceTree(&m_trees[0]) || !m_workspace.BuildFunctionTree(&m_trees[1]) ||
      !m_workspace.BuildStructTree(&m_trees[2])) {
    DestroyAndUnregister();
    return false;
  }
  return true;
}

void CAppWindow::Activate() {
  if (IsOpen()) m_hwnd->Raise();
}

// Builds from the outside in, as each child needs its parent's handle: the outer splitter holds
// the tab window and the inner splitter, which holds the source view and the breakpoint list. On
// failure it returns at once and leaves the clean-up to Create.
bool CAppWindow::CreateChildren(HWND hwnd) {
  // 1-3: the image list, the splitters and the tab window.
  if (!m_imageList.Create(CImageList::TreeIcons())) return false;
  if (!m_outer.Create(hwnd) || !m_inner.Create(m_outer.GetHwnd())) return false;
  m_outer.m_right = m_inner.GetHwnd();
  if (!m_tab.Create(m_outer.GetHwnd())) return false;
  // 4-6: the trees, the call stack, the source view and the breakpoint list.
  const uint64_t ids[3] = {kSourceTreeId, kFunctionTreeId, kStructTreeId};
  for (int i = 0; i < 3; ++i) {
    if (!m_trees[i].Create(m_tab.GetHwnd(), m_instance, ids[i])) return false;
    m_trees[i].Control().SetImageList(m_imageList.Images());
  }
  if (!m_funcStack.Create(m_tab.GetHwnd())) return false;
  if (!m_source.Create(m_inner.GetHwnd()) || !m_bpWnd.Create(m_inner.GetHwnd())) return false;
  // 7-8: the tool bar and the status bar.
  if (!m_toolBar.Create(hwnd, m_instance)) return false;
  if (!m_statusBar.Create(hwnd, kStatusBarId, true)) return false;
  m_status.m_hwnd = m_statusBar.GetHwnd();
  // 9: the source-file table.
  const int count = m_debugFile->GetSourceCount();
  if (!ResetSourceTable(count)) return false;
  // Each index gets an entry in both the table and the source view. A null name becomes an empty
  // string instead of being skipped, which would shift the numbers of the files after it.
  for (int i = 0; i < count; ++i) {
    const char* name = m_debugFile->GetSourceName(i);
    SetSourceFileName(i, name ? name : "");
    if (!m_source.AddSource(name ? name : "", m_debugFile->GetSourceText(i))) return false;
  }
  // 10-11: the tabs and the panes.
  const char* names[3] = {"ﾌｧｲﾙ", "関数", "ﾒｿｯﾄﾞ"};
  for (int i = 0; i < 3; ++i) m_tab.AddTab(m_trees[i].GetHwnd(), platform::Sys(names[i]));
  m_tab.AddTab(m_funcStack.GetHwnd(), platform::Sys("関数ｽﾀｯｸ"));
  // Starts at 1, so the source tree in tab 0 stays visible while the function tree, the struct
  // tree and the call stack are hidden.
  for (size_t i = 1; i < m_tab.Tabs().size(); ++i)
    win32only::ShowWindow(m_tab.Tabs()[i].child, win32only::SW_HIDE);
  m_outer.m_left = m_tab.GetHwnd();
  m_inner.m_left = m_source.GetHwnd();
  m_inner.m_right = m_bpWnd.GetHwnd();
  return true;
}

int64_t CAppWindow::OnCreate(HWND hwnd, uint64_t, int64_t) {
  if (!CreateChildren(hwnd)) return -1;
  ApplyMenu();
  // 12-14: run state, focus, font size, title and the refresh timer.
  SetRunState(g_debuggerState.m_paused ? RunState::kPaused : RunState::kRunning);
  win32only::SetFocus(m_source.GetHwnd());
  // SetFontSize moves the mark only for 20, 16 and 12. With a stored size of 14, the mark set here
  // stays on the middle entry.
  CheckFontItem(40056);
  int32_t size = kDefaultFontSize;
  // A size out of range is replaced, not clamped: 7 and 65 both give 16. The read may already have
  // overwritten the variable, hence the second assignment.
  if (!ReadSetting("FontSize", &size) || size < kMinFontSize || size > kMaxFontSize)
    size = kDefaultFontSize;
  SetFontSize(size);
  if (m_app) m_app->UpdateTitle(this, true);
  m_timer.Start(hwnd, kRefreshMs);
  return 0;
}

// Gives the outer splitter what the two bars leave over. With a client height of 600, a tool bar
// of 28 and a status bar of 20, it starts at 28 and is 552 high; a window lower than its bars
// gives 0, not a negative height.
int64_t CAppWindow::OnSize(HWND, uint64_t, int64_t lParam) {
  const int32_t w = platform::LowWord(lParam), h = platform::HighWord(lParam);
  int32_t th = 0, sh = 0;
  win32only::RECT rect;
  if (HWND bar = m_toolBar.GetHwnd()) {
    win32only::SendMessage(bar, platform::WM_SIZE, 0, lParam);
    if (win32only::GetClientRect(bar, &rect)) th = rect.bottom;
  }
  if (HWND status = m_statusBar.GetHwnd(); status && win32only::GetClientRect(status, &rect))
    sh = rect.bottom;
  if (HWND outer = m_outer.GetHwnd())
    win32only::MoveWindow(outer, 0, th, w, std::max(h - th - sh, 0));
  if (HWND status = m_statusBar.GetHwnd()) {
    win32only::SendMessage(status, platform::WM_SIZE, 0, lParam);
    // These are right edges, not widths: at a width of 800 the first part ends at 640, and -1 runs
    // the second to the window's edge.
    const int32_t parts[2] = {w - 160, -1};
    win32only::SendMessage(status, SB_SETPARTS, 2, reinterpret_cast<int64_t>(parts));
  }
  NoteNormalRect();
  return 0;
}

int64_t CAppWindow::OnMove(HWND, uint64_t, int64_t) {
  NoteNormalRect();
  return 0;
}

int64_t CAppWindow::OnCommand(HWND, uint64_t wParam, int64_t lParam) {
  if (m_app) m_app->OnCommand(this, int(wParam), lParam);
  return 0;
}

int64_t CAppWindow::OnTimer(HWND, uint64_t, int64_t) {
  // Follows the VM only while it runs; when paused, the refresh leaves the source view where the
  // user scrolled it.
  if (m_app) m_app->UpdateTitle(this, !g_debuggerState.m_paused);
  return 0;
}

// The timer stops first so that no refresh meets a half-closed window, and the placement is read
// while the window still exists.
int64_t CAppWindow::OnDestroy(HWND, uint64_t, int64_t) {
  m_timer.Kill();
  m_workspace.Clear();
  StorePlacement();
  DestroyAndUnregister();
  return 0;
}

void CAppWindow::NoteNormalRect() {
  platform::DisplayRect place;
  // A failed read keeps the last good rectangle, so a window closed while maximised stores its
  // earlier normal place.
  if (!ReadStoredPlace(m_hwnd, &place)) return;
  m_normal = {place.x, place.y, place.width, place.height};
  m_hasNormal = true;
}

// The outer corner and the client size, as the window is made from them (window_place.h).
void CAppWindow::StorePlacement() {
  NoteNormalRect();
  if (!m_hasNormal) return;
  WriteSetting("WindowX", m_normal.left);
  WriteSetting("WindowY", m_normal.top);
  WriteSetting("WindowWidth", m_normal.right);
  WriteSetting("WindowHeight", m_normal.bottom);
  m_hasNormal = false;
}

void CAppWindow::SetTitle(std::string title) {
  m_title = std::move(title);
  if (IsOpen()) m_hwnd->SetTitle(m_title);
}

// Command 40036 is on while running and the nine listed ones while paused. Command 40052 is in
// neither group and keeps its state.
void CAppWindow::SetRunState(RunState state) {
  m_runState = state;
  const bool paused = state == RunState::kPaused;
  EnableCommand(40036, !paused);
  for (int command : kPausedCommands) EnableCommand(command, paused);
  ApplyMenu();
}

void CAppWindow::ShowPosition(const CFuncStackInfo& snapshot, bool follow) {
  m_stackRows = snapshot.m_displayNames;
  m_followed = follow;
  CDebuggerState& state = g_debuggerState;
  const bool shown = win32only::IsWindow(m_source.GetHwnd());
  if (follow) {
    // The old number is kept for the comparison below: the source view is laid out again only when
    // the followed file changes, while the scroll happens each time.
    const int previous = state.m_followedFile;
    state.m_followedFile = state.m_currentFile;
    if (shown) {
      if (previous != state.m_followedFile) m_source.Relayout();
      m_source.ScrollToLine(state.m_currentLine);
      win32only::InvalidateRect(m_source.GetHwnd());
      win32only::UpdateWindow(m_source.GetHwnd());
    }
    m_workspace.SelectSource(state.m_followedFile);
  }
  m_funcStack.SetRows(snapshot);
  if (shown) {
    win32only::InvalidateRect(m_source.GetHwnd());
    win32only::UpdateWindow(m_source.GetHwnd());
  }
}

void CAppWindow::SetFontSize(int size) {
  m_fontSize = size;
  m_source.SetFontHeight(size);
  m_bpWnd.SetFontHeight(size);
  // The client size hasn't changed, so no size message would come by itself; it is sent by hand to
  // run the panes' size handling with the new font height.
  for (CTextChildWnd* pane :
       {static_cast<CTextChildWnd*>(&m_source), static_cast<CTextChildWnd*>(&m_bpWnd)}) {
    win32only::RECT client;
    if (win32only::GetClientRect(pane->GetHwnd(), &client))
      win32only::SendMessage(pane->GetHwnd(), platform::WM_SIZE, 0,
                             platform::MakeLParam(client.right, client.bottom));
  }
  WriteSetting("FontSize", size);
  if (size == 20) CheckFontItem(40055);
  if (size == 16) CheckFontItem(40056);
  if (size == 12) CheckFontItem(40057);
  if (IsOpen()) win32only::InvalidateRect(m_hwnd);
}

void CAppWindow::ToggleBreakpointAtCursor() {
  // File and line count from 0, and -1 means no cursor, so both must be set.
  if (!m_breakPoints || m_cursorFile < 0 || m_cursorLine < 0) return;
  m_breakPoints->ToggleAt(m_cursorFile, m_cursorLine);
  if (win32only::IsWindow(m_source.GetHwnd())) {
    win32only::InvalidateRect(m_source.GetHwnd());
    win32only::UpdateWindow(m_source.GetHwnd());
  }
}

// Without a cursor position nothing is inserted, but the resume command still goes to the plug-in
// object.
void CAppWindow::InsertBreakpointAndRun() {
  if (m_breakPoints && m_cursorFile >= 0 && m_cursorLine >= 0)
    m_breakPoints->EnsureAt(m_cursorFile, m_cursorLine);
  if (m_app) m_app->OnCommand(this, 40037, 0);
}

void CAppWindow::DeleteSelectedBreakpoint() {
  if (m_breakPoints) m_breakPoints->DeleteSelected();
}

}  // namespace dpanalysis
