// What the main window asks of the full-screen switch and the frame presentation, which live in
// their own files. The defaults are a window that is never in full screen and a presentation
// that only shows the host frame; those features override what they build.
#pragma once

#include <cstdint>

namespace halm0 {

class IMainWindowHooks {
 public:
  virtual ~IMainWindowHooks() = default;

  virtual bool IsFullScreen() { return false; }
  // The full-screen pop-up menu is open (the full-screen accelerators wait for it to close).
  virtual bool IsFullScreenMenuOpen() { return false; }
  virtual bool EnterFullScreen() { return false; }
  virtual bool LeaveFullScreen() { return true; }
  // The window manager's minimise, maximise and restore (SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE).
  virtual void OnSizeCommand(uint32_t command) { (void)command; }
  // Back to the desktop's display mode (activation lost in full screen, shutdown).
  virtual void RestoreDisplayMode() {}
  // Saves a screenshot of the view.
  virtual bool SaveScreenshot() { return false; }
  // The cursor stops being hidden by the game and is shown (before a reset).
  virtual void ShowCursorForGood() {}
  // A menu of the window opened or closed (the cursor stays visible over it).
  virtual void SetMenuOpen(bool open) { (void)open; }
};

}  // namespace halm0
