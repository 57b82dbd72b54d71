// The program's code decoded once into ready operations for the fast interpreter loop: operands
// read, jump targets and called functions resolved, common instruction groups fused, and a table
// from byte offsets to the operations that start there.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "vm/instruction_bodies.h"

namespace halm3vm {

class CZubFile;

#define OMR_VM_KIND_NAME(name, expr) name,
#define OMR_VM_KIND_SET_AK(name, expr) SET_AK_##name,
#define OMR_VM_KIND_SET_AB(name, expr) SET_AB_##name,
#define OMR_VM_KIND_PUSH_AK(name, expr) PUSH_AK_##name,
#define OMR_VM_KIND_JUMP_K(name, expr) JUMP_K_##name,
#define OMR_VM_KIND_JUMP_L(name, expr) JUMP_L_##name,
#define OMR_VM_KIND_STEP_K(name, expr) STEP_K_##name,

/*
 * What an operation does. Single instructions keep their opcode's name (CALL_LIGHT is a CALLFUNC
 * that may make a light frame, see DecodedOp); the fused groups are
 * (n, a, b slot numbers of the current local page, k a constant, ∘ an integer binary instruction,
 * "load a" = PUSH_LOCALS, PUSH a, REF):
 *   LOCAL_LOAD     load n                                    a = n
 *   LOCAL_REF      PUSH_LOCALS, PUSH n                       a = n
 *   LOCAL_SET_K    PUSH_LOCALS, PUSH n, PUSH k, ASSIGN, POP  a = n, b = k
 *   LOCAL_OPA_K    PUSH_LOCALS, PUSH n, PUSH k, PLUSA…RSHIFTA, POP   a = n, b = k, sub = opcode
 *   LOCAL_INC/DEC  PUSH_LOCALS, PUSH n, INC or DEC           a = n
 *   SET_AK_∘       PUSH_LOCALS, PUSH n, load a, PUSH k, ∘, ASSIGN, POP   a = n, b = a, c = k
 *   SET_AB_∘       PUSH_LOCALS, PUSH n, load a, load b, ∘, ASSIGN, POP   a = n, b = a, c = b
 *   PUSH_AK_∘      load a, PUSH k, ∘                         a = a, b = k
 *   JUMP_K_cmp     load a, PUSH k, cmp, JUMPNZ or JUMPZ      a = a, b = k, c = target
 *   JUMP_L_cmp     load a, load b, cmp, JUMPNZ or JUMPZ      a = a, b = b, c = target
 *   STEP_K_cmp     PUSH_LOCALS, PUSH n, load n, PUSH k, PLUS or MINUS, ASSIGN, POP, then
 *                  load n, PUSH j, cmp, JUMPNZ or JUMPZ (a loop's step and test)
 *                  a = n, b = k (negated for MINUS), c = target, d = j
 * (the jumps: sub 1 for JUMPZ, which jumps when the comparison fails). maxSlot is the largest
 * slot number a group names, as unsigned (so -1 is never below a slot count): one compare checks
 * them all. HANDOVER runs the
 * operation's first instruction in the byte loop: undefined opcodes, instructions this loop does
 * not run itself, jumps to offsets that start no operation, and the end past the last
 * instruction. TRACE_STOP stands in for an operation that holds a trace stop (below): the debug
 * loop's fast run leaves before it, every other run hands it over as HANDOVER.
 */
// X(name): the kinds without an instruction list of their own.
// clang-format off
#define OMR_VM_SIMPLE_KINDS(X) \
  X(HANDOVER) \
  X(TRACE_STOP) \
  X(PUSH) \
  X(POP) \
  X(DUP) \
  X(DUP2) \
  X(DUP_X2) \
  X(OVER) \
  X(SWAP) \
  X(PUSH_GLOBALS) \
  X(PUSH_LOCALS) \
  X(PUSH_THIS) \
  X(REF) \
  X(ASSIGN) \
  X(OPASSIGN) \
  X(F_OPASSIGN) \
  X(INC) \
  X(DEC) \
  X(NEG) \
  X(NOT) \
  X(BITNOT) \
  X(ITOB) \
  X(FTOI) \
  X(ITOF) \
  X(F_NEG) \
  X(JUMP) \
  X(JUMPZ) \
  X(JUMPNZ) \
  X(CALLFUNC) \
  X(CALL_LIGHT) \
  X(RETURN) \
  X(CALLSYS) \
  X(LOCAL_LOAD) \
  X(LOCAL_REF) \
  X(LOCAL_SET_K) \
  X(LOCAL_OPA_K) \
  X(LOCAL_INC) \
  X(LOCAL_DEC)
// clang-format on
#define OMR_VM_KIND_SIMPLE(name) name,

enum class OpKind : uint16_t {
  OMR_VM_SIMPLE_KINDS(OMR_VM_KIND_SIMPLE) OMR_VM_INT_BINARY(OMR_VM_KIND_NAME)
      OMR_VM_FLOAT_BINARY(OMR_VM_KIND_NAME) OMR_VM_INT_BINARY(OMR_VM_KIND_SET_AK)
          OMR_VM_INT_BINARY(OMR_VM_KIND_SET_AB) OMR_VM_INT_BINARY(OMR_VM_KIND_PUSH_AK)
              OMR_VM_INT_COMPARE(OMR_VM_KIND_JUMP_K) OMR_VM_INT_COMPARE(OMR_VM_KIND_JUMP_L)
                  OMR_VM_INT_COMPARE(OMR_VM_KIND_STEP_K) Count,
};

#undef OMR_VM_KIND_SIMPLE
#undef OMR_VM_KIND_NAME
#undef OMR_VM_KIND_SET_AK
#undef OMR_VM_KIND_SET_AB
#undef OMR_VM_KIND_PUSH_AK
#undef OMR_VM_KIND_JUMP_K
#undef OMR_VM_KIND_JUMP_L
#undef OMR_VM_KIND_STEP_K

// One operation: 32 bytes. Jump targets (c) and a call's entry (c) are operation indices. A
// CALLFUNC (a = function number) of a function that may take the light frame path, followed by
// an operation other than the end, is a CALL_LIGHT, which also holds its argument count (b),
// variable count (d) and the index of the operation after it, where its return continues
// (maxSlot).
struct DecodedOp {
  OpKind kind = OpKind::HANDOVER;
  uint16_t sub = 0;
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  int32_t d = 0;
  uint32_t maxSlot = 0;
  uint32_t start = 0;  // byte offset of the first instruction
  uint32_t end = 0;    // byte offset after the last instruction
};
static_assert(sizeof(DecodedOp) == 32);

/*
 * A function as the call path sees it. A light function has only plain-value variables (void,
 * int, float, bool, function type) and 0–256 arguments, no more than its variables: its frame
 * can be made and dropped without the per-slot walks.
 */
struct DecodedFunction {
  int32_t entry = -1;  // the operation at the function's address, -1 when none starts there
  bool light = false;
  int32_t owner = -1;  // the owner index its local pages get
  int32_t argumentCount = 0;
  int32_t variableCount = 0;
  uint32_t slotTypes = 0;  // where its variables' types start in SlotTypes()
};

class CDecodedCode {
 public:
  // Decodes the code of the program (its functions and switch tables give the leaders). The
  // result stays valid while the program image is unchanged.
  void Decode(const CZubFile& program);
  // The code bytes it was decoded from (null before the first decoding).
  const uint8_t* Code() const { return m_code; }
  uint32_t CodeSize() const { return m_codeSize; }

  const DecodedOp* Ops() const { return m_ops.data(); }
  int32_t OpCount() const { return int32_t(m_ops.size()); }
  const DecodedFunction* Functions() const { return m_functions.data(); }
  int32_t FunctionCount() const { return int32_t(m_functions.size()); }
  const int32_t* SlotTypes() const { return m_slotTypes.data(); }

  // The operation that starts at the byte offset, -1 when none does (inside a fused group,
  // inside an instruction, at or past the end).
  int32_t Find(int64_t offset) const {
    if (offset < 0 || offset >= int64_t(m_codeSize)) return -1;
    const size_t word = size_t(offset) >> 6;
    const uint64_t bit = uint64_t(1) << (offset & 63);
    const uint64_t bits = m_starts[word];
    if (!(bits & bit)) return -1;
    return int32_t(m_rank[word] + CountBits(bits & (bit - 1)));
  }
  // Set bits, written out so that builds for CPUs without a population-count instruction need no
  // library call on the return path.
  static uint32_t CountBits(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return uint32_t((x * 0x0101010101010101ull) >> 56);
  }

  // Bytes held by the decoded form (operations, offset table, functions).
  size_t MemoryBytes() const;

  /*
   * Trace stops: code offsets the debug loop must see before the instruction there runs. Each
   * operation that holds one (at its start or inside a fused group) runs as TRACE_STOP, its own
   * kind kept aside until the stops change; the stops outlive a new decoding. Setting them
   * allocates: it happens when a debugger changes its breakpoints, never per instruction.
   */
  void SetTraceStops(const uint32_t* offsets, size_t count);
  bool IsTraceStop(int64_t offset) const {
    if (m_stopBits.empty() || offset < 0 || offset > int64_t(m_codeSize)) return false;
    return m_stopBits[size_t(offset) >> 6] >> (offset & 63) & 1;
  }

 private:
  const uint8_t* m_code = nullptr;
  uint32_t m_codeSize = 0;
  std::vector<DecodedOp> m_ops;
  // One bit per code byte where an operation starts, and the operations before each word.
  std::vector<uint64_t> m_starts;
  std::vector<uint32_t> m_rank;
  std::vector<DecodedFunction> m_functions;
  std::vector<int32_t> m_slotTypes;
  // The trace stops, sorted and unique; one bit per code byte (and one past the end) where a stop
  // lies, none without stops; the operations the stops turned into TRACE_STOP with the kinds
  // those had.
  void ApplyTraceStops();
  std::vector<uint32_t> m_stops;
  std::vector<uint64_t> m_stopBits;
  std::vector<std::pair<int32_t, OpKind>> m_stopped;
};

}  // namespace halm3vm
