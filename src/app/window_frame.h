// The main window's side of a full-screen switch, over the host window.
#pragma once

#include <functional>

#include "app/full_screen.h"
#include "platform/host/window.h"

namespace halm0 {

class CWindowFrame : public IFullScreenFrame {
 public:
  // The window (not owned) and the windowed client size to return to.
  void SetWindow(platform::Window* window) { m_window = window; }
  void SetWindowedSize(Size size) { m_windowed = size; }
  // The main window's own placement: remembering it before a switch and fitting the frame after
  // the return (the saved place with setting 3, else the view size centred). Without them the
  // client size is kept and the frame is centred at the windowed size.
  void SetPlacement(std::function<void()> save, std::function<void()> fit) {
    m_save = std::move(save);
    m_fit = std::move(fit);
  }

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
  std::function<void()> m_save;
  std::function<void()> m_fit;
};

}  // namespace halm0
