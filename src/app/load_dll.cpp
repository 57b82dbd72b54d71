// Plug-in module loading and lookup.
#include "app/load_dll.h"

#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/message_box.h"
#include "platform/shared_module.h"
#include "platform/text_util.h"

namespace halm0 {

namespace {

// The name a library is looked up by: file name, no ".dll"/".so", lower case.
std::string ModuleKey(std::string_view name) {
  // "Foo.dll" and "Foo" both become "foo", while "foo.v2" keeps its ending because only the two
  // module extensions are dropped.
  std::string file = PathGetFileName(name);
  std::string ext = PathGetExtension(file);
  if (ext == "dll" || ext == "so") file = PathRemoveExtension(file);
  return PathToLower(file);
}

std::string AbsoluteFolder(std::string_view folder) {
  // An empty folder stays empty instead of becoming the base folder; Load takes empty as a place
  // to skip.
  if (folder.empty() || platform::IsAbsoluteGamePath(folder)) return std::string(folder);
  return PathAddSeparator(filesystem::GetProcessBaseFolder()) + std::string(folder);
}

}  // namespace

// Unlike ModuleKey, this keeps any folder part and drops any extension, so "a.dll" and "a.bin"
// count as duplicates.
std::string CLoadDLL::DuplicateKey(std::string_view entry) {
  return PathToLower(PathRemoveExtension(entry));
}

bool CLoadDLL::Load(const std::vector<std::string>& entries, std::string_view pluginFolder,
                    std::string_view dllFolderPath, IComponentSupplier* supplier) {
  // Modules of an earlier load are closed first, before their handles are overwritten.
  Free();
  // Each pair is compared once, so an entry listed three times is reported three times. This only
  // reports; loading goes on.
  for (size_t i = 0; i < entries.size(); ++i) {
    for (size_t j = i + 1; j < entries.size(); ++j) {
      if (DuplicateKey(entries[i]) == DuplicateKey(entries[j]))
        ErrorBox(platform::Sys("DLL【 %s 】は重複してロードされています"), entries[i].c_str());
    }
  }
  // Slots match entry positions from the start. After a failed load the remaining slots keep a
  // null handle, which FindModule passes over, though GetCount still includes them.
  m_modules.resize(entries.size());
  const std::string plugins = AbsoluteFolder(pluginFolder);
  const std::string dlls = AbsoluteFolder(dllFolderPath);
  // The ini's folder name is game data: it may not lead out of the game folder.
  const bool dllsAllowed = !platform::HasParentComponent(dllFolderPath);
  const std::string base = filesystem::GetProcessBaseFolder();
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    void* module = nullptr;
    if (!plugins.empty()) module = platform::OpenModule(plugins, entry);
    if (!module && dllsAllowed && !dlls.empty()) module = platform::OpenModule(dlls, entry);
    // In place of the system's search for a bare name: the base folder only.
    if (!module) module = platform::OpenModule(base, entry);
    if (!module) {
      ErrorBox(platform::Sys("DLL【 %s 】の読み込みに失敗しました"), entry.c_str());
      return false;
    }
    // The module is recorded before it gets the supplier, so it can already be found while its
    // export runs.
    m_modules[i] = Module{entry, ModuleKey(platform::HostModuleName(entry)), module};
    auto setSupplier = reinterpret_cast<SetComponentSupplierProc>(
        platform::GetModuleExport(module, "SetComponentSupplier"));
    // The export is optional: a module without it stays loaded and is simply not told.
    if (setSupplier) setSupplier(supplier);
  }
  return true;
}

void CLoadDLL::Free() {
  // The test lowers i before the body uses it, so three modules are closed as 2, 1, 0 and an empty
  // list does nothing.
  for (size_t i = m_modules.size(); i-- > 0;) platform::CloseModule(m_modules[i].handle);
  m_modules.clear();
}

void* CLoadDLL::FindModule(std::string_view libraryName) const {
  const std::string key = ModuleKey(libraryName);
  // With duplicate keys the module loaded first wins.
  for (const Module& m : m_modules)
    if (m.handle && m.key == key) return m.handle;
  return nullptr;
}

void* CLoadDLL::FindProcedure(void* module, std::string_view name) const {
  // A string_view need not end in a null character, so the name is copied for the call.
  return platform::GetModuleExport(module, std::string(name).c_str());
}

}  // namespace halm0
