// The script-library binder: which library names the runtime serves itself, the dispatcher of
// each, and the binder the program loader asks (built-in dispatchers, then plug-in exports).
#pragma once

#include <string>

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
  // The dispatcher of a built-in library that has one; null otherwise (also for libraries
  // whose engine is not part of the runtime yet).
  halm3vm::HLLDispatcher GetDispatcher() const;

 private:
  std::string m_name;
};

// What the program loader uses: built-in names first, then the plug-in modules the main system
// has loaded (it never loads one itself).
class CLibraryBinder : public halm3vm::ILibraryBinder {
 public:
  explicit CLibraryBinder(halm0::CLoadDLL* modules = nullptr) : m_modules(modules) {}
  void SetModules(halm0::CLoadDLL* modules) { m_modules = modules; }

  bool IsBuiltInLibrary(const std::string& name) override;
  halm3vm::HLLDispatcher GetDispatcher(const std::string& name) override;
  void* FindModule(const std::string& name) override;
  void* FindProcedure(void* module, const std::string& name) override;

 private:
  halm0::CLoadDLL* m_modules;
};

}  // namespace hllbinder
