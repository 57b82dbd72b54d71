// The tool-window service: further top-level windows (development tools, dialogs) beside the main
// window, each with its own message queue. The process-wide poll gives a tool window its own
// events only; the host's quit request and unfocused keys stay with the main window.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/window.h"

namespace platform {

// Where the main window and its menus are on the screen, for tool windows that must leave the
// menus reachable.
struct MainMenuPlace {
  DisplayRect window;  // the outer rectangle, the window manager's frame included
  // The part of the window its menus use: from the window's top down past the menu strip to the
  // lowest row a menu the strip drops down can reach.
  DisplayRect menus;
  // The window manager's frame around the main window (a new tool window gets one like it).
  int32_t frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
};

class ToolWindowService {
 public:
  virtual ~ToolWindowService() = default;
  // A tool window, not yet created: call Create.
  virtual std::unique_ptr<Window> CreateToolWindow() = 0;
  // The display a new tool window opens on, before one exists: the null display by default.
  virtual bool GetDisplayMetrics(DisplayMetrics* metrics) {
    *metrics = NullDisplayMetrics();
    metrics->menuHeight = 0;
    return true;
  }
  // The main window's menus on the screen; false when no main window shows its strip (none
  // made, hidden, minimised, full screen, or the null display).
  virtual bool GetMainMenuPlace(MainMenuPlace* place) {
    (void)place;
    return false;
  }
  // The outer rectangles (the window manager's frame included) of the tool windows shown now,
  // replacing the list's contents; none by default.
  virtual void GetShownToolPlaces(std::vector<DisplayRect>* places) { places->clear(); }
};

std::unique_ptr<ToolWindowService> CreateSDLToolWindowService();
std::unique_ptr<ToolWindowService> CreateNullToolWindowService();

}  // namespace platform
