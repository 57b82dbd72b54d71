// The five development tools as the plug-in menu lists them, each with the way to its top window,
// for the X11 tests that open every tool.
#pragma once

#include <functional>

#include "iface/debug.h"
#include "platform/win32only/window_handle.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/logviewer/output_log.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/partsviewer/main_window.h"
#include "tools/soundviewer/dpsound_plugin.h"
#include "tools/soundviewer/main_window.h"
#include "tools/variables/dpvariable_app.h"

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

}  // namespace omrtest
