// Program steps the generated test games share: each result shown as a message box, and whole
// libraries declared from the runtime's own tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/libraries.h"
#include "iface/library_table.h"
#include "support/program_writer.h"

namespace apptest {

// Shows the int on top of the stack as a message box.
inline void EmitShowInt(omrtest::ProgramWriter& w) {
  w.Emit("I_STRING");
  w.Emit("CALLSYS", {7});  // system.MsgBox
  w.Emit("S_POP");
}

// Declares the first `count` functions of the table in their order (calls go by position), all
// of them when count is negative; a row without name (a position not built yet) is declared as
// "Unbuilt<n>", void without parameters. The library's index.
inline int DeclareLibrary(omrtest::ProgramWriter& w, const hll::LibraryTable& table,
                          int32_t count = -1) {
  const int lib = w.AddLibrary(table.name);
  const size_t n = count < 0 ? table.functions.size() : size_t(count);
  for (size_t position = 0; position < n && position < table.functions.size(); ++position) {
    const hll::Function& f = table.functions[position];
    if (!f.name) {
      w.AddLibraryFunction(lib, "Unbuilt" + std::to_string(position), int32_t(hll::Type::kVoid),
                           {});
      continue;
    }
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

// One frame as a game draws it: the parts engine's Update (16 ms), the sprite engine's Update,
// then the system's present call; the libraries' indices and present's function number given.
inline void EmitPresentedFrame(omrtest::ProgramWriter& w, int parts, int sprites, int system,
                               int present) {
  for (int32_t value : {16, 0, 0}) w.Emit("PUSH", {value});
  w.Emit("CALLHLL", {parts, 12});   // Update
  w.Emit("CALLHLL", {sprites, 0});  // the sprite engine's Update
  w.Emit("POP");
  w.Emit("CALLHLL", {system, present});
  w.Emit("POP");
}

// A program that resets once. The first run leaves a value file behind and resets (the pump after
// the reset ends that run); the run after it finds the file. Declares the VSFile library (before
// main); the steps are emitted inside main.
class ResetOnce {
 public:
  ResetOnce(omrtest::ProgramWriter& w, const std::string& fileName)
      : m_w(w), m_vs(DeclareLibrary(w, vsfile::VSFileLibrary())), m_file(w.AddString(fileName)) {}

  // Jumps to the label when the file is there: the run after the reset, the file open.
  void EmitJumpIfSecondRun(const std::string& label) const {
    m_w.Emit("S_PUSH", {m_file});
    Call("OpenRead");
    m_w.Emit("JUMPNZ", {omrtest::Label(label)});
  }
  // Leaves the file behind and resets; main returns at the pump that ends the run.
  void EmitLeaveFileAndReset() const {
    m_w.Emit("S_PUSH", {m_file});
    Call("OpenWrite");
    m_w.Emit("POP");
    m_w.Emit("PUSH", {1});
    Call("WriteInt");
    m_w.Emit("POP");
    EmitClose();
    m_w.Emit("CALLSYS", {5});   // system.Reset
    m_w.Emit("CALLSYS", {20});  // the pump answers false: the run ends
    m_w.Emit("PUSH", {0});
    m_w.Emit("RETURN");
  }
  void EmitClose() const {
    Call("Close");
    m_w.Emit("POP");
  }

 private:
  void Call(std::string_view name) const {
    m_w.Emit("CALLHLL", {m_vs, FunctionIndex(vsfile::VSFileLibrary(), name)});
  }

  omrtest::ProgramWriter& m_w;
  int m_vs;
  int m_file;
};

}  // namespace apptest
