// What a script, native code or the debugger could see of a VM between frames, captured so that
// the decoded loop and the byte loop alone can be demanded to agree (the VM tests and the VM-run
// fuzz target compare the same record).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vm/dorvy_vm.h"

namespace omrtest {

struct LoopState {
  std::vector<int32_t> stack, locals, kinds, returns, thisPages;
  // Per entry of the local-page stack: number, serial, reference count, owner, plain flag, slot
  // count, the cells, then the slot types.
  std::vector<std::vector<int32_t>> localPages;
  // Every live page of the table (globals, strings, arrays, structs and delegates alike), in
  // table order: kHeapRecord cells each (number, kind, serial, reference count, owner, array
  // shape, byte count), and all their memory one after another. Flat, so that a heap of a
  // million pages is captured and compared quickly.
  static constexpr size_t kHeapRecord = 12;
  std::vector<int32_t> heapRecords;
  std::string heapBytes;
  int32_t tableSize = 0, nextSerial = 0, pooled = 0, codeOffset = 0, runState = 0;
  int32_t stackCapacity = 0;
  bool running = false;
  std::vector<std::string> reports;
  bool operator==(const LoopState&) const = default;
};

// The state of the VM now; reports are the box texts shown so far.
LoopState CaptureLoopState(halm3vm::CDorvyVM& vm, std::vector<std::string> reports);
std::string DescribeLoopState(const LoopState& s);
// Empty when both lists agree, else both states of the first frame that differs (or the
// difference in frame counts).
std::string FirstLoopDifference(const std::vector<LoopState>& decoded,
                                const std::vector<LoopState>& bytes);

}  // namespace omrtest
