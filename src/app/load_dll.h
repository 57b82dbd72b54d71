// The plug-in modules of a run: loaded from the ini's LoadDLL list after every component
// exists, told the component supplier, looked up by the binder, and freed before the
// components go.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "iface/main_system.h"

namespace halm0 {

// The export a plug-in may offer to receive the component supplier.
using SetComponentSupplierProc = void (*)(IComponentSupplier* supplier);

class CLoadDLL {
 public:
  CLoadDLL() = default;
  ~CLoadDLL() { Free(); }
  CLoadDLL(const CLoadDLL&) = delete;
  CLoadDLL& operator=(const CLoadDLL&) = delete;

  // Loads every entry in order from the plug-in folder (the command line's D; relative to the
  // base folder when not absolute), else from the DLL folder path (game folder and the ini's DLL
  // folder name), else from the base folder itself. Entries that differ only in case or
  // extension are each reported as loaded twice, and both are loaded. An entry that loads from
  // none of these shows its message and ends the load with false (earlier modules stay).
  // Entries with a ".." component or an absolute path are never loaded.
  bool Load(const std::vector<std::string>& entries, std::string_view pluginFolder,
            std::string_view dllFolderPath, IComponentSupplier* supplier);
  // Frees every module, last first, and empties the list.
  void Free();

  // The loaded module serving a library name: its file name without folder and ".dll"/".so"
  // extension, compared without ASCII case. Null when none.
  void* FindModule(std::string_view libraryName) const;
  // The module's own export of exactly that name; null when absent.
  void* FindProcedure(void* module, std::string_view name) const;

  size_t GetCount() const { return m_modules.size(); }
  void* GetHandle(size_t index) const {
    return index < m_modules.size() ? m_modules[index].handle : nullptr;
  }

  // The duplicate key of an entry: lower-cased (single-byte letters), extension removed.
  static std::string DuplicateKey(std::string_view entry);

 private:
  struct Module {
    std::string entry;
    std::string key;  // for FindModule
    void* handle = nullptr;
  };

  std::vector<Module> m_modules;
};

}  // namespace halm0
