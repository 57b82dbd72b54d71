// Instructions the VM's decoded loop hands to its byte loop, one at a time: generated programs
// whose loop passes a switch, a string switch, string instructions, a library call or a delegate
// call each pass, beside the bare baseline, the same loop with only its counting and summing
// (every instruction of it decoded). Rounds interleave the shapes with the baseline, each timed
// with the thread's CPU clock around the run alone (a fresh VM per run, its start untimed), on
// the CPU the process started on. Prints the median nanoseconds a pass of each shape, of the
// baseline, and the shape's cost above the baseline.
// Usage: bench_vm_handover [N] [SHAPE]: N passes (default 1,000,000); with a shape, runs it once
// and prints nothing but a failure, for an instruction count of the run alone, e.g.
//   valgrind --tool=callgrind --toggle-collect='halm3vm::CDorvyVM::RunFrame()'
//   bench_vm_handover 100000 switch_closed
// as one command line (the count divided by N is the instructions a pass).
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "iface/library_table.h"
#include "platform/file_path.h"
#include "support/fake_main_system.h"
#include "support/figures.h"
#include "support/program_writer.h"
#include "support/temp_home.h"
#include "vm/dorvy_vm.h"
#include "vm/library_binder.h"

namespace {

using halm3vm::VMT_DELEGATE;
using halm3vm::VMT_INT;
using halm3vm::VMT_STRING;
using halm3vm::VMT_VOID;
using omrtest::Label;
using omrtest::ProgramWriter;
using omrtest::Var;

constexpr int kRounds = 7;
// main's locals.
constexpr int32_t kI = 0, kX = 1, kS = 2, kD = 3;

void Local(ProgramWriter& w, int32_t slot) { w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {slot}); }
void LocalValue(ProgramWriter& w, int32_t slot) { Local(w, slot), w.Emit("REF"); }
// x = x + (what `value` pushes)
void AddToX(ProgramWriter& w, const std::function<void()>& value) {
  Local(w, kX), LocalValue(w, kX), value(), w.Emit("PLUS"), w.Emit("ASSIGN"), w.Emit("POP");
}
void AddConstantToX(ProgramWriter& w, int32_t k) {
  AddToX(w, [&] { w.Emit("PUSH", {k}); });
}
void AddIToX(ProgramWriter& w) {
  AddToX(w, [&] { LocalValue(w, kI); });
}
void StepI(ProgramWriter& w) {
  Local(w, kI), LocalValue(w, kI), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("ASSIGN");
  w.Emit("POP");
}
void JumpWhileIBelow(ProgramWriter& w, int32_t n, const char* label) {
  LocalValue(w, kI), w.Emit("PUSH", {n}), w.Emit("LT"), w.Emit("JUMPNZ", {Label(label)});
}

struct Shape {
  const char* name;
  const char* what;
  // Writes the loop of n passes into main, after i = 0 and x = 0; x is the result.
  std::function<void(ProgramWriter& w, int32_t n)> loop;
  // x after n passes.
  std::function<int32_t(int32_t n)> expected;
};

// 0 + 1 + ... + (n - 1), wrapping as the VM's ints do.
int32_t SumBelow(int32_t n) { return int32_t(uint32_t(uint64_t(n) * uint64_t(n - 1) / 2)); }

// The body that every shape below adds its hand-over to: x = x + i; i = i + 1; loop while i < n.
void CountingLoop(ProgramWriter& w, int32_t n, const std::function<void()>& handedOver) {
  w.PlaceLabel("loop");
  AddIToX(w);
  handedOver();
  StepI(w);
  JumpWhileIBelow(w, n, "loop");
}

std::vector<Shape> Shapes() {
  return {
      {"bare", "baseline: x = x + i; i = i + 1; loop while i < n, all decoded",
       [](ProgramWriter& w, int32_t n) { CountingLoop(w, n, [] {}); }, SumBelow},
      {"switch_closed", "the loop closed by SWITCH (i mod 8), every case back to its head",
       [](ProgramWriter& w, int32_t n) {
         std::vector<std::pair<int32_t, std::string>> cases;
         for (int32_t k = 0; k < 8; ++k) cases.emplace_back(k, "loop");
         const int table = w.AddSwitch(2, cases, std::string("loop"));
         w.PlaceLabel("loop");
         AddIToX(w);
         StepI(w);
         LocalValue(w, kI), w.Emit("PUSH", {n}), w.Emit("LT"), w.Emit("JUMPZ", {Label("out")});
         LocalValue(w, kI), w.Emit("PUSH", {8}), w.Emit("MOD"), w.Emit("SWITCH", {table});
         w.PlaceLabel("out");
       },
       SumBelow},
      {"switch_cases", "SWITCH (i mod 8) into 8 case bodies (x = x + i + k)",
       [](ProgramWriter& w, int32_t n) {
         std::vector<std::pair<int32_t, std::string>> cases;
         for (int32_t k = 0; k < 8; ++k) cases.emplace_back(k, "case" + std::to_string(k));
         const int table = w.AddSwitch(2, cases, std::string("next"));
         CountingLoop(w, n, [&] {
           LocalValue(w, kI), w.Emit("PUSH", {8}), w.Emit("MOD"), w.Emit("SWITCH", {table});
           for (int32_t k = 0; k < 8; ++k) {
             w.PlaceLabel("case" + std::to_string(k));
             AddConstantToX(w, k);
             w.Emit("JUMP", {Label("next")});
           }
           w.PlaceLabel("next");
         });
       },
       [](int32_t n) {
         uint32_t x = uint32_t(SumBelow(n));
         for (int32_t i = 0; i < n; ++i) x += uint32_t(i % 8);
         return int32_t(x);
       }},
      {"strings", "s = \"hello\"; x = x + S_LENGTH(s)",
       [](ProgramWriter& w, int32_t n) {
         const int hello = w.AddString("hello");
         CountingLoop(w, n, [&] {
           LocalValue(w, kS), w.Emit("S_PUSH", {hello}), w.Emit("S_ASSIGN"), w.Emit("S_POP");
           AddToX(w, [&] { Local(w, kS), w.Emit("S_LENGTH"); });
         });
       },
       [](int32_t n) { return int32_t(uint32_t(SumBelow(n)) + 5u * uint32_t(n)); }},
      {"strswitch", "STRSWITCH on \"b\" into 3 case bodies",
       [](ProgramWriter& w, int32_t n) {
         const int a = w.AddString("a"), b = w.AddString("b"), c = w.AddString("c");
         const int table = w.AddSwitch(4, {{a, "a"}, {b, "b"}, {c, "c"}}, std::string("next"));
         CountingLoop(w, n, [&] {
           w.Emit("S_PUSH", {b}), w.Emit("STRSWITCH", {table});
           for (int32_t k = 0; k < 3; ++k) {
             w.PlaceLabel(std::string(1, char('a' + k)));
             AddConstantToX(w, k);
             w.Emit("JUMP", {Label("next")});
           }
           w.PlaceLabel("next");
         });
       },
       [](int32_t n) { return int32_t(uint32_t(SumBelow(n)) + uint32_t(n)); }},
      {"library", "x = x + Bench.Next(i), a library function returning its argument + 1",
       [](ProgramWriter& w, int32_t n) {
         const int lib = w.AddLibrary("Bench");
         w.AddLibraryFunction(lib, "Next", VMT_INT, {VMT_INT});
         CountingLoop(w, n, [&] {
           AddToX(w, [&] { LocalValue(w, kI), w.Emit("CALLHLL", {lib, 0}); });
         });
       },
       [](int32_t n) { return int32_t(2u * uint32_t(SumBelow(n)) + uint32_t(n)); }},
      {"delegate", "a call of a delegate of one empty function",
       [](ProgramWriter& w, int32_t n) {
         const int f = w.AddFunction("f");
         LocalValue(w, kD), w.Emit("PUSH", {-1}), w.Emit("PUSH", {f}), w.Emit("DG_ADD");
         CountingLoop(w, n, [&] {
           LocalValue(w, kD), w.Emit("DG_CALLBEGIN", {0});
           w.PlaceLabel("call");
           w.Emit("DG_CALL", {0, Label("called")});
           w.Emit("JUMP", {Label("call")});
           w.PlaceLabel("called");
         });
       },
       SumBelow},
  };
}

// The program of a shape: function 0 unused (0 names no function in a delegate), main, then f
// when the shape has one.
void WriteProgram(ProgramWriter& w, const Shape& shape, int32_t n) {
  w.AddFunction("unused");
  w.AddDelegateType("D", VMT_VOID, {});
  const int main = w.AddFunction(
      "main", VMT_INT, {},
      {Var("i", VMT_INT), Var("x", VMT_INT), Var("s", VMT_STRING), Var("d", VMT_DELEGATE, 0)});
  w.SetMain(main);
  w.BeginFunction(main);
  Local(w, kI), w.Emit("PUSH", {0}), w.Emit("ASSIGN"), w.Emit("POP");
  Local(w, kX), w.Emit("PUSH", {0}), w.Emit("ASSIGN"), w.Emit("POP");
  shape.loop(w, n);
  LocalValue(w, kX);  // the result, left for the check
  w.Emit("CALLSYS", {20});
  w.Emit("RETURN");
  w.EndFunction(main);
  for (int f = 0; f < w.FunctionCount(); ++f) {
    if (w.GetFunction(f).name != "f") continue;
    w.BeginFunction(f);
    w.Emit("RETURN");
    w.EndFunction(f);
  }
}

/* ===== the library the programs call ===== */

bool Next(intptr_t* arguments, intptr_t* result) {
  *result = intptr_t(int32_t(arguments[0]) + 1);
  return true;
}

class BenchBinder : public halm3vm::ILibraryBinder {
 public:
  BenchBinder() {
    hll::Parameters parameters;
    parameters.Add(hll::Type::kInt);
    m_functions.push_back({"Next", hll::Type::kInt, parameters, Next});
    m_table = {"Bench", m_functions};
  }
  bool IsBuiltInLibrary(const std::string& name) override { return name == "Bench"; }
  const hll::LibraryTable* GetLibrary(const std::string& name) override {
    return name == "Bench" ? &m_table : nullptr;
  }
  void* FindModule(const std::string&) override { return nullptr; }
  void* FindProcedure(void*, const std::string&) override { return nullptr; }

 private:
  std::vector<hll::Function> m_functions;
  hll::LibraryTable m_table{};
};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One shape's program written once, run by a fresh VM each time.
class ShapeRun {
 public:
  ShapeRun(const Shape& shape, int32_t n) : m_shape(shape), m_n(n) {
    std::string base = m_dir.Path().string();
    for (char& c : base)
      if (c == '/') c = '\\';
    m_base = base;
    ProgramWriter w;
    WriteProgram(w, shape, n);
    m_written = w.Write(m_dir.Path() / "code.zub");
  }

  // Seconds of the run to the frame pump; negative when the result is wrong.
  double Run() {
    if (!m_written) return -1;
    filesystem::SetProcessBaseFolder(m_base);
    omrtest::FakeMainSystem mainSystem;
    mainSystem.m_path.m_gameFolder = m_base + "\\";
    auto* vm = static_cast<halm3vm::CDorvyVM*>(halm3vm::CreateVM(nullptr, &m_binder));
    if (!vm) return -1;
    mainSystem.m_vm = vm;
    if (!vm->Init(&mainSystem, &mainSystem)) {
      vm->Release();
      return -1;
    }
    const double start = ThreadSeconds();
    vm->RunFrame();
    const double seconds = ThreadSeconds() - start;
    const bool ok =
        vm->IsRunning() && vm->Stack().Size() == 1 && vm->Stack().Peek() == m_shape.expected(m_n);
    vm->Release();
    return ok ? seconds : -1;
  }

 private:
  const Shape& m_shape;
  int32_t m_n;
  BenchBinder m_binder;
  omrtest::TempDir m_dir;
  std::string m_base;
  bool m_written = false;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("OMRELRUN_HEADLESS", "1", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const long long parsed = argc > 1 ? std::atoll(argv[1]) : 1000000LL;
  if (parsed < 2 || parsed > 100000000LL) {
    std::fprintf(stderr, "usage: %s [N from 2 to 100000000] [SHAPE]\n", argv[0]);
    return 2;
  }
  const int32_t n = int32_t(parsed);
  omrtest::TempHome home;
  const std::vector<Shape> shapes = Shapes();

  if (argc > 2) {
    for (const Shape& shape : shapes) {
      if (std::strcmp(shape.name, argv[2]) != 0) continue;
      ShapeRun run(shape, n);
      if (run.Run() >= 0) return 0;
      std::fprintf(stderr, "%s: wrong result\n", shape.name);
      return 1;
    }
    std::fprintf(stderr, "no shape %s\n", argv[2]);
    return 2;
  }

  omrbench::PinToCurrentCpu();
  std::vector<std::unique_ptr<ShapeRun>> runs;
  for (const Shape& shape : shapes) runs.push_back(std::make_unique<ShapeRun>(shape, n));
  std::vector<std::vector<double>> seconds(shapes.size());
  bool ok = true;
  for (int round = 0; round < kRounds; ++round) {
    // The baseline before each shape, so that each pair runs close together.
    for (size_t s = 1; s < shapes.size(); ++s) {
      for (const size_t which : {size_t(0), s}) {
        const double t = runs[which]->Run();
        if (t < 0) {
          std::printf("%s: WRONG RESULT\n", shapes[which].name);
          ok = false;
        } else {
          seconds[which].push_back(t);
        }
      }
    }
  }
  const double bare = omrbench::Median(seconds[0]) / n * 1e9;
  std::printf("%-14s %8.2f ns a pass  %s\n", shapes[0].name, bare, shapes[0].what);
  for (size_t s = 1; s < shapes.size(); ++s) {
    const double pass = omrbench::Median(seconds[s]) / n * 1e9;
    std::printf("%-14s %8.2f ns a pass, %+8.2f ns above the baseline  %s\n", shapes[s].name, pass,
                pass - bare, shapes[s].what);
  }
  return ok ? 0 : 1;
}
