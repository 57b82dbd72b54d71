// Program steps the generated test games share: each result shown as a message box, and whole
// libraries declared from the runtime's own tables.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "iface/library_table.h"
#include "support/program_writer.h"

namespace apptest {

// Shows the int on top of the stack as a message box.
inline void EmitShowInt(omrtest::ProgramWriter& w) {
  w.Emit("I_STRING");
  w.Emit("CALLSYS", {7});  // system.MsgBox
  w.Emit("S_POP");
}

// Declares every function of the table in its order (calls go by position); the library's
// index.
inline int DeclareLibrary(omrtest::ProgramWriter& w, const hll::LibraryTable& table) {
  const int lib = w.AddLibrary(table.name);
  for (const hll::Function& f : table.functions) {
    std::vector<int32_t> parameters;
    for (size_t i = 0; i < f.parameters.Count(); ++i)
      parameters.push_back(int32_t(f.parameters[i]));
    w.AddLibraryFunction(lib, f.name, int32_t(f.result), parameters);
  }
  return lib;
}

// The position of the named function in the table; -1 when it has none.
inline int32_t FunctionIndex(const hll::LibraryTable& table, std::string_view name) {
  for (size_t i = 0; i < table.functions.size(); ++i)
    if (table.functions[i].name == name) return int32_t(i);
  return -1;
}

}  // namespace apptest
