// Interpreter speed: two generated programs run by the VM without a window, one summing the
// integers 1..N in a loop of plain stack instructions and one calling a small function N times,
// each beside the same work in Lua 5.4. Every round runs the VM's decoded loop and Lua (the byte
// loop in the first 3 rounds only), timed with the thread's CPU clock around the loop alone; the
// process stays on the CPU it started on. Prints each round, then per loop the best times, the
// rates of the decoded loop in the operations it ran (fused groups count once, as the decoded code
// holds them) and in the source instructions they stand for, and the median of the per-round
// ratios VM/Lua. Usage: bench_vm_loop [N] (default 10,000,000).
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <lua.hpp>
#include <string>
#include <vector>

#include "platform/file_path.h"
#include "support/fake_main_system.h"
#include "support/figures.h"
#include "support/program_writer.h"
#include "support/temp_home.h"
#include "vm/decoded_code.h"
#include "vm/dorvy_vm.h"

namespace {

using halm3vm::VMT_INT;
using omrtest::Label;
using omrtest::ProgramWriter;
using omrtest::Var;

constexpr int kRounds = 15;
constexpr int kByteLoopRounds = 3;

// local = local + value: 11 instructions with the value's 3 (REF of a local) or 1 (PUSH).
void EmitLocal(ProgramWriter& w, int slot) {
  w.Emit("PUSH_LOCALS");
  w.Emit("PUSH", {slot});
}

// Labels the programs place: the code a pass runs once is [loop, loop end) and, for the calls,
// [f, f end); the rest of [main, main end) runs once in all.
constexpr char kMain[] = "main", kMainEnd[] = "main end", kLoop[] = "loop", kLoopEnd[] = "loop end",
               kF[] = "f", kFEnd[] = "f end";

// sum = 0; i = 1; do { sum = sum + i; i = i + 1; } while (i < n + 1)
// 26 instructions per pass: 11 for the sum, 9 for the increment, 6 for the test.
constexpr int64_t kSumPerPass = 26;
void WriteSumProgram(ProgramWriter& w, int32_t n) {
  const int main = w.AddFunction("main", VMT_INT, {}, {Var("sum", VMT_INT), Var("i", VMT_INT)});
  w.SetMain(main);
  w.BeginFunction(main);
  w.PlaceLabel(kMain);
  EmitLocal(w, 0), w.Emit("PUSH", {0}), w.Emit("ASSIGN"), w.Emit("POP");
  EmitLocal(w, 1), w.Emit("PUSH", {1}), w.Emit("ASSIGN"), w.Emit("POP");
  w.PlaceLabel(kLoop);
  EmitLocal(w, 0), EmitLocal(w, 0), w.Emit("REF"), EmitLocal(w, 1), w.Emit("REF");
  w.Emit("PLUS"), w.Emit("ASSIGN"), w.Emit("POP");
  EmitLocal(w, 1), EmitLocal(w, 1), w.Emit("REF"), w.Emit("PUSH", {1});
  w.Emit("PLUS"), w.Emit("ASSIGN"), w.Emit("POP");
  EmitLocal(w, 1), w.Emit("REF"), w.Emit("PUSH", {n + 1}), w.Emit("LT");
  w.Emit("JUMPNZ", {Label(kLoop)});
  w.PlaceLabel(kLoopEnd);
  EmitLocal(w, 0), w.Emit("REF");  // the result, left for the check
  w.Emit("CALLSYS", {20});
  w.Emit("RETURN");
  w.PlaceLabel(kMainEnd);
  w.EndFunction(main);
}

// i = 0; do { f(i); i = i + 1; } while (i < n), with f(a) = a + 1:
// 20 instructions in main's loop and 6 in f per pass.
constexpr int64_t kCallPerPass = 26;
void WriteCallProgram(ProgramWriter& w, int32_t n) {
  const int f = w.AddFunction("f", VMT_INT, {Var("a", VMT_INT)});
  w.BeginFunction(f);
  w.PlaceLabel(kF);
  EmitLocal(w, 0), w.Emit("REF"), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("RETURN");
  w.PlaceLabel(kFEnd);
  w.EndFunction(f);
  const int main = w.AddFunction("main", VMT_INT, {}, {Var("i", VMT_INT)});
  w.SetMain(main);
  w.BeginFunction(main);
  w.PlaceLabel(kMain);
  EmitLocal(w, 0), w.Emit("PUSH", {0}), w.Emit("ASSIGN"), w.Emit("POP");
  w.PlaceLabel(kLoop);
  EmitLocal(w, 0), w.Emit("REF"), w.Emit("CALLFUNC", {f}), w.Emit("POP");
  EmitLocal(w, 0), EmitLocal(w, 0), w.Emit("REF"), w.Emit("PUSH", {1});
  w.Emit("PLUS"), w.Emit("ASSIGN"), w.Emit("POP");
  EmitLocal(w, 0), w.Emit("REF"), w.Emit("PUSH", {n}), w.Emit("LT");
  w.Emit("JUMPNZ", {Label(kLoop)});
  w.PlaceLabel(kLoopEnd);
  EmitLocal(w, 0), w.Emit("REF");
  w.Emit("CALLSYS", {20});
  w.Emit("RETURN");
  w.PlaceLabel(kMainEnd);
  w.EndFunction(main);
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct CodeRange {
  int32_t begin, end;
};

// The decoded operations that start in the ranges.
int64_t OperationsIn(const halm3vm::CDecodedCode& code, std::initializer_list<CodeRange> ranges) {
  int64_t count = 0;
  for (int32_t i = 0; i < code.OpCount(); ++i)
    for (const CodeRange& r : ranges)
      if (int64_t(code.Ops()[i].start) >= r.begin && int64_t(code.Ops()[i].start) < r.end) ++count;
  return count;
}

// One program written once, run by a fresh VM per round.
class VMLoop {
 public:
  // n passes of the loop, each calling f when the program has it.
  VMLoop(const ProgramWriter& w, int32_t n, bool hasF, int32_t expected) : m_expected(expected) {
    std::string base = m_dir.Path().string();
    for (char& c : base)
      if (c == '/') c = '\\';
    m_base = base;
    m_written = w.Write(m_dir.Path() / "code.zub");
    m_main = {w.LabelAddress(kMain), w.LabelAddress(kMainEnd)};
    m_loop = {w.LabelAddress(kLoop), w.LabelAddress(kLoopEnd)};
    if (hasF) m_f = {w.LabelAddress(kF), w.LabelAddress(kFEnd)};
    m_n = n;
  }

  // The decoded operations one run of the decoded loop runs (known after its first run).
  int64_t Operations() const { return m_operations; }

  // Seconds of the run to the frame pump; negative when the result is wrong.
  double Run(bool byteLoop) {
    if (!m_written) return -1;
    filesystem::SetProcessBaseFolder(m_base);
    omrtest::FakeMainSystem mainSystem;
    mainSystem.m_path.m_gameFolder = m_base + "\\";
    auto* vm = static_cast<halm3vm::CDorvyVM*>(halm3vm::CreateVM(nullptr));
    if (!vm) return -1;
    mainSystem.m_vm = vm;
    vm->SetByteLoopOnly(byteLoop);
    if (!vm->Init(&mainSystem, &mainSystem)) {
      vm->Release();
      return -1;
    }
    const double start = ThreadSeconds();
    vm->RunFrame();
    const double seconds = ThreadSeconds() - start;
    if (!byteLoop && m_operations == 0) {
      const halm3vm::CDecodedCode& code = vm->DecodedCode();
      m_operations = OperationsIn(code, {m_loop, m_f}) * m_n + OperationsIn(code, {m_main}) -
                     OperationsIn(code, {m_loop});
    }
    const bool ok = vm->IsRunning() && vm->Stack().Size() == 1 && vm->Stack().Peek() == m_expected;
    vm->Release();
    return ok ? seconds : -1;
  }

 private:
  omrtest::TempDir m_dir;
  std::string m_base;
  bool m_written = false;
  int32_t m_expected;
  CodeRange m_main{0, 0}, m_loop{0, 0}, m_f{0, 0};
  int64_t m_n = 0;
  int64_t m_operations = 0;
};

// The same loop in Lua: compiled once, each round times the call of the chunk.
class LuaLoop {
 public:
  LuaLoop(const char* source, int32_t n) : m_n(n) {
    m_state = luaL_newstate();
    m_loaded = m_state && luaL_loadstring(m_state, source) == LUA_OK;
    if (m_loaded) m_chunk = luaL_ref(m_state, LUA_REGISTRYINDEX);
  }
  ~LuaLoop() {
    if (m_state) lua_close(m_state);
  }
  LuaLoop(const LuaLoop&) = delete;
  LuaLoop& operator=(const LuaLoop&) = delete;

  double Run() {
    if (!m_loaded) return -1;
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_chunk);
    lua_pushinteger(m_state, m_n);
    const double start = ThreadSeconds();
    const int status = lua_pcall(m_state, 1, 0, 0);
    const double seconds = ThreadSeconds() - start;
    if (status != LUA_OK) {
      lua_pop(m_state, 1);
      return -1;
    }
    return seconds;
  }

 private:
  lua_State* m_state = nullptr;
  bool m_loaded = false;
  int m_chunk = LUA_NOREF;
  int32_t m_n;
};

struct LoopResult {
  std::vector<double> decoded, byteLoop, lua, ratios;
  bool ok = true;
};

double Min(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

void RunRound(const char* what, int round, VMLoop& vm, LuaLoop& lua, LoopResult& r) {
  const double decoded = vm.Run(false);
  const double byteLoop = round < kByteLoopRounds ? vm.Run(true) : 0;
  const double luaSeconds = lua.Run();
  if (decoded < 0 || byteLoop < 0 || luaSeconds <= 0) {
    r.ok = false;
    std::printf("round %2d %-6s FAILED\n", round + 1, what);
    return;
  }
  r.decoded.push_back(decoded);
  if (round < kByteLoopRounds) r.byteLoop.push_back(byteLoop);
  r.lua.push_back(luaSeconds);
  r.ratios.push_back(decoded / luaSeconds);
  std::printf("round %2d %-6s decoded %.3f s, lua %.3f s, ratio %.2f", round + 1, what, decoded,
              luaSeconds, decoded / luaSeconds);
  if (round < kByteLoopRounds) std::printf(", byte loop %.3f s", byteLoop);
  std::printf("\n");
}

// The decoded loop's best round in operations run and in the source instructions they stand
// for, then the summary.
void Summarize(const char* what, int64_t operations, int64_t instructions, const LoopResult& r) {
  const double seconds = Min(r.decoded);
  auto rate = [&](int64_t count) { return seconds > 0 ? double(count) / seconds / 1e6 : 0.0; };
  std::printf(
      "%-6s decoded loop: %lld operations run in %.3f s: %.1f million operations per second "
      "(%lld source instructions: %.1f million per second)%s\n",
      what, static_cast<long long>(operations), seconds, rate(operations),
      static_cast<long long>(instructions), rate(instructions), r.ok ? "" : " (WRONG RESULT)");
  std::printf(
      "summary %-6s best decoded %.3f s, byte loop %.3f s, lua %.3f s; median ratio VM/Lua "
      "%.2f\n",
      what, seconds, Min(r.byteLoop), Min(r.lua), omrbench::Median(r.ratios));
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
  omrbench::PinToCurrentCpu();
  omrtest::TempHome home;

  ProgramWriter sumWriter;
  WriteSumProgram(sumWriter, n);
  // 1 + ... + n in 32-bit wrapping arithmetic.
  VMLoop sumVM(sumWriter, n, false, int32_t(uint32_t(uint64_t(n) * uint64_t(n + 1) / 2)));
  LuaLoop sumLua("local n = ... local s = 0 for i = 1, n do s = s + i end", n);

  ProgramWriter callWriter;
  WriteCallProgram(callWriter, n);
  VMLoop callVM(callWriter, n, true, n);
  LuaLoop callLua("local n = ... local function f(a) return a + 1 end for j = 1, n do f(j) end", n);

  LoopResult sum, calls;
  for (int round = 0; round < kRounds; ++round) {
    RunRound("sum", round, sumVM, sumLua, sum);
    RunRound("calls", round, callVM, callLua, calls);
  }
  Summarize("sum", sumVM.Operations(), kSumPerPass * n + 10, sum);
  Summarize("calls", callVM.Operations(), kCallPerPass * n + 5, calls);
  return sum.ok && calls.ok ? 0 : 1;
}
