// Building the host bundle.
#include "platform/host/host_services.h"

#include "platform/host/colour_picker.h"
#include "platform/host/file_browser.h"
#include "platform/host/message_box.h"

namespace platform {

std::unique_ptr<HostServices> CreateSDLHostServices() {
  auto host = std::make_unique<HostServices>();
  host->windows = CreateSDLWindowSystem();
  host->toolWindows = CreateSDLToolWindowService();
  host->gpu = CreateOpenGLDevice();
  host->audio = host::CreateSDLAudioDevice();
  host->messageBoxes = CreateSDLMessageBoxService();
  host->fileDialogs = CreateSDLFileDialogService();
  host->colourDialogs = CreateSDLColourDialogService();
  host->clipboard = CreateSDLClipboard();
  host->textInput = CreateSDLTextInput();
  // Borrowed, not owned: the bundle holds a plain pointer and does not delete the clock.
  host->clock = &ProcessClock();
  return host;
}

std::unique_ptr<HostServices> CreateNullHostServices() {
  auto host = std::make_unique<HostServices>();
  host->windows = CreateNullWindowSystem();
  host->toolWindows = CreateNullToolWindowService();
  host->gpu = CreateNullGpuDevice();
  host->audio = host::CreateNullAudioDevice();
  host->messageBoxes = std::make_unique<HeadlessMessageBoxService>();
  host->fileDialogs = std::make_unique<HeadlessFileDialogService>();
  host->colourDialogs = std::make_unique<HeadlessColourDialogService>();
  host->clipboard = CreateNullClipboard();
  host->textInput = CreateNullTextInput();
  // The same clock as in the SDL bundle, so time is not faked here.
  host->clock = &ProcessClock();
  return host;
}

namespace {
HostServices* g_processHost = nullptr;
}  // namespace

HostServices* ProcessHostServices() { return g_processHost; }

// Scopes nest: with A installed and then B, the end of B puts A back. They must end in reverse
// order, and the bundle must outlive its scope, since only its address is kept.
ScopedProcessHostServices::ScopedProcessHostServices(HostServices& host)
    : m_previous(g_processHost) {
  g_processHost = &host;
}

ScopedProcessHostServices::~ScopedProcessHostServices() { g_processHost = m_previous; }

// Hands over raw pointers while the bundle keeps ownership, so the bundle must outlive this object
// and its three services must not be replaced meanwhile.
ScopedHostMessageBoxes::ScopedHostMessageBoxes(HostServices& host) {
  SetHostMessageBoxService(host.messageBoxes.get());
  SetHostFileDialogService(host.fileDialogs.get());
  SetHostColourDialogService(host.colourDialogs.get());
}

// Resets to null, not to what was installed before, so unlike ScopedProcessHostServices these do
// not nest: the end of an inner one uninstalls the outer one's services too.
ScopedHostMessageBoxes::~ScopedHostMessageBoxes() {
  SetHostMessageBoxService(nullptr);
  SetHostFileDialogService(nullptr);
  SetHostColourDialogService(nullptr);
}

}  // namespace platform
