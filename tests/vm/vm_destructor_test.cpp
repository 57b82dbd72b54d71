// Destructors in generated programs: the end-of-program walk over the globals, struct members
// and struct array elements, and methods called on objects the walk has already destructed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vm_heap_util.h"

namespace {

using halm3vm::VMT_ARRAY_STRUCT;
using halm3vm::VMT_INT;
using halm3vm::VMT_STRUCT;
using omrtest::ProgramWriter;
using omrtest::Var;
using vmtest::Global;
using vmtest::VMRun;

// Global 0 is the log: each logged digit d makes it log * 10 + d.
void LogDigit(ProgramWriter& w, int32_t digit) {
  Global(w, 0), Global(w, 0), w.Emit("REF"), w.Emit("PUSH", {10}), w.Emit("MUL");
  w.Emit("PUSH", {digit}), w.Emit("PLUS"), w.Emit("ASSIGN"), w.Emit("POP");
}

// A struct whose destructor logs the digit, then runs the optional extra code.
int AddLoggedStruct(ProgramWriter& w, const std::string& name, int32_t digit,
                    std::vector<omrtest::ProgramVar> members = {},
                    const std::function<void()>& more = {}) {
  const int dtor = w.AddFunction(name + "@1");
  const int s = w.AddStruct(name, std::move(members), -1, dtor);
  w.BeginFunction(dtor);
  LogDigit(w, digit);
  if (more) more();
  w.Emit("RETURN");
  w.EndFunction(dtor);
  return s;
}

// Runs main with the body to its end; the walk's destructors run as main returns. The log.
int32_t RunToEnd(VMRun& run, const std::function<void()>& body = {}) {
  const int main = run.BeginMain();
  if (body) body();
  run.w.Emit("PUSH", {0}), run.w.Emit("RETURN");
  run.w.EndFunction(main);
  run.m_main.m_pump = [](int) { return false; };  // the window closes once the script stops
  EXPECT_TRUE(run.Start());
  const int32_t globals = run.vm().GlobalPage();
  EXPECT_TRUE(run.vm().Run());
  EXPECT_EQ(run.boxes.Texts(), std::vector<std::string>{"main関数の処理が終わりました"});
  // The walk frees nothing: the global page is still there to read.
  int32_t log = -1;
  EXPECT_TRUE(run.vm().Pages().GetCell(globals, 0, log));
  return log;
}

struct WalkCase {
  const char* name;
  std::function<void(VMRun&)> build;  // declares the globals after the log
  std::function<void(VMRun&)> body;   // main's code
  int32_t log;
};

// Each object's destructor runs once as main returns, every global is walked (last slot first),
// and members and elements are destructed after their holder.
TEST(VMDestructorTest, EndOfProgramWalkDestructsEveryObjectOnce) {
  const WalkCase cases[] = {
      {"two globals",
       [](VMRun& run) {
         run.w.AddGlobal(Var("a", VMT_STRUCT, AddLoggedStruct(run.w, "A", 1)));
         run.w.AddGlobal(Var("b", VMT_STRUCT, AddLoggedStruct(run.w, "B", 2)));
       },
       {},
       21},
      {"member structs of a global",
       [](VMRun& run) {
         const int inner = AddLoggedStruct(run.w, "Inner", 3);
         const int outer = AddLoggedStruct(run.w, "Outer", 4, {Var("in", VMT_STRUCT, inner)});
         run.w.AddGlobal(Var("a", VMT_STRUCT, AddLoggedStruct(run.w, "A", 1)));
         run.w.AddGlobal(Var("o", VMT_STRUCT, outer));
       },
       {},
       431},
      {"member structs of array elements",
       [](VMRun& run) {
         const int inner = AddLoggedStruct(run.w, "Inner", 3);
         const int holder = AddLoggedStruct(run.w, "Holder", 5, {Var("in", VMT_STRUCT, inner)});
         run.w.AddGlobal(Var("a", VMT_STRUCT, AddLoggedStruct(run.w, "A", 1)));
         run.w.AddGlobal(Var("list", VMT_ARRAY_STRUCT, holder, 1));
       },
       [](VMRun& run) {
         Global(run.w, 2), run.w.Emit("PUSH", {3}), run.w.Emit("PUSH", {1});
         run.w.Emit("A_ALLOC");
       },
       5353531},
      {"a later destructor calls a method of a walked global",
       [](VMRun& run) {
         auto& w = run.w;
         const int method = w.AddFunction("B@Touch");
         w.BeginFunction(method);
         LogDigit(w, 7);
         w.Emit("RETURN");
         w.EndFunction(method);
         const int b = AddLoggedStruct(w, "B", 2);
         const int a = AddLoggedStruct(w, "A", 1, {}, [&w, method] {
           Global(w, 2), w.Emit("REF"), w.Emit("CALLMETHOD", {method});
         });
         w.AddGlobal(Var("a", VMT_STRUCT, a));
         w.AddGlobal(Var("b", VMT_STRUCT, b));
       },
       {},
       217},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    VMRun run;
    run.w.AddGlobal(Var("log", VMT_INT));
    c.build(run);
    EXPECT_EQ(RunToEnd(run, c.body ? std::function<void()>([&] { c.body(run); })
                                   : std::function<void()>()),
              c.log);
  }
}

}  // namespace
