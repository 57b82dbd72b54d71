// The sound viewer plug-in object.
#include "tools/soundviewer/dpsound_plugin.h"

#include <new>

#include "platform/codepage.h"

namespace dpsound {

CDPSoundSystem::CDPSoundSystem(void* instance)
    : m_menuName(platform::Sys("ｻｳﾝﾄﾞ(&S)")),
      m_title(platform::Sys("サウンドデバッガ")),
      m_instance(instance) {}

int CDPSoundSystem::Release() {
  const int n = --m_refCount;
  if (n <= 0) delete this;
  return n;
}

const char* CDPSoundSystem::MenuName() { return m_menuName.c_str(); }

bool CDPSoundSystem::Open() {
  Close();
  m_mainWindow = std::make_unique<CMainWindow>(m_instance, m_title);
  WindowPlacement placement = m_defaults;
  CMainWindow::LoadPlacement(&placement);
  // A window that cannot be made leaves the object; the next Open or Close deletes it.
  m_mainWindow->Open(m_title, placement);
  return true;
}

bool CDPSoundSystem::Close() {
  if (!m_mainWindow) return false;
  m_mainWindow->DestroyWindowAndClass();
  m_mainWindow.reset();
  return true;
}

IDorvyDebugPlugin* CreatePlugin(void* instance) {
  return new (std::nothrow) CDPSoundSystem(instance);
}

}  // namespace dpsound
