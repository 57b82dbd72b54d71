// The parts viewer plug-in: its menu entry opens the viewer's main window, made afresh at every
// opening at the placement it was last closed at.
//
// The viewer's reader takes a snapshot of part numbers and queries that never create or convert a
// part, view or sprite (parts_engine_wrapper.h); on it sit the detail lines of every part kind and
// construction step, the parts list (21 switchable columns, sorting, hidden parts grey or left
// out), the tree pane, the sprite page, the thumbnail and the pixel view.
#pragma once

#include <memory>
#include <string>

#include "iface/debug.h"
#include "tools/partsviewer/main_window.h"

namespace dpparts {

class DPParts : public IDorvyDebugPlugin {
 public:
  explicit DPParts(void* instance = nullptr);
  ~DPParts() override = default;

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  bool Init() override { return true; }
  // Closes an open window, then makes a new one; true even when that fails.
  bool Open() override;
  // Destroys an open window and deletes its object; a window closed by the user leaves its
  // object until the next Open. Always true.
  bool Close() override;
  const char* MenuName() override { return m_menuName.c_str(); }

  CMainWindow* MainWindow() { return m_mainWindow.get(); }

  WindowPlacement m_defaults;
  std::string m_menuName;
  std::string m_title;  // the main window's class name and caption

 private:
  int m_refCount = 1;
  std::unique_ptr<CMainWindow> m_mainWindow;
  void* m_instance;
};

// The component's object (count 1); null without memory.
IDorvyDebugPlugin* CreatePlugin(void* instance);

}  // namespace dpparts
