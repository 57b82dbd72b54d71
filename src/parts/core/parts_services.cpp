// The main-system services of the parts core.
#include "parts/core/parts_services.h"

#include "data/zpk_interface.h"
#include "iface/component_registry.h"
#include "iface/debug.h"
#include "iface/halm0_ini.h"
#include "iface/main_window.h"
#include "platform/debug_output.h"
#include "platform/file_path.h"
#include "platform/text_util.h"
#include "vm/vm_interface.h"

namespace partsengine {

namespace {

// Reaches the main system's services by looking them up again on each call, with 0 or false as the
// answer when one is missing. Two things are kept between calls instead: the supplier pointer,
// which holds one reference, and the archive binding, where Bind has to succeed before
// LoadGameArchive can load anything.
IMainWindow2* MainWindow() { return Lookup<IMainWindow2>(GetMainSystem()); }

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
  auto vm = Lookup<IVM>(GetMainSystem());
  auto box = Lookup<IErrorMsgBox>(vm.get());
  if (!box) {
    // The text is passed through %s, so a percent sign in a script's message is printed as it
    // stands.
    DebugPrint("%s", text.c_str());
    return false;
  }
  return box->Show(text.c_str());
}

namespace {

IComponentSupplier* s_supplier = nullptr;  // one reference

}  // namespace

void SetPartsSupplier(IComponentSupplier* supplier) {
  // The new supplier gains its reference before the old one loses its own, so setting the supplier
  // already kept cannot drop its count to zero in between.
  if (supplier) supplier->AddRef();
  if (s_supplier) s_supplier->Release();
  s_supplier = supplier;
}

IComponentSupplier* PartsSupplier() { return s_supplier; }

bool CArchiveBinding::Bind() {
  // Without this a second Bind would overwrite m_archives and lose the reference it holds.
  Release();
  IMainSystem* mainSystem = GetMainSystem();
  if (!mainSystem) return false;
  auto archives = Lookup<IZPKFactory>(mainSystem);
  auto* ini = Lookup<IHalm0Ini>(mainSystem);
  if (!archives || !ini) return false;
  auto* debugMode = Lookup<IDebugMode>(mainSystem);
  m_archives = RefPtr<IZPKFactory>::Share(archives.get()).Detach();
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
  // The game folder and code name keep their last bound values; IsBound tells whether a binding is
  // in force.
  m_development = false;
}

}  // namespace partsengine
