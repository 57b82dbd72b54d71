// Runs one generated program on the decoded loop and on the byte loop alone and captures what a
// script, native code or the debugger could see of the VM after each frame, so tests can demand
// that both loops agree.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vm_run_util.h"

namespace vmtest {

enum class Loop { Decoded, ByteLoop };

struct LoopState {
  std::vector<int32_t> stack, locals, kinds, returns, thisPages;
  // Per entry of the local-page stack: number, serial, reference count, owner, plain flag, slot
  // count, the cells, then the slot types.
  std::vector<std::vector<int32_t>> localPages;
  int32_t tableSize = 0, nextSerial = 0, pooled = 0, codeOffset = 0, runState = 0;
  int32_t stackCapacity = 0;
  bool running = false;
  std::vector<std::string> reports;
  bool operator==(const LoopState&) const = default;
};

inline std::vector<int32_t> Entries(const halm3vm::CIntStack& s) {
  return std::vector<int32_t>(s.Values(), s.Values() + s.Count());
}

inline LoopState Capture(VMRun& run) {
  halm3vm::CDorvyVM& vm = run.vm();
  LoopState s;
  s.stack = run.Stack();
  s.locals = Entries(vm.LocalStack());
  s.kinds = Entries(vm.CallKindStack());
  s.returns = Entries(vm.ReturnStack());
  s.thisPages = Entries(vm.ThisStack());
  for (const int32_t number : s.locals) {
    std::vector<int32_t> page{number};
    if (const halm3vm::CPage* p = vm.Pages().GetPage(number)) {
      page.push_back(p->m_serial);
      page.push_back(p->m_refCount);
      page.push_back(p->m_owner);
      page.push_back(p->m_plainSlots);
      page.push_back(p->SlotCount());
      page.insert(page.end(), p->Cells(), p->Cells() + p->SlotCount());
      for (int32_t i = 0; i < p->m_slotTypes.m_count; ++i) page.push_back(p->SlotType(i));
    }
    s.localPages.push_back(page);
  }
  s.tableSize = vm.Pages().TableSize();
  s.nextSerial = vm.Pages().NextSerial();
  s.pooled = vm.Pages().PooledCount();
  s.codeOffset = vm.CodeOffset();
  s.stackCapacity = vm.Stack().Capacity();
  s.runState = int32_t(vm.GetRunState());
  s.running = vm.IsRunning();
  s.reports = run.boxes.Texts();
  return s;
}

inline std::string Describe(const LoopState& s) {
  auto list = [](const std::vector<int32_t>& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + std::to_string(v[i]);
    return out + "]";
  };
  std::string out = "stack " + list(s.stack) + "\nlocals " + list(s.locals) + " kinds " +
                    list(s.kinds) + " returns " + list(s.returns) + " this " + list(s.thisPages) +
                    "\n";
  for (const auto& page : s.localPages) out += "page " + list(page) + "\n";
  out += "table " + std::to_string(s.tableSize) + " serial " + std::to_string(s.nextSerial) +
         " pooled " + std::to_string(s.pooled) + " offset " + std::to_string(s.codeOffset) +
         " capacity " + std::to_string(s.stackCapacity) + " state " + std::to_string(s.runState) +
         " running " + std::to_string(s.running) + "\n";
  for (const std::string& report : s.reports) out += "report " + report + "\n";
  return out;
}

// Called after each frame but the last, with the frame's number from 1.
using BetweenFrames = std::function<void(VMRun&, int)>;

// Builds the program into a fresh run, starts it on the loop and runs `frames` frames; the state
// after each frame.
inline std::vector<LoopState> RunOn(Loop loop, const std::function<void(VMRun&)>& build, int frames,
                                    const BetweenFrames& between = {}) {
  const bool previous = halm3vm::CDorvyVM::ByteLoopDefault();
  halm3vm::CDorvyVM::SetByteLoopDefault(loop == Loop::ByteLoop);
  std::vector<LoopState> states;
  {
    VMRun run;
    build(run);
    const bool started = run.Start();
    halm3vm::CDorvyVM::SetByteLoopDefault(previous);
    if (!started) {
      ADD_FAILURE() << "the program did not start: " << run.boxes.LastText();
      return states;
    }
    for (int i = 0; i < frames; ++i) {
      run.vm().RunFrame();
      states.push_back(Capture(run));
      if (between && i + 1 < frames) between(run, i + 1);
    }
  }
  halm3vm::CDorvyVM::SetByteLoopDefault(previous);
  return states;
}

// Both loops; a failure prints both states of the first frame that differs. The decoded loop's
// states are returned.
inline std::vector<LoopState> ExpectSameOnBothLoops(const std::function<void(VMRun&)>& build,
                                                    int frames, const std::string& what,
                                                    const BetweenFrames& between = {}) {
  const std::vector<LoopState> decoded = RunOn(Loop::Decoded, build, frames, between);
  const std::vector<LoopState> bytes = RunOn(Loop::ByteLoop, build, frames, between);
  for (size_t i = 0; i < decoded.size() && i < bytes.size(); ++i) {
    if (decoded[i] == bytes[i]) continue;
    ADD_FAILURE() << what << ", frame " << i + 1 << "\n--- decoded loop\n"
                  << Describe(decoded[i]) << "--- byte loop\n"
                  << Describe(bytes[i]);
    break;
  }
  EXPECT_EQ(decoded.size(), bytes.size()) << what;
  return decoded;
}

}  // namespace vmtest
