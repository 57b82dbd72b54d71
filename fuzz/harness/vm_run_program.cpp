#include "harness/vm_run_program.h"

#include "harness/vm_run_generator.h"
#include "platform/codepage.h"

namespace omrfuzz {

using namespace vmrun;

namespace {

Declared DeclareShared(ProgramWriter& w) {
  Declared d;
  for (const char* text : {"", "abc", "dfun", "main", "%d", "x=%s", "12", "-3.5"})
    d.strings.push_back(w.AddString(text));
  d.strings.push_back(w.AddString(platform::Sys("あいう")));
  const int library = w.AddLibrary(kVmRunLibrary);
  w.AddLibraryFunction(library, "Add", VMT_INT, {VMT_INT, VMT_REF_INT});
  w.AddLibraryFunction(library, "Fail", VMT_INT, {VMT_INT});
  w.AddDelegateType("D", VMT_INT, {Var("a", VMT_INT)});
  return d;
}

// Without arrays (two ints in their place), raw code cannot ask for millions of pages or a
// sort of millions of elements in one step, which the step budget would not bound.
void DeclareGlobals(ProgramWriter& w, int32_t structIndex, bool arrays) {
  w.AddGlobal(Var("gi", VMT_INT));
  w.AddGlobal(Var("gf", VMT_FLOAT));
  w.AddGlobal(Var("gs", VMT_STRING));
  w.AddGlobal(Var("gb", VMT_BOOL));
  w.AddGlobal(arrays ? Var("ga", VMT_ARRAY_INT, -1, 1) : Var("gn", VMT_INT));
  w.AddGlobal(arrays ? Var("gsa", VMT_ARRAY_STRING, -1, 1) : Var("gm", VMT_INT));
  w.AddGlobal(Var("gst", VMT_STRUCT, structIndex));
  w.AddGlobal(Var("gd", VMT_DELEGATE, kDelegateD));
  w.AddGlobalInit(kGInt, 7);
  w.AddGlobalInit(kGString, std::string("start"));
}

/* ===== the choices of a structured input ===== */

}  // namespace

std::vector<uint8_t> StructuredVmProgram(const uint8_t* data, size_t size) {
  Choices in(data, size);
  ProgramWriter w;
  const Declared declared = DeclareShared(w);
  const int32_t structIndex =
      w.AddStruct("S", {Var("a", VMT_INT), Var("s", VMT_STRING), Var("f", VMT_FLOAT)});
  DeclareGlobals(w, structIndex, true);
  w.AddFunction("unused");
  w.AddFunction("main", VMT_INT, {},
                {Var("w", VMT_INT), Var("x", VMT_INT), Var("y", VMT_INT), Var("z", VMT_INT),
                 Var("s", VMT_STRING), Var("f", VMT_FLOAT), Var("a", VMT_ARRAY_INT, -1, 1),
                 Var("o", VMT_STRUCT, structIndex), Var("d", VMT_DELEGATE, kDelegateD)});
  w.AddFunction("plain", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)}, {Var("t", VMT_INT)});
  w.AddFunction("leaf", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_FLOAT)}, {Var("c", VMT_BOOL)});
  w.AddFunction("other", VMT_INT, {Var("a", VMT_INT), Var("s", VMT_STRING)});
  // A reference takes two slots: the page, then the index.
  w.AddFunction("byref", VMT_INT, {Var("r", VMT_REF_INT), Var("<i>", VMT_INT)});
  w.AddFunction("cmp", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
  w.AddFunction("dfun", VMT_INT, {Var("a", VMT_INT)});
  w.AddFunction("S@0");
  w.AddFunction("S@m", VMT_INT, {Var("x", VMT_INT)});
  w.GetStruct(structIndex).constructor = kCtor;
  w.SetMain(kMain);

  Generator g(in, w, declared);
  // The helpers take a few pieces each (the first bytes), main the rest.
  std::vector<Frame> frames(kFunctionCount);
  frames[kPlain] = Frame{kPlain, {0, 1, 2}};
  frames[kLeaf] = Frame{kLeaf, {0}, -1, 1};
  frames[kOther] = Frame{kOther, {0}, 1};
  frames[kByRef] = Frame{kByRef, {}};
  frames[kCompare] = Frame{kCompare, {0, 1}};
  frames[kDgFun] = Frame{kDgFun, {0}};
  frames[kMethod] = Frame{kMethod, {0}};
  frames[kMethod].method = true;
  frames[kMain] = Frame{kMain, {0, 1, 2, 3}, 4, 5, 6, 7, 8};
  std::vector<std::vector<Item>> bodies(kFunctionCount);
  for (int fn = kPlain; fn < kFunctionCount; ++fn) {
    if (fn == kCtor) continue;
    bodies[size_t(fn)] = g.Body(frames[size_t(fn)], in.Pick(4));
    g.MakeSwitchTables(bodies[size_t(fn)], fn);
    w.BeginFunction(fn);
    g.Emit(bodies[size_t(fn)], fn);
    switch (fn) {
      case kByRef:  // *r = *r + 1
        w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REFREF"), w.Emit("DUP2");
        w.Emit("REF"), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("ASSIGN");
        break;
      case kCompare:
        w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF");
        w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {1}), w.Emit("REF"), w.Emit("MINUS");
        break;
      case kMethod:  // this.a += x
        w.Emit("PUSH_THIS"), w.Emit("PUSH", {0}), w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0});
        w.Emit("REF"), w.Emit("PLUSA");
        break;
      default:
        w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF");
        break;
    }
    w.Emit("RETURN");
    w.EndFunction(fn);
  }
  w.BeginFunction(kCtor);  // this.a = 5
  w.Emit("PUSH_THIS"), w.Emit("PUSH", {0}), w.Emit("PUSH", {5}), w.Emit("ASSIGN"), w.Emit("POP");
  w.Emit("RETURN");
  w.EndFunction(kCtor);

  std::vector<Item> main = g.Body(frames[kMain], 400);
  g.MakeSwitchTables(main, kMain);
  w.BeginFunction(kMain);
  // o made, the global arrays and a sized.
  w.Emit("LOCALCREATE", {7, structIndex});
  const std::pair<const char*, int32_t> arrays[] = {
      {"PUSH_GLOBALS", kGArray}, {"PUSH_GLOBALS", kGStrings}, {"PUSH_LOCALS", 6}};
  for (const auto& [holder, slot] : arrays) {
    w.Emit(holder), w.Emit("PUSH", {slot}), w.Emit("PUSH", {4}), w.Emit("PUSH", {1});
    w.Emit("A_ALLOC");
  }
  g.Emit(main, kMain);
  w.Emit("PUSH", {0}), w.Emit("RETURN");
  w.EndFunction(kMain);
  w.BeginFunction(kUnused);
  w.Emit("RETURN");
  w.EndFunction(kUnused);
  return w.File();
}

VmRawProgram RawVmProgram(const uint8_t* data, size_t size) {
  ProgramWriter w;
  DeclareShared(w);
  const int32_t structIndex = w.AddStruct("S", {Var("a", VMT_INT), Var("s", VMT_STRING)});
  DeclareGlobals(w, structIndex, false);
  // One function: no comparison or method can run in a nested run that the step budget does
  // not bound (a comparison needs two variables, a method a struct that has one).
  const int main = w.AddFunction("main", VMT_INT, {}, {Var("x", VMT_INT)});
  w.SetMain(main);
  w.GetFunction(main).address = 0;
  w.EmitBytes(std::vector<uint8_t>(data, data + size));
  return VmRawProgram{w.File(), 1};
}

}  // namespace omrfuzz
