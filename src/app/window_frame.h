// The main window's side of a full-screen switch, over the host window.
#pragma once

#include "app/full_screen.h"
#include "platform/host/window.h"

namespace halm0 {

class CWindowFrame : public IFullScreenFrame {
 public:
  // The window (not owned) and the windowed client size to return to.
  void SetWindow(platform::Window* window) { m_window = window; }
  void SetWindowedSize(Size size) { m_windowed = size; }

  void SavePlacement() override;
  bool ShowFullScreen(bool exclusiveMode, Size client) override;
  bool ShowWindowed() override;
  Size GetClientSize() override;
  void Minimise() override;
  void OpenMinimised() override;
  bool IsMinimised() override;

 private:
  platform::Window* m_window = nullptr;
  Size m_windowed;
  Size m_saved;
};

}  // namespace halm0
