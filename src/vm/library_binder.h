// How a loaded program's script libraries find native code: built-in library tables and the
// exports of plug-in modules the main system has already loaded.
#pragma once

#include <string>

#include "iface/library_table.h"

namespace halm3vm {

// Answers the program loader's binding questions. The main system supplies one; a loader
// without one binds no library at all (every declared library is then reported missing).
class ILibraryBinder {
 public:
  virtual ~ILibraryBinder() = default;
  // True for a name the runtime serves itself (its table may still be missing).
  virtual bool IsBuiltInLibrary(const std::string& name) = 0;
  // The built-in library's table, null when the runtime has no code for it yet. The table
  // outlives every program bound to it.
  virtual const hll::LibraryTable* GetLibrary(const std::string& name) = 0;
  // An already loaded plug-in module of that name, null when none; the loader never loads one.
  virtual void* FindModule(const std::string& name) = 0;
  // The module's export of exactly that name, null when absent.
  virtual void* FindProcedure(void* module, const std::string& name) = 0;
};

}  // namespace halm3vm
