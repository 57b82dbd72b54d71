// The script-library binder: which library names the runtime serves itself, and the binder the
// program loader asks (the components' library tables, then plug-in exports).
#pragma once

#include <span>
#include <string>

#include "iface/component.h"
#include "vm/library_binder.h"

namespace halm0 {
class CLoadDLL;
}

namespace hllbinder {

// Answers the two questions about one library name. Names compare exactly (case matters).
class CHLLBinder {
 public:
  explicit CHLLBinder(std::string name) : m_name(std::move(name)) {}
  // True for the 37 names the runtime serves itself, some of which bind to no code.
  bool IsBuiltInLibrary() const;

 private:
  std::string m_name;
};

// What the program loader uses: built-in names first, then the plug-in modules the main system
// has loaded (it never loads one itself).
class CLibraryBinder : public halm3vm::ILibraryBinder {
 public:
  // The tables come from the components' descriptors (the list outlives the binder).
  explicit CLibraryBinder(std::span<const ComponentDescriptor> components,
                          halm0::CLoadDLL* modules = nullptr)
      : m_components(components), m_modules(modules) {}
  void SetModules(halm0::CLoadDLL* modules) { m_modules = modules; }

  bool IsBuiltInLibrary(const std::string& name) override;
  // The table of a component serving the library; null for a built-in name whose engine is not
  // part of the runtime yet (a program may declare it; a call into it stops the script).
  const hll::LibraryTable* GetLibrary(const std::string& name) override;
  void* FindModule(const std::string& name) override;
  void* FindProcedure(void* module, const std::string& name) override;

 private:
  std::span<const ComponentDescriptor> m_components;
  halm0::CLoadDLL* m_modules;
};

}  // namespace hllbinder
