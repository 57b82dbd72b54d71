// Running a game folder's program inside the test process on the SDL host services, as the X11
// tests of the tool windows do.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/main_system.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/host/window.h"
#include "platform/path_resolver.h"
#include "support/message_capture.h"

namespace omrtest {

// The folder is the process's base folder for the scope; the previous one comes back after.
class ScopedBaseFolder {
 public:
  explicit ScopedBaseFolder(const std::filesystem::path& folder) {
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(folder.string()));
  }
  ~ScopedBaseFolder() { filesystem::SetProcessBaseFolder(m_old); }
  ScopedBaseFolder(const ScopedBaseFolder&) = delete;
  ScopedBaseFolder& operator=(const ScopedBaseFolder&) = delete;

 private:
  std::string m_old = filesystem::GetProcessBaseFolder();
};

// Makes the folder's main system on the SDL host services, with its window shown, and runs the
// body with it; a failed start lists the boxes' texts when given.
inline void WithGameInProcess(
    const std::filesystem::path& folder,
    const std::function<void(halm0::CMainSystem&, platform::Window&)>& body,
    const MessageCapture* boxes = nullptr) {
  ScopedBaseFolder base(folder);
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  halm0::CMainSystem mainSystem;
  mainSystem.MainWindow().UseHost(host.get());
  ASSERT_TRUE(mainSystem.Init(nullptr, ""))
      << (boxes ? testing::PrintToString(boxes->Texts()) : std::string());
  body(mainSystem, *mainSystem.MainWindow().GetPlatformWindow());
}

// The game's and the tools' pumps, as the VM's loop runs them, until the condition holds (at most
// about five seconds).
inline bool PumpGameUntil(halm0::CMainSystem& system, const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    system.MainWindow().PumpMessages(10);
  }
  return condition();
}

// A few rounds of the pumps, so that what the X server and a window manager send next is taken.
inline void SettleGame(halm0::CMainSystem& system, int rounds = 20) {
  for (int i = 0; i < rounds; ++i) system.MainWindow().PumpMessages(10);
}

// A key press handed to the window as its events bring one (Escape closes a dropdown or dialog).
inline bool PressKey(platform::Window& window, int virtualKey) {
  platform::HostEvent press;
  press.kind = platform::HostEventKind::kKeyDown;
  press.virtualKey = virtualKey;
  return window.InjectEvent(press);
}

// Runs the folder's program to its end; a failed start lists the boxes' texts when given.
inline void RunGameInProcess(const std::filesystem::path& folder, int& exitCode,
                             const MessageCapture* boxes = nullptr) {
  WithGameInProcess(
      folder,
      [&](halm0::CMainSystem& mainSystem, platform::Window&) { exitCode = mainSystem.Run(); },
      boxes);
}

}  // namespace omrtest
