// The sound viewer plug-in: its menu entry opens the viewer's main window, made afresh at every
// opening at the placement it was last closed at.
//
// The viewer reads channel rows from the sound engine (sound_engine_reader.h), sorted and filtered
// by category, into its list window; below them the volume pane shows how the highlighted channel's
// volume is composed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "iface/debug.h"
#include "tools/soundviewer/main_window.h"

namespace dpsound {

class CDPSoundSystem : public IDorvyDebugPlugin {
 public:
  explicit CDPSoundSystem(void* instance = nullptr);
  ~CDPSoundSystem() override { Close(); }

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  bool Init() override { return true; }
  // Closes an open window, then makes a new one; true even when that fails.
  bool Open() override;
  // False without a main window object; else destroys the window and deletes the object.
  bool Close() override;
  const char* MenuName() override;

  CMainWindow* MainWindow() { return m_mainWindow.get(); }

  WindowPlacement m_defaults;
  std::string m_menuName;
  std::string m_title;

 private:
  int m_refCount = 1;
  std::unique_ptr<CMainWindow> m_mainWindow;
  void* m_instance;
};

// The component's object (count 1); null without memory.
IDorvyDebugPlugin* CreatePlugin(void* instance);

}  // namespace dpsound
