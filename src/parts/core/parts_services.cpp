// The main-system services of the parts core.
#include "parts/core/parts_services.h"

#include "data/zpk_interface.h"
#include "iface/component_registry.h"
#include "iface/debug.h"
#include "iface/ini.h"
#include "iface/main_window.h"
#include "platform/debug_output.h"
#include "platform/file_path.h"
#include "platform/text_util.h"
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

namespace {

IComponentSupplier* s_supplier = nullptr;  // one reference

}  // namespace

void SetPartsSupplier(IComponentSupplier* supplier) {
  if (supplier) supplier->AddRef();
  if (s_supplier) s_supplier->Release();
  s_supplier = supplier;
}

void* FindSuppliedInterface(const GUID& guid) {
  if (s_supplier) return s_supplier->GetInterface(guid);
  IMainSystem* mainSystem = GetMainSystem();
  return mainSystem ? mainSystem->GetInterface(guid) : nullptr;
}

bool CArchiveBinding::Bind() {
  Release();
  IMainSystem* mainSystem = GetMainSystem();
  if (!mainSystem) return false;
  auto* archives = static_cast<IZPKFactory*>(mainSystem->GetInterface(kGuidZPKFactory));
  auto* ini = static_cast<IHalm0Ini*>(mainSystem->GetInterface(kGuidHalm0Ini));
  if (!archives || !ini) return false;
  auto* debugMode = static_cast<IDebugMode*>(mainSystem->GetInterface(kGuidDebugMode));
  archives->AddRef();  // the lookup adds none
  m_archives = archives;
  m_development = debugMode && debugMode->IsDebugMode();
  m_gameFolder = filesystem::GetProcessBaseFolder();
  const char* codeName = ini->GetCodeName();
  m_codeName = codeName ? codeName : "";
  return true;
}

bool CArchiveBinding::LoadGameArchive(int32_t set, std::string_view suffix) {
  if (!m_archives) return false;
  const std::string name = PathRemoveExtension(m_codeName) + std::string(suffix);
  if (!m_archives->IsExist(name.c_str())) return true;
  return m_archives->Load(set, name.c_str());
}

void CArchiveBinding::Release() {
  if (m_archives) m_archives->Release();
  m_archives = nullptr;
  m_development = false;
}

}  // namespace partsengine
