// Interpreter speed: two generated programs run by the VM without a window, one summing the
// integers 1..N in a loop of plain stack instructions and one calling a small function N times.
// Prints instructions per second. Usage: bench_vm_loop [N] (default 10,000,000).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_path.h"
#include "support/fake_main_system.h"
#include "support/program_writer.h"
#include "support/temp_home.h"
#include "vm/dorvy_vm.h"

namespace {

using halm3vm::VMT_INT;
using omrtest::Label;
using omrtest::ProgramWriter;
using omrtest::Var;

// local = local + value: 11 instructions with the value's 3 (REF of a local) or 1 (PUSH).
void EmitLocal(ProgramWriter& w, int slot) {
  w.Emit("PUSH_LOCALS");
  w.Emit("PUSH", {slot});
}

// sum = 0; i = 1; do { sum = sum + i; i = i + 1; } while (i < n + 1)
// 26 instructions per pass: 11 for the sum, 9 for the increment, 6 for the test.
constexpr int64_t kSumPerPass = 26;
void WriteSumProgram(ProgramWriter& w, int32_t n) {
  const int main = w.AddFunction("main", VMT_INT, {}, {Var("sum", VMT_INT), Var("i", VMT_INT)});
  w.SetMain(main);
  w.BeginFunction(main);
  EmitLocal(w, 0), w.Emit("PUSH", {0}), w.Emit("ASSIGN"), w.Emit("POP");
  EmitLocal(w, 1), w.Emit("PUSH", {1}), w.Emit("ASSIGN"), w.Emit("POP");
  w.PlaceLabel("loop");
  EmitLocal(w, 0), EmitLocal(w, 0), w.Emit("REF"), EmitLocal(w, 1), w.Emit("REF");
  w.Emit("PLUS"), w.Emit("ASSIGN"), w.Emit("POP");
  EmitLocal(w, 1), EmitLocal(w, 1), w.Emit("REF"), w.Emit("PUSH", {1});
  w.Emit("PLUS"), w.Emit("ASSIGN"), w.Emit("POP");
  EmitLocal(w, 1), w.Emit("REF"), w.Emit("PUSH", {n + 1}), w.Emit("LT");
  w.Emit("JUMPNZ", {Label("loop")});
  EmitLocal(w, 0), w.Emit("REF");  // the result, left for the check
  w.Emit("CALLSYS", {20});
  w.Emit("RETURN");
  w.EndFunction(main);
}

// i = 0; do { f(i); i = i + 1; } while (i < n), with f(a) = a + 1:
// 20 instructions in main's loop and 6 in f per pass.
constexpr int64_t kCallPerPass = 26;
void WriteCallProgram(ProgramWriter& w, int32_t n) {
  const int f = w.AddFunction("f", VMT_INT, {Var("a", VMT_INT)});
  w.BeginFunction(f);
  EmitLocal(w, 0), w.Emit("REF"), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("RETURN");
  w.EndFunction(f);
  const int main = w.AddFunction("main", VMT_INT, {}, {Var("i", VMT_INT)});
  w.SetMain(main);
  w.BeginFunction(main);
  EmitLocal(w, 0), w.Emit("PUSH", {0}), w.Emit("ASSIGN"), w.Emit("POP");
  w.PlaceLabel("loop");
  EmitLocal(w, 0), w.Emit("REF"), w.Emit("CALLFUNC", {f}), w.Emit("POP");
  EmitLocal(w, 0), EmitLocal(w, 0), w.Emit("REF"), w.Emit("PUSH", {1});
  w.Emit("PLUS"), w.Emit("ASSIGN"), w.Emit("POP");
  EmitLocal(w, 0), w.Emit("REF"), w.Emit("PUSH", {n}), w.Emit("LT");
  w.Emit("JUMPNZ", {Label("loop")});
  EmitLocal(w, 0), w.Emit("REF");
  w.Emit("CALLSYS", {20});
  w.Emit("RETURN");
  w.EndFunction(main);
}

// Runs the program to its frame pump; the cell it left, or nothing on failure.
bool RunProgram(const ProgramWriter& w, const char* what, int64_t instructions, int32_t expected) {
  omrtest::TempDir dir;
  std::string base = dir.Path().string();
  for (char& c : base)
    if (c == '/') c = '\\';
  filesystem::SetProcessBaseFolder(base);
  if (!w.Write(dir.Path() / "code.zub")) return false;
  omrtest::FakeMainSystem mainSystem;
  mainSystem.m_path.m_gameFolder = base + "\\";
  auto* vm = static_cast<halm3vm::CDorvyVM*>(halm3vm::CreateVM(nullptr));
  if (!vm) return false;
  mainSystem.m_vm = vm;
  if (!vm->Init(&mainSystem, &mainSystem)) {
    vm->Release();
    return false;
  }

  const auto start = std::chrono::steady_clock::now();
  vm->RunFrame();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const bool ok = vm->IsRunning() && vm->Stack().Size() == 1 && vm->Stack().Peek() == expected;
  std::printf("%-6s %lld instructions in %.3f s: %.1f million instructions per second%s\n", what,
              static_cast<long long>(instructions), seconds, double(instructions) / seconds / 1e6,
              ok ? "" : " (WRONG RESULT)");
  vm->Release();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("OMRELRUN_HEADLESS", "1", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const long long parsed = argc > 1 ? std::atoll(argv[1]) : 10000000LL;
  if (parsed < 1 || parsed > 2000000000LL) {
    std::fprintf(stderr, "usage: %s [N from 1 to 2000000000]\n", argv[0]);
    return 2;
  }
  const int32_t n = int32_t(parsed);
  omrtest::TempHome home;

  ProgramWriter sum;
  WriteSumProgram(sum, n);
  // 1 + ... + n in 32-bit wrapping arithmetic.
  const int32_t expectedSum = int32_t(uint32_t(uint64_t(n) * uint64_t(n + 1) / 2));
  const bool sumOk = RunProgram(sum, "sum", kSumPerPass * n + 10, expectedSum);

  ProgramWriter calls;
  WriteCallProgram(calls, n);
  const bool callOk = RunProgram(calls, "calls", kCallPerPass * n + 5, n);
  return sumOk && callOk ? 0 : 1;
}
