// The SystemService component: the main system's services bound on first use, the screen capture
// into a script array, the manual's path and the machine descriptions the library answers. This
// folder holds it with the SystemService library; the main system adds its descriptor.
#pragma once

#include <cstdint>
#include <string>

#include "iface/full_screen.h"
#include "iface/halmx_path.h"
#include "iface/input.h"
#include "iface/library_table.h"
#include "iface/main_system.h"
#include "iface/main_window.h"
#include "iface/services.h"
#include "iface/vm_access.h"
#include "iface/volume_valancer.h"
#include "platform/bridge_message_queue.h"

class IGraph;
class IGraphEngine;
class IHalm0Ini2;

namespace systemservice {

// The bound services are the main system's long-lived members: never released here.
class CApp {
 public:
  // Keeps the supplier with a reference.
  explicit CApp(IComponentSupplier* supplier) : m_supplier(supplier) {
    if (m_supplier) m_supplier->AddRef();
  }
  virtual ~CApp() {
    if (m_supplier) m_supplier->Release();
  }
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  // True once every service is bound; the first missing one answers false (those fetched before
  // it stay). Binding empties the message list.
  bool BindMainSystem();

  // The sound engine's volume store, looked up on each call; null without a sound engine.
  IVolumeValancer* Volumes();
  // A group of the store; false outside 0 .. count - 1 or without a store.
  bool ValidGroup(int32_t group);

  // Null until bound.
  IGameVersion* GameVersion() { return m_bound ? m_gameVersion : nullptr; }
  IFullScreen* FullScreen() { return m_bound ? m_fullScreen : nullptr; }
  IDXOption* DXOption() { return m_bound ? m_dxOption : nullptr; }
  IHalm0Ini2* Ini() { return m_bound ? m_ini : nullptr; }
  IHalmxPath* Path() { return m_bound ? m_path : nullptr; }
  IWindowSetting* WindowSetting() { return m_bound ? m_windowSetting : nullptr; }
  IMouseCursorConfig* CursorConfig() { return m_bound ? m_cursorConfig : nullptr; }
  IDisableScreensaver* Screensaver() { return m_bound ? m_screensaver : nullptr; }
  IMainWindow3* MainWindow() { return m_bound ? m_mainWindow : nullptr; }
  IOpenWeb* OpenWeb() { return m_bound ? m_openWeb : nullptr; }
  IReset* Reset() { return m_bound ? m_reset : nullptr; }

  // The current view size of the main window; false (0 × 0) when unbound.
  bool GetViewSize(int32_t& width, int32_t& height);
  // Renders the frame into a surface of the view's size, scales it down by the power of two and
  // copies the pixels into the array, one int a pixel (bytes red, green, blue, alpha from the
  // lowest). False with the array untouched for a scale that is not a power of two.
  bool CaptureScreenToArray(IVMArray* array, int32_t scale);
  // The game folder + "Manual\index.html"; empty when unbound.
  std::string GetManualPath();
  bool ExistManual();

  bool HasMessage();
  bool PopMessage(int32_t& value);

 private:
  IComponentSupplier* m_supplier;  // one reference
  bool m_bound = false;
  IGameVersion* m_gameVersion = nullptr;
  IGraph* m_graph = nullptr;
  IFullScreen* m_fullScreen = nullptr;
  IDXOption* m_dxOption = nullptr;
  IHalm0Ini2* m_ini = nullptr;
  IHalmxPath* m_path = nullptr;
  IWindowSetting* m_windowSetting = nullptr;
  IMouseCursorConfig* m_cursorConfig = nullptr;
  IDisableScreensaver* m_screensaver = nullptr;
  IMainWindow3* m_mainWindow = nullptr;
  IOpenWeb* m_openWeb = nullptr;
  IReset* m_reset = nullptr;
  // Nothing in the runtime posts to it: it stays empty.
  bridgemessage::CBridgeMessageQueue m_messages;
};

// n when it has exactly one bit set, else the next power of two above it (1 for n <= 1).
int32_t RoundUpToPowerOfTwo(int32_t n);

// Physical memory in MiB from /proc/meminfo: total, and total minus available. False when the
// file lacks either line.
bool ReadMemorySize(int32_t& totalMB, int32_t& usedMB, const char* meminfoPath = "/proc/meminfo");

// The clock GetDate and GetTime read, in seconds since 1970: the system's unless a test sets
// another (null restores it).
using NowFunction = int64_t (*)();
void SetNowFunction(NowFunction now);
int64_t Now();

// The creation step: replaces the component; true. The supplier is kept without a reference.
bool CreateSystemService(IComponentSupplier* supplier);
void DestroySystemService();
// Null before creation.
CApp* GetSystemService();

const hll::LibraryTable& SystemServiceLibrary();

}  // namespace systemservice
