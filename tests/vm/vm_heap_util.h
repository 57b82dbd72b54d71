// Helpers of the array, struct and delegate tests: emitting variable addresses, array setup and
// small script functions, and reading arrays and texts back from the heap after a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vm_run_util.h"

namespace vmtest {

// (page, slot) of a variable of main's frame, of the globals, or of this.
inline void Local(omrtest::ProgramWriter& w, int32_t slot) {
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {slot});
}
inline void Global(omrtest::ProgramWriter& w, int32_t slot) {
  w.Emit("PUSH_GLOBALS"), w.Emit("PUSH", {slot});
}
// The value of a local variable.
inline void LocalValue(omrtest::ProgramWriter& w, int32_t slot) { Local(w, slot), w.Emit("REF"); }

// A_ALLOC of a local array with the sizes, outermost first.
inline void Alloc(omrtest::ProgramWriter& w, int32_t slot, const std::vector<int32_t>& sizes) {
  Local(w, slot);
  for (int32_t size : sizes) w.Emit("PUSH", {size});
  w.Emit("PUSH", {int32_t(sizes.size())});
  w.Emit("A_ALLOC");
}

// Allocates a one-dimensional local int (or float bits, bool, function) array with the cells.
inline void SetCells(omrtest::ProgramWriter& w, int32_t slot, const std::vector<int32_t>& cells) {
  Alloc(w, slot, {int32_t(cells.size())});
  for (size_t i = 0; i < cells.size(); ++i) {
    LocalValue(w, slot);
    w.Emit("PUSH", {int32_t(i)}), w.Emit("PUSH", {cells[i]}), w.Emit("ASSIGN"), w.Emit("POP");
  }
}

// Allocates a one-dimensional local string array holding the texts.
inline void SetTexts(omrtest::ProgramWriter& w, int32_t slot,
                     const std::vector<std::string>& texts) {
  Alloc(w, slot, {int32_t(texts.size())});
  for (size_t i = 0; i < texts.size(); ++i) {
    LocalValue(w, slot);
    w.Emit("PUSH", {int32_t(i)}), w.Emit("REF");
    w.Emit("S_PUSH", {w.AddString(texts[i])});
    w.Emit("S_ASSIGN"), w.Emit("S_POP");
  }
}

// Function number 0 means "no function" to the sort: tests declare an unused function first so
// that their own functions get numbers from 1.
inline void ReserveFunctionZero(omrtest::ProgramWriter& w) { w.AddFunction("unused"); }

// fn(a, b) = a - b over two int parameters.
inline int AddIntDifference(omrtest::ProgramWriter& w, const std::string& name) {
  const int f =
      w.AddFunction(name, halm3vm::VMT_INT,
                    {omrtest::Var("a", halm3vm::VMT_INT), omrtest::Var("b", halm3vm::VMT_INT)});
  w.BeginFunction(f);
  LocalValue(w, 0), LocalValue(w, 1), w.Emit("MINUS"), w.Emit("RETURN");
  w.EndFunction(f);
  return f;
}

// The array page a variable of main's frame holds.
inline const halm3vm::CPage* LocalArray(VMRun& run, int32_t slot) {
  auto& pages = run.vm().Pages();
  int32_t cell = -1;
  if (!pages.GetCell(run.vm().CurrentLocalPage(), slot, cell)) return nullptr;
  return pages.GetPage(cell);
}

inline std::vector<int32_t> Cells(const halm3vm::CPage* array) {
  if (!array) return {-99};
  return std::vector<int32_t>(array->Cells(), array->Cells() + array->Numof());
}

// The texts of a string array's elements.
inline std::vector<std::string> Texts(VMRun& run, const halm3vm::CPage* array) {
  std::vector<std::string> texts;
  for (int32_t cell : Cells(array)) texts.push_back(run.Text(cell));
  return texts;
}

}  // namespace vmtest
