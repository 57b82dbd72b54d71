// How a loaded program's script libraries find native code: built-in dispatchers and the exports
// of plug-in modules the main system has already loaded.
#pragma once

#include <cstdint>
#include <string>

namespace halm3vm {

// A built-in library's entry: (function number in declaration order, argument slots, result
// slot) -> true when the call ran. Slots are pointer-sized so that they can carry interface
// pointers.
using HLLDispatcher = bool (*)(int32_t function, intptr_t* arguments, intptr_t* result);

// Answers the program loader's binding questions. The main system supplies one; a loader
// without one binds no library at all (every declared library is then reported missing).
class ILibraryBinder {
 public:
  virtual ~ILibraryBinder() = default;
  // True for a name the runtime serves itself (its dispatcher may still be null).
  virtual bool IsBuiltInLibrary(const std::string& name) = 0;
  virtual HLLDispatcher GetDispatcher(const std::string& name) = 0;
  // An already loaded plug-in module of that name, null when none; the loader never loads one.
  virtual void* FindModule(const std::string& name) = 0;
  // The module's export of exactly that name, null when absent.
  virtual void* FindProcedure(void* module, const std::string& name) = 0;
};

}  // namespace halm3vm
