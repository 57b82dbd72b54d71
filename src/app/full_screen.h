// Switching the main window between its frame and full screen: the presentation is suspended and
// its GPU objects released during a switch, the display mode changed for the view, the window
// frame swapped, and the device objects restored. A switch that fails returns to the frame it
// left, restores the device objects and presents again; its message stays.
#pragma once

#include <cstdint>
#include <functional>

#include "app/display_setting.h"
#include "app/surface_updater.h"
#include "iface/full_screen.h"

namespace halm0 {

// What a switch does to the window itself.
class IFullScreenFrame {
 public:
  // The windowed placement, kept for the return (with the window setting 3).
  virtual void SavePlacement() = 0;
  // No frame, covering the screen at the given client size; an exclusive display mode when the
  // display setting changed one.
  virtual bool ShowFullScreen(bool exclusiveMode, Size client) = 0;
  // The frame back at the saved placement or the view size, centred.
  virtual bool ShowWindowed() = 0;
  virtual Size GetClientSize() = 0;
  virtual void Minimise() = 0;
  virtual void OpenMinimised() = 0;
  virtual bool IsMinimised() = 0;

 protected:
  ~IFullScreenFrame() = default;
};

class CFullScreen : public IFullScreen {
 public:
  static constexpr uint32_t kResolutionSwitchPauseMs = 200;

  CFullScreen(CSurfaceUpdater& surface, CDisplaySetting& display)
      : m_surface(surface), m_display(display) {}
  ~CFullScreen() override = default;

  // The window's side of the switch; the frame must outlive this object.
  void SetFrame(IFullScreenFrame* frame) { m_frame = frame; }
  // Draws one frame (after a failed switch).
  void SetPresent(std::function<void()> present) { m_present = std::move(present); }
  // The window setting "last mode was full screen", written by every switch.
  void SetLastModeFlag(bool* lastMode) { m_lastMode = lastMode; }

  bool IsFullScreen() override { return m_fullScreen; }
  bool Enter() override;
  bool Leave() override;
  bool Toggle() { return m_fullScreen ? Leave() : Enter(); }

  // Window setting 0: full screen keeps the desktop resolution (kind 2) or changes it (kind 0).
  // In full screen the switch is made again with the new kind.
  bool SetDesktopResolution(bool on);
  bool GetDesktopResolution() const { return m_desktopResolution; }

  // System commands while in full screen.
  void OnMinimise();
  void OnMaximise();
  void OnRestore();
  // Another program took the foreground: with the window setting 4, give the display mode back
  // and minimise.
  void OnDeactivated(bool minimiseSetting);

 private:
  bool ChangeDisplayMode();
  // Releases the device objects when the engine is initialised; true when it did.
  bool SuspendPresentation();
  void ResumePresentation(bool restoreDevice);
  void ReturnToWindowed(bool restoreDevice);
  void TakeClientSize(Size client);

  CSurfaceUpdater& m_surface;
  CDisplaySetting& m_display;
  IFullScreenFrame* m_frame = nullptr;
  std::function<void()> m_present;
  bool* m_lastMode = nullptr;
  bool m_fullScreen = false;
  bool m_desktopResolution = true;
};

}  // namespace halm0
