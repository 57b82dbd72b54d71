// The tool-window service: further top-level windows (development tools, dialogs) beside the main
// window, each with its own message queue. The process-wide poll gives a tool window its own
// events only; the host's quit request and unfocused keys stay with the main window.
#pragma once

#include <memory>

#include "platform/host/window.h"

namespace platform {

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
};

std::unique_ptr<ToolWindowService> CreateSDLToolWindowService();
std::unique_ptr<ToolWindowService> CreateNullToolWindowService();

}  // namespace platform
