// A script over the PartsEngine library for the parts run tests: pushes, calls, frames, the
// "step ..." boxes that drive the scripted cursor, and the activity made from define-data text.
#pragma once

#include <cstdint>
#include <string>

#include "parts/library/parts_engine_library.h"
#include "script_steps.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "vm/vm_data_type.h"

namespace apptest {

struct PartsProgram {
  omrtest::ProgramWriter w;
  int parts = 0;
  int text = 0;

  void Str(const std::string& s) { w.Emit("S_PUSH", {w.AddString(s)}); }
  void Call(const char* name) {
    w.Emit("CALLHLL", {parts, FunctionIndex(partsengine::PartsEngineLibrary(), name)});
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      for (int32_t v : {16, 0, 0}) w.Emit("PUSH", {v});
      Call("Update");
    }
  }
  void Step(const char* name) { omrtest::EmitMsgBox(w, name); }
  void PartNumber(const char* name) {
    Str("act");
    Str(name);
    Call("GetActivityPartsNumber");
  }
  // Declares the text global and the library, opens main and makes activity "act" from the
  // text, showing the answer; returns main's number.
  int BeginWithActivity(const std::string& activity) {
    text = w.AddGlobal(omrtest::Var("g_text", halm3vm::VMT_STRING));
    parts = DeclareLibrary(w, partsengine::PartsEngineLibrary());
    const int main = omrtest::BeginMainFunction(w);
    Str("act");
    Str(activity);
    Call("CreateActivityFromText");
    EmitShowInt(w);
    return main;
  }
  // Shows GetActivityText's answer, then the text form in a box of its own.
  void ShowActivityText() {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {text});
    w.Emit("REF");
    Str("act");
    Call("GetActivityText");
    EmitShowInt(w);
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {text});
    w.Emit("S_REF");
    w.Emit("CALLSYS", {7});  // system.MsgBox
    w.Emit("S_POP");
  }
};

}  // namespace apptest
