// The host bundle: one object holding every host service. The process start builds it with the
// SDL (and OpenGL) versions; tests build a null one or fill it with recording versions.
//
// The host services, one small header each: windows and their events (window.h; one process-wide
// SDL event poll, sdl_event_poll.h), the GPU device (gpu_device.h), the audio device, the clock,
// message boxes, file dialogs (file_browser.h), the colour chooser, the clipboard, text input,
// cursor, joysticks, display modes, tool windows and the ImGui dialog windows (dialog_window.h),
// and termination requests. Each has an SDL or OpenGL version and a null one (null_services.cpp);
// recording versions live in tests/support. This folder is the only code that includes SDL, GL or
// ImGui headers.
#pragma once

#include <memory>

#include "platform/colour_dialog.h"
#include "platform/file_dialog.h"
#include "platform/host/audio_device.h"
#include "platform/host/clipboard.h"
#include "platform/host/clock.h"
#include "platform/host/gpu_device.h"
#include "platform/host/input.h"
#include "platform/host/text_input.h"
#include "platform/host/tool_window.h"
#include "platform/host/window.h"
#include "platform/message_box.h"

namespace platform {

struct HostServices {
  std::unique_ptr<WindowSystem> windows;
  std::unique_ptr<ToolWindowService> toolWindows;
  std::unique_ptr<GpuDevice> gpu;
  std::unique_ptr<host::AudioDevice> audio;
  // The boxes shown when a person is there; headless runs and tests still go through the
  // message-box layer's own choice (platform/message_box.h).
  std::unique_ptr<MessageBoxService> messageBoxes;
  // The file dialogs a person gets; installed with the message boxes.
  std::unique_ptr<FileDialogService> fileDialogs;
  // The colour picker a person gets; installed with the message boxes.
  std::unique_ptr<ColourDialogService> colourDialogs;
  std::unique_ptr<Clipboard> clipboard;
  std::unique_ptr<TextInput> textInput;
  InputService input;
  Clock* clock = nullptr;  // ProcessClock(): the one clock of the process
};

std::unique_ptr<HostServices> CreateSDLHostServices();
// Null windows, devices, clipboard and text input; headless message boxes.
std::unique_ptr<HostServices> CreateNullHostServices();

// The bundle of the run, for code that reaches a host service without an owner to ask (the
// process-wide clipboard wrapper); null when none is installed.
HostServices* ProcessHostServices();
class ScopedProcessHostServices {
 public:
  explicit ScopedProcessHostServices(HostServices& host);
  ~ScopedProcessHostServices();
  ScopedProcessHostServices(const ScopedProcessHostServices&) = delete;
  ScopedProcessHostServices& operator=(const ScopedProcessHostServices&) = delete;

 private:
  HostServices* m_previous;
};

// Installs the bundle's message boxes and file dialogs as the host's for its lifetime.
class ScopedHostMessageBoxes {
 public:
  explicit ScopedHostMessageBoxes(HostServices& host);
  ~ScopedHostMessageBoxes();
  ScopedHostMessageBoxes(const ScopedHostMessageBoxes&) = delete;
  ScopedHostMessageBoxes& operator=(const ScopedHostMessageBoxes&) = delete;
};

}  // namespace platform
