// The main-system services of the parts core.
#include "parts/core/parts_services.h"

#include "iface/component_registry.h"
#include "iface/main_window.h"
#include "platform/debug_output.h"
#include "vm/vm_interface.h"

namespace partsengine {

namespace {

IMainWindow2* MainWindow() {
  IMainSystem* mainSystem = GetMainSystem();
  return mainSystem ? static_cast<IMainWindow2*>(mainSystem->GetInterface(kGuidMainWindow2))
                    : nullptr;
}

}  // namespace

int32_t GetMainViewWidth() {
  IMainWindow2* window = MainWindow();
  return window ? window->GetViewWidth() : 0;
}

int32_t GetMainViewHeight() {
  IMainWindow2* window = MainWindow();
  return window ? window->GetViewHeight() : 0;
}

bool ShowPartsErrorBox(const std::string& text) {
  IMainSystem* mainSystem = GetMainSystem();
  auto* vm = mainSystem ? static_cast<IVM*>(mainSystem->GetInterface(kGuidVM)) : nullptr;
  auto* box = vm ? static_cast<IErrorMsgBox*>(vm->GetInterface(kGuidErrorMsgBox)) : nullptr;
  if (!box) {
    DebugPrint("%s", text.c_str());
    return false;
  }
  return box->Show(text.c_str());
}

}  // namespace partsengine
