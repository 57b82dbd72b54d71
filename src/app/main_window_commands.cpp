// The main window's menus and commands: menu preparation, the debug plug-in pop-up, menu,
// accelerator and system commands, the reset question, the version box and the manual.
#include <string>
#include <vector>

#include "app/debug_plugin.h"
#include "app/main_window.h"
#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"
#include "platform/codepage.h"
#include "platform/file_util.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

namespace halm0 {

using namespace platform;

// Takes the menu by reference and adds the pop-up cached in m_debugMenu, so a menu prepared after
// BuildDebugPluginMenu has stored its items still gets the plug-in entries. With no cached items
// only the manual item is touched.
void CMainWindow::PrepareMenu(MenuBar& menu) {
  GreyManualItem(menu, ManualExists());
  if (!m_debugMenu.items.empty()) InsertDebugPluginMenu(menu, m_debugMenu);
}

// Returns true on every path, so the result does not tell whether a pop-up was inserted. Without a
// window the change stays in m_menu and SetMenuBar is skipped.
bool CMainWindow::BuildDebugPluginMenu(const std::vector<std::string>& names) {
  if (names.empty()) return true;
  // Made once: the entries of the first start stay, in their order, across resets.
  if (m_debugMenu.items.empty()) m_debugMenu = MakeDebugPluginMenu(names);
  if (InsertDebugPluginMenu(m_menu, m_debugMenu) && m_window) m_window->SetMenuBar(m_menu);
  return true;
}

void CMainWindow::OnCommand(uint32_t command) {
  switch (command) {
    case kCmdSaveImage:
      m_hooks->SaveScreenshot();
      m_inputString.Reapply();
      return;
    case kCmdReturnToTitle:
      ConfirmReset();
      return;
    case kCmdQuit:
      // Quitting runs the same handler as a WM_CLOSE message, so both share one close path.
      OnMessage({WM_CLOSE, 0, 0});
      return;
    case kCmdVersion: {
      IHalm0Ini* ini = Lookup<IHalm0Ini>(m_mainSystem);
      // The name is tested for null because a std::string cannot be built from a null pointer.
      std::string text = ini && ini->GetGameName() ? ini->GetGameName() : "";
      text += "\r\n\r\nVersion ";
      if (m_versionText) text += m_versionText();
      ShowMessageBox(MessageBoxKind::kInfo, MessageBoxCaption(), text);
      return;
    }
    case kCmdManual:
      OpenManual();
      return;
    default:
      break;
  }
  // The range test comes before the subtraction: kCmdDebugPluginFirst gives index 0, the next
  // command 1. An index at or past the used count, or a null plug-in, does nothing.
  if (command >= kCmdDebugPluginFirst && command <= kCmdDebugPluginLast && m_debugPlugins) {
    int index = int(command - kCmdDebugPluginFirst);
    if (index < m_debugPlugins->GetUsedCount())
      if (IDorvyDebugPlugin* plugin = m_debugPlugins->GetPlugin(index)) plugin->Open();
  }
}

void CMainWindow::OnAccelerator(uint32_t command) {
  switch (command) {
    case kAccFullScreen:
    case kAccFullScreenF11:
      if (m_hooks->IsFullScreenMenuOpen()) return;
      if (m_hooks->IsFullScreen())
        m_hooks->LeaveFullScreen();
      else
        m_hooks->EnterFullScreen();
      return;
    case kAccReturnToTitle:
      ConfirmReset();
      return;
    case kAccScreenshot:
      m_hooks->SaveScreenshot();
      return;
    default:
      return;
  }
}

int CMainWindow::OnSysCommand(uint32_t command) {
  // Windows uses the low four bits of a system command itself, so they are masked off: 0xF032
  // becomes 0xF030, SC_MAXIMIZE.
  switch (command & 0xFFF0) {
    case kCmdRestoreWindow & 0xFFF0:
      // 40112 has its low bits set; the system's own commands never do.
      if (command != kCmdRestoreWindow) return 2;
      RestoreWindow();
      return 0;
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_RESTORE:
      m_hooks->OnSizeCommand(command & 0xFFF0);
      return 0;
    case SC_SCREENSAVE:
    case SC_MONITORPOWER:
      return m_screensaver.IsDisabled() ? 1 : 2;
    default:
      return 2;
  }
}

// Only marks the reset as pending; PumpMessages then returns false. With m_setting5 off there is
// no question, and any answer but Yes leaves everything as it was.
void CMainWindow::ConfirmReset() {
  if (m_settings.m_setting5) {
    int answer = ShowMessageBox(MessageBoxKind::kYesNo, m_title,
                                Sys("回到标题画面么？\n\n※没有保存的数据将会丢失"));
    if (answer != IDYES) return;
  }
  m_hooks->ShowCursorForGood();
  m_reset.Request();
}

// A game folder of C:\Game gives C:\Game\Manual\index.html. ManualExists reads an empty result as
// no manual.
std::string CMainWindow::GetManualPath() {
  if (!m_mainSystem) return {};
  auto* path = Lookup<IHalmxPath>(m_mainSystem);
  if (!path || !path->GetGameFolder()) return {};
  return PathAddSeparator(path->GetGameFolder()) + "Manual\\index.html";
}

bool CMainWindow::ManualExists() {
  std::string path = GetManualPath();
  return !path.empty() && filesystem::FileExists(path) && !filesystem::FolderExists(path);
}

void CMainWindow::OpenManual() {
  // The file is checked again here, since it may have gone after the menu item was prepared.
  if (!m_mainSystem || !ManualExists()) return;
  auto* web = Lookup<IOpenWeb>(m_mainSystem);
  // The path is a temporary, so the pointer is valid only until OpenHTML returns.
  if (web) web->OpenHTML(GetManualPath().c_str());
}

}  // namespace halm0
