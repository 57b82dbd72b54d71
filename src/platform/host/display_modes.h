// Display modes and full screen for the main window: the modes the first display offers, the
// desktop's size and depth, and switching a window between its frame, a full screen at the
// desktop's mode and a full screen with a display mode of its own (the host restores the desktop
// mode when that window leaves full screen or is minimised).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/display.h"

namespace platform {

class Window;

class DisplayModes {
 public:
  virtual ~DisplayModes() = default;
  // Every mode of the first display (bytesPerPixel as reported); false when none can be read.
  virtual bool ListModes(std::vector<DisplayMode>& modes) = 0;
  virtual bool GetDesktopMode(DisplayMode* mode) = 0;
  // The window covers the screen in the given mode.
  virtual bool SetExclusiveMode(const DisplayMode& mode) = 0;
  // The desktop mode is back.
  virtual bool RestoreMode() = 0;
};

enum class FullScreenKind { kWindowed, kDesktop, kExclusive };

// The display-mode service over the host, applied to the window (not owned; may be null until
// it exists).
class HostDisplayModes : public DisplayModes {
 public:
  void SetWindow(Window* window) { m_window = window; }
  bool ListModes(std::vector<DisplayMode>& modes) override;
  bool GetDesktopMode(DisplayMode* mode) override;
  bool SetExclusiveMode(const DisplayMode& mode) override;
  bool RestoreMode() override;

 private:
  Window* m_window = nullptr;
};

// Switches the window's frame: windowed, a full screen over the desktop, or a full screen in the
// mode set by SetExclusiveMode. False when the host refuses.
bool SetWindowFullScreen(Window& window, FullScreenKind kind);
// A windowed client area of this size, centred on the screen.
bool SetWindowClientSizeCentred(Window& window, int32_t width, int32_t height);
// Whether SDL holds the window minimised (the full-screen system commands ask; they minimise and
// restore it through the window's own Minimize and Restore).
bool IsWindowMinimised(Window& window);

}  // namespace platform
