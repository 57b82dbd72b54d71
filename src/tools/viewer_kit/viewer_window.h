// The base of every window of the parts and sound viewers: a window that owns its window class
// and hands its messages to one virtual handler through its viewer's own window procedure. Both
// viewers use this one code base; ViewerCopy gives each its differences and its own tables.
//
// The kit also holds split windows with draggable borders, the pixel controller, the list header
// and rows, the column chooser, the toolbar, scroll bars, brushes and the colour dialog.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/tool_frame.h"
#include "platform/win32only/window.h"
#include "platform/win32only/window_ops.h"

namespace dpparts {

enum class ViewerCopy { kParts, kSound };

using HWND = win32only::HWND;

class CWindow {
 public:
  CWindow(ViewerCopy copy, std::string className);
  // Destroys the window and forgets the class; the handler of an object being torn down is
  // never called.
  virtual ~CWindow();
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  virtual int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) = 0;

  // Registers the class once; true when registered now or before. A class name the copy has
  // registered for another object fails with the registration box.
  bool addWindowClass();
  // Registers the class, makes the window (a pane when the style has WS_CHILD), shows and
  // updates it; failures show their box.
  bool cleateWindow(const std::string& title, uint32_t style, int32_t x, int32_t y, int32_t width,
                    int32_t height, HWND parent);
  // Destroys the window, clears the handle and unregisters the class.
  void DestroyWindowAndClass();

  HWND GetHwnd() const { return m_hwnd; }
  const std::string& ClassName() const { return m_className; }
  bool IsClassRegistered() const { return m_classRegistered; }
  ViewerCopy Copy() const { return m_copy; }

  // The copy's window procedure: the handle table filled when a window's first message arrives
  // from its creation and emptied at WM_DESTROY, before the object's handler runs.
  static int64_t WindowProc(ViewerCopy copy, HWND hwnd, uint32_t message, uint64_t wParam,
                            int64_t lParam, CWindow* creating);
  // The object the copy's table holds for a handle; null when none.
  static CWindow* FromHandle(ViewerCopy copy, HWND hwnd);

 protected:
  static int64_t Def(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
    return win32only::DefWindowProc(hwnd, message, wParam, lParam);
  }

 private:
  // Carries the host's messages for this window into the copy's procedure.
  struct Router : win32only::CWindowCallback {
    CWindow* owner = nullptr;
    bool creating = false;
    int64_t OnMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) override;
  };

  ViewerCopy m_copy;
  std::string m_className;
  bool m_classRegistered = false;
  HWND m_hwnd = nullptr;
  Router m_router;
  win32only::CWindow m_window;
};

}  // namespace dpparts

namespace dpsound {
using dpparts::CWindow;
using dpparts::HWND;
}  // namespace dpsound
