// The colour-chooser layer.
#include "platform/colour_dialog.h"

#include <atomic>

#include "platform/headless.h"

namespace platform {

namespace {

// Routes each colour request to one service: an installed one wins even in a headless run, then
// the host's picker, then a built-in one that cancels.
std::atomic<ColourDialogService*> g_service{nullptr};
std::atomic<ColourDialogService*> g_hostService{nullptr};

}  // namespace

ColourDialogService* SetColourDialogService(ColourDialogService* service) {
  return g_service.exchange(service);
}

void SetHostColourDialogService(ColourDialogService* service) { g_hostService.store(service); }

bool ShowColourDialog(ColourDialogRequest* request) {
  static HeadlessColourDialogService s_headless;
  ColourDialogService* service = g_service.load();
  if (!service) {
    service = g_hostService.load();
    if (!service || IsHeadless()) service = &s_headless;
  }
  // The service works on the caller's own request and may change its colour before answering
  // false, so the value is saved to put back.
  const uint32_t initial = request->colour;
  if (service->Show(request)) return true;
  request->colour = initial;
  return false;
}

}  // namespace platform
