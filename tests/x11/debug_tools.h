// The five development tools as the plug-in menu lists them, each with the way to its top window,
// for the X11 tests that open every tool.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "iface/debug.h"
#include "platform/host/window.h"
#include "platform/win32only/window_handle.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/logviewer/output_log.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/partsviewer/main_window.h"
#include "tools/soundviewer/dpsound_plugin.h"
#include "tools/soundviewer/main_window.h"
#include "tools/variables/dpvariable_app.h"
#include "x11/x11_stacking.h"

namespace omrtest {

inline constexpr int kLogViewerSlot = 2;

struct DebugTool {
  const char* name;
  int slot;  // in the plug-in menu
  std::function<win32only::HWND(IDorvyDebugPlugin*)> top;
};

inline const DebugTool kDebugTools[] = {
    {"debugger", 0,
     [](IDorvyDebugPlugin* p) -> win32only::HWND {
       auto* app = dynamic_cast<dpanalysis::CApp*>(p);
       return app ? app->Window().GetHwnd() : nullptr;
     }},
    {"variable viewer", 1,
     [](IDorvyDebugPlugin* p) -> win32only::HWND {
       auto* app = dynamic_cast<dpvariable::CApp*>(p);
       return app ? app->GetHwnd() : nullptr;
     }},
    {"log viewer", 2,
     [](IDorvyDebugPlugin* p) -> win32only::HWND {
       auto* log = dynamic_cast<dplogviewer::COutputLog*>(p);
       return log ? log->Window() : nullptr;
     }},
    {"parts viewer", 3,
     [](IDorvyDebugPlugin* p) -> win32only::HWND {
       auto* viewer = dynamic_cast<dpparts::DPParts*>(p);
       return viewer && viewer->MainWindow() ? viewer->MainWindow()->GetHwnd() : nullptr;
     }},
    {"sound viewer", 4,
     [](IDorvyDebugPlugin* p) -> win32only::HWND {
       auto* viewer = dynamic_cast<dpsound::CDPSoundSystem*>(p);
       return viewer && viewer->MainWindow() ? viewer->MainWindow()->GetHwnd() : nullptr;
     }},
};

// Where a strip (the game's or a tool's) last drew the item, in screen pixels.
inline bool ItemOnScreen(platform::Window& window, uint32_t command, const std::string& label,
                         X11Rect* rect) {
  int32_t left = 0, top = 0, right = 0, bottom = 0, x = 0, y = 0, r = 0, b = 0;
  if (!window.GetMenuItemRect(command, label, &left, &top, &right, &bottom) || right <= left ||
      bottom <= top || !window.GetWindowRect(&x, &y, &r, &b))
    return false;
  *rect = {x + left, y + top, right - left, bottom - top};
  return true;
}

}  // namespace omrtest
