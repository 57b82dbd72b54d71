// The parts viewer plug-in object.
#include "tools/partsviewer/dpparts_plugin.h"

#include <new>

#include "platform/codepage.h"

namespace dpparts {

DPParts::DPParts(void* instance)
    : m_menuName(platform::Sys("ﾊﾟｰﾂ(&P)")),
      m_title(platform::Sys("ﾊﾟｰﾂﾃﾞﾊﾞｯｶﾞ")),
      m_instance(instance) {}

int DPParts::Release() {
  const int n = --m_refCount;
  if (n <= 0) delete this;
  return n;
}

bool DPParts::Open() {
  // An open viewer is closed and opened afresh: fresh windows, settings read again.
  m_mainWindow.reset();
  m_mainWindow = std::make_unique<CMainWindow>(m_instance, m_title);
  WindowPlacement placement = m_defaults;
  CMainWindow::LoadPlacement(&placement);
  // A window that cannot be made leaves the object; the next Open or Close deletes it.
  m_mainWindow->Open(m_title, placement);
  return true;
}

bool DPParts::Close() {
  if (!m_mainWindow || !m_mainWindow->GetHwnd()) return true;
  m_mainWindow.reset();
  return true;
}

IDorvyDebugPlugin* CreatePlugin(void* instance) { return new (std::nothrow) DPParts(instance); }

}  // namespace dpparts
