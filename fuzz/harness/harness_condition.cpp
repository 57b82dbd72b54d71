// The breakpoint condition harness: the input is a condition text, parsed, evaluated against a
// fixed stand-in heap (frames, a this object, globals of every kind, a cycle and a shared page)
// and deleted; then the same text as a breakpoint's condition, decided in modes 1 and 2 and
// copied.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/harness.h"
#include "support/fake_vm_debug.h"
#include "tools/debugger/breakpoint.h"
#include "tools/debugger/condition_parser.h"
#include "tools/debugger/debug_vm.h"

namespace omrfuzz {

namespace {

using omrtest::DebugVar;
using omrtest::FakeVMDebug;
using omrtest::SecondCell;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "condition: %s\n", what);
  std::abort();
}

struct Heap {
  FakeVMDebug vm;
  dpanalysis::CDebugVM debug;

  Heap() {
    // All five interface pointers lead to the sibling member vm, so one fake answers every query.
    // A copied or moved Heap would still point into the old object.
    debug.m_vm = &vm;
    debug.m_debug = &vm;
    debug.m_setTraceCallback = &vm;
    debug.m_page = &vm;
    debug.m_zubFile = &vm;
    const int node = vm.AddStruct("Node", {DebugVar("next", 21), DebugVar("v", 10)});
    const int obj = vm.AddStruct("Obj", {DebugVar("x", 10), DebugVar("name", 12)});
    // The page's own handle is known only after it is made, so cell 0 starts as 0 and the next
    // line stores the handle there, closing the cycle.
    const int32_t self = vm.AddStructPage(node, {0, 9});
    vm.SetCell(self, 0, self);
    const int32_t shared = vm.AddStructPage(node, {-1, 5});
    const int32_t text = vm.AddStringPage("hi");
    const int32_t thisPage = vm.AddStructPage(obj, {10, text});
    const int32_t ints = vm.AddArrayPage(14, {1, 2, 3});
    const int32_t nodes = vm.AddArrayPage(17, {shared, shared, self});
    for (auto [name, type] :
         {std::pair{"i", 10}, std::pair{"f", 11}, std::pair{"s", 12}, std::pair{"b", 47},
          std::pair{"n", 13}, std::pair{"a", 14}, std::pair{"ns", 17}, std::pair{"r", 18}})
      vm.AddGlobal(DebugVar(name, type));
    vm.AddGlobal(SecondCell(18));
    // Cells follow the order in which the globals were added: i is 7, f is 1.5, and so on. The
    // last two values, ints and 1, belong to r and the second cell registered after it, so a new
    // global needs its value at the same position.
    vm.AddGlobalPage({7, FakeVMDebug::Bits(1.5f), text, 1, self, ints, nodes, ints, 1});
    const int method = vm.AddFunction("Obj@m", {DebugVar("k", 10), DebugVar("t", 12)});
    vm.PushCall(vm.AddLocalPage(method, {3, text}, thisPage));
    vm.PushThis(thisPage);
  }
};

const dpanalysis::CDebugVM* FixedHeap() {
  // Built on the first call and kept for the whole run, so every later input is evaluated against
  // the same heap. Anything that changed it would make results depend on earlier inputs.
  static Heap heap;
  return &heap.debug;
}

}  // namespace

int RunCondition(const uint8_t* data, size_t size) {
  using namespace dpanalysis;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const CDebugVM* vm = FixedHeap();
  {
    ConditionParse parse = ParseCondition(text, '\0');
    if (parse.root) {
      // The tree may be one level higher than the nesting limit. The check comes before Evaluate,
      // so an overdeep tree is reported here and not as a stack overflow.
      if (parse.root->m_height > kMaxConditionNesting + 1) Broken("a tree past the bound");
      (void)parse.root->Evaluate(vm);
      (void)parse.root->Evaluate(nullptr);
    }
  }
  for (int32_t mode : {1, 2}) {
    CBreakPoint record(0, 0, 1);
    record.m_mode = mode;
    record.SetCondition(text);
    std::string first, second;
    const bool evaluated = record.m_analyser.EvaluateToText(first, vm);
    // Both the success flag and the text must repeat, which catches an evaluation that leaves
    // state behind in the tree.
    if (evaluated != record.m_analyser.EvaluateToText(second, vm) || first != second)
      Broken("two evaluations of one tree differ");
    // The copy and the record are both used below and both destroyed at the end of the pass, so a
    // tree that each believed it owned would be freed twice.
    CBreakPoint copy = record;
    if (bool(copy.m_analyser.m_root) != bool(record.m_analyser.m_root))
      Broken("a copy lost or gained its tree");
    (void)FindBreakpointStop({&record, 1}, 1, vm, nullptr);
    (void)FindBreakpointStop({&copy, 1}, 1, vm, nullptr);
  }
  return 0;
}

}  // namespace omrfuzz
