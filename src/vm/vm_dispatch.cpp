// The interpreter's two loops: the decoded loop over ready operations, for the plain run, the
// nested runs, the per-frame run and the debug loop's fast slices; and the byte loop that
// fetches, checks and executes the code bytes, for the debug loop's single steps and every
// hand-over from the decoded loop.
#include <cstring>
#include <new>

#include "platform/termination_request.h"
#include "vm/decoded_code.h"
#include "vm/dorvy_vm.h"
#include "vm/instruction_bodies.h"
#include "vm/vm_light_frames.h"

// GCC's labels as values give one indirect jump per instruction or operation; define
// OMR_VM_SWITCH_DISPATCH to build plain switches instead (same results).
#if defined(__GNUC__) && !defined(OMR_VM_SWITCH_DISPATCH)
#define OMR_VM_COMPUTED_GOTO 1
#else
#define OMR_VM_COMPUTED_GOTO 0
#endif

namespace halm3vm {

namespace {

/*
 * Per opcode: the handler index (0 for numbers without an instruction, else 1 + the position in
 * the opcode list, matching the label table), the bytes of operands that must follow the opcode,
 * and the cells the instruction pops at least. Checking both once per fetch is what keeps a
 * malformed program from reading past the code or below the stack; instructions that pop a
 * variable number of cells (calls) check the rest themselves.
 */
struct DispatchInfo {
  uint16_t handler = 0;
  uint8_t operandBytes = 0;
  uint8_t pops = 0;
};

constexpr std::array<DispatchInfo, kOpcodeCount> MakeDispatchTable() {
  std::array<DispatchInfo, kOpcodeCount> table{};
  uint16_t index = 0;
#define OMR_VM_DISPATCH_INFO(num, name, layout, pops) \
  table[num] = DispatchInfo{++index, uint8_t(4 * OperandCount(OperandLayout::layout)), pops};
  OMR_VM_OPCODES(OMR_VM_DISPATCH_INFO)
#undef OMR_VM_DISPATCH_INFO
  return table;
}

constexpr std::array<DispatchInfo, kOpcodeCount> kDispatch = MakeDispatchTable();

// A fast slice of the debug loop hands control back to it after about this much work, so that
// it can look at the clock and pump: instructions in the byte loop; taken jumps, calls, returns
// and re-entries in the decoded loop (every loop of the script passes one of them).
constexpr int32_t kDebugByteSlice = 32768;
constexpr int32_t kDebugDecodedSlice = 4096;

// Whether the termination request stops the script at a point where it looks at it.
inline bool TerminationStopsRun() {
  return platform::TerminationRequested() && platform::TerminationStopsScript();
}

inline int32_t ReadWord(const uint8_t* p) {
  int32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// The offset after the instruction at the offset, where an instruction that moves nothing
// leaves the instruction pointer (an undefined opcode takes its 2 bytes, as the byte loop steps).
inline uint32_t InstructionEnd(const uint8_t* code, uint32_t size, uint32_t offset) {
  if (offset >= size || size - offset < 2) return offset;
  const int op = int(code[offset]) | int(code[offset + 1]) << 8;
  return offset + 2 + (op < kOpcodeCount ? kDispatch[size_t(op)].operandBytes : 0);
}

}  // namespace

/* ===== the byte loop ===== */

// Runs instructions from the code bytes; true when it stopped at a frame pump (a per-frame run).
template <CDorvyVM::ExecMode kMode>
bool CDorvyVM::ExecuteBytes() {
  constexpr bool kOneStep =
      kMode == ExecMode::Single || kMode == ExecMode::Step || kMode == ExecMode::FrameStep;
  if constexpr (kMode == ExecMode::Nested || kMode == ExecMode::Single) {
    if (!m_running) return false;
  } else if constexpr (kMode == ExecMode::Plain || kMode == ExecMode::Frame) {
    if (m_runState != RunState::Plain) return false;
  } else if constexpr (kMode == ExecMode::Debug) {
    if (DebugSliceMustEnd()) return false;
  }

#if OMR_VM_COMPUTED_GOTO
#define OMR_VM_LABEL_ADDRESS(num, name, layout, pops) &&L_##name,
  static const void* const kLabels[] = {&&L_UNDEFINED, OMR_VM_OPCODES(OMR_VM_LABEL_ADDRESS)};
#undef OMR_VM_LABEL_ADDRESS
#define VM_CASE(name) L_##name:
#define VM_DEFAULT \
  L_UNDEFINED:
#else
#define VM_CASE(name) case int(Opcode::name):
#define VM_DEFAULT default:
#endif

  // Hot state lives in locals; SAVE writes it back before anything out of line, LOAD re-reads it
  // afterwards (the handler may have jumped, pushed, popped or grown the stack).
  const uint8_t* const codeEnd = m_codeEnd;
  const uint8_t* const codeStart = m_codeStart;
  const uint32_t codeSize = uint32_t(codeEnd - codeStart);
  const uint8_t* ip = m_ip;
  int32_t* sp = m_stack.m_top;
  int32_t* stackBase = m_stack.m_base;
  int32_t* stackLimit = m_stack.m_limit;
  CPageManager& pages = m_pages;
  int op = 0;
  bool framePump = false;
  [[maybe_unused]] int32_t budget = kDebugByteSlice;

#define SAVE() (m_ip = ip, m_stack.m_top = sp)
#define LOAD() \
  (ip = m_ip, sp = m_stack.m_top, stackBase = m_stack.m_base, stackLimit = m_stack.m_limit)
  // After anything out of line: re-read the hot state, then stop when the mode says so.
#define AFTER_CALL()                                  \
  do {                                                \
    LOAD();                                           \
    if constexpr (kOneStep) {                         \
      goto leave;                                     \
    } else if constexpr (kMode == ExecMode::Nested) { \
      if (!m_running) goto leave;                     \
      if (TerminationStopsRun()) [[unlikely]] {       \
        StopNestedForTermination();                   \
        goto leave;                                   \
      }                                               \
    } else if constexpr (kMode == ExecMode::Debug) {  \
      if (DebugSliceMustEnd()) goto leave;            \
    } else {                                          \
      if (m_runState != RunState::Plain) goto leave;  \
    }                                                 \
    goto next;                                        \
  } while (0)
#define CALL(expr) \
  do {             \
    SAVE();        \
    (void)(expr);  \
    AFTER_CALL();  \
  } while (0)
#define NEXT()                \
  do {                        \
    if constexpr (kOneStep) { \
      goto leave;             \
    } else {                  \
      goto next;              \
    }                         \
  } while (0)
#define OPERAND(var)                \
  const int32_t var = ReadWord(ip); \
  ip += 4
  // Room for n more cells; the stack may move.
#define RESERVE(n)                                      \
  do {                                                  \
    if (stackLimit - sp <= (n)) [[unlikely]] {          \
      SAVE();                                           \
      if (!m_stack.Ensure(n)) CALL(ErrorStackGrowth()); \
      LOAD();                                           \
    }                                                   \
  } while (0)
#define BINARY_INT(expr)      \
  do {                        \
    const int32_t b = *--sp;  \
    const int32_t a = sp[-1]; \
    sp[-1] = (expr);          \
    NEXT();                   \
  } while (0)
#define BINARY_FLOAT(expr)           \
  do {                               \
    const float b = AsFloat(*--sp);  \
    const float a = AsFloat(sp[-1]); \
    sp[-1] = (expr);                 \
    NEXT();                          \
  } while (0)
  // A plain run looks at the termination request at its jumps (every loop of the script passes
  // one) and stops as a pump that answered false stops it; a nested run looks at its jumps and
  // after its calls and returns, and stops the script with it. The debug loop pumps by time.
#define JUMP_TO(address)                                                                       \
  do {                                                                                         \
    if (uint32_t(address) >= codeSize) [[unlikely]]                                            \
      CALL(ErrorJumpTarget(op, address));                                                      \
    ip = codeStart + (address);                                                                \
    if constexpr (kMode == ExecMode::Plain || kMode == ExecMode::Frame ||                      \
                  kMode == ExecMode::Nested) {                                                 \
      if (platform::TerminationRequested() && platform::TerminationStopsScript()) [[unlikely]] \
        CALL(kMode == ExecMode::Nested ? StopNestedForTermination()                            \
                                       : void(m_runState = RunState::Stop));                   \
    }                                                                                          \
  } while (0)

next:
  if constexpr (kMode == ExecMode::Debug) {
    // The debug loop traces a stop before its instruction runs.
    if (--budget < 0 || m_decoded.IsTraceStop(ip - codeStart)) goto leave;
  }
  if (codeEnd - ip < 2) [[unlikely]]
    CALL(ErrorCodeEnd());
  op = int(ip[0]) | int(ip[1]) << 8;
  ip += 2;
  if (op >= kOpcodeCount) [[unlikely]]
    CALL(ReportUndefinedOpcode(op));
  {
    const DispatchInfo info = kDispatch[size_t(op)];
    if (codeEnd - ip < info.operandBytes) [[unlikely]]
      CALL(ErrorOperandsPastEnd(op));
    if (sp - stackBase < info.pops) [[unlikely]]
      CALL(ErrorStackUnderflow(op, info.pops));
#if OMR_VM_COMPUTED_GOTO
    goto* kLabels[info.handler];
  }
  {
#else
  }
  switch (op) {
#endif

    /* ===== stack ===== */

    VM_CASE(PUSH) {
      OPERAND(v);
      RESERVE(1);
      *sp++ = v;
      NEXT();
    }
    VM_CASE(F_PUSH) {
      OPERAND(v);
      RESERVE(1);
      *sp++ = v;
      NEXT();
    }
    VM_CASE(POP) {
      --sp;
      NEXT();
    }
    VM_CASE(DUP) {
      RESERVE(1);
      sp[0] = sp[-1];
      ++sp;
      NEXT();
    }
    VM_CASE(DUP2) {
      RESERVE(2);
      sp[0] = sp[-2];
      sp[1] = sp[-1];
      sp += 2;
      NEXT();
    }
    VM_CASE(DUP_X2) {
      RESERVE(1);
      const int32_t c = sp[-1];
      sp[0] = c;
      sp[-1] = sp[-2];
      sp[-2] = sp[-3];
      sp[-3] = c;
      ++sp;
      NEXT();
    }
    VM_CASE(OVER) {
      RESERVE(1);
      sp[0] = sp[-2];
      ++sp;
      NEXT();
    }
    VM_CASE(SWAP) {
      const int32_t t = sp[-1];
      sp[-1] = sp[-2];
      sp[-2] = t;
      NEXT();
    }
    VM_CASE(PUSH_GLOBALS) {
      RESERVE(1);
      *sp++ = pages.GlobalPage();
      NEXT();
    }
    VM_CASE(PUSH_LOCALS) {
      RESERVE(1);
      *sp++ = m_localStack.Top(-1);
      NEXT();
    }
    VM_CASE(PUSH_THIS) {
      RESERVE(1);
      *sp++ = m_thisStack.Top(-1);
      NEXT();
    }

    /* ===== variables ===== */

    VM_CASE(REF) {
      const int32_t s = *--sp;
      const int32_t p = *--sp;
      const int32_t* cell = VariableCell(pages, p, s);
      if (!cell) [[unlikely]]
        CALL(ErrorRef(p, s));
      *sp++ = *cell;
      NEXT();
    }
    VM_CASE(REFREF) {
      const int32_t s = *--sp;
      const int32_t p = *--sp;
      const CPage* page = pages.GetPage(p);
      if (!page || !page->ValidSlot(s) || !page->ValidSlot(NextSlot(s))) [[unlikely]]
        CALL(ErrorRefRef(p, s));
      sp[0] = page->Cells()[s];
      sp[1] = page->Cells()[s + 1];
      sp += 2;
      NEXT();
    }
    VM_CASE(ASSIGN) {
      const int32_t v = *--sp;
      const int32_t s = *--sp;
      const int32_t p = *--sp;
      int32_t* cell = VariableCell(pages, p, s);
      if (!cell) [[unlikely]]
        CALL(ErrorAssign(p, s, v));
      *cell = v;
      *sp++ = v;
      NEXT();
    }
    VM_CASE(PLUSA)
    VM_CASE(MINUSA)
    VM_CASE(MULA)
    VM_CASE(DIVA)
    VM_CASE(MODA)
    VM_CASE(ANDA)
    VM_CASE(ORA)
    VM_CASE(XORA)
    VM_CASE(LSHIFTA)
    VM_CASE(RSHIFTA) {
      const int32_t v = *--sp;
      const int32_t s = *--sp;
      const int32_t p = *--sp;
      int32_t* const slotCell = VariableCell(pages, p, s);
      if (!slotCell) [[unlikely]]
        CALL(ErrorOpAssign(op, p));
      int32_t& cell = *slotCell;
      cell = IntOpAssign(op, cell, v);
      *sp++ = cell;
      NEXT();
    }
    VM_CASE(F_ASSIGN)
    VM_CASE(F_PLUSA)
    VM_CASE(F_MINUSA)
    VM_CASE(F_MULA)
    VM_CASE(F_DIVA) {
      const float v = AsFloat(*--sp);
      const int32_t s = *--sp;
      const int32_t p = *--sp;
      int32_t* const slotCell = VariableCell(pages, p, s);
      if (!slotCell) [[unlikely]]
        CALL(ErrorOpAssign(op, p));
      int32_t& cell = *slotCell;
      cell = AsCell(FloatOpAssign(op, AsFloat(cell), v));
      *sp++ = cell;
      NEXT();
    }
    VM_CASE(INC)
    VM_CASE(DEC) {
      const int32_t s = *--sp;
      const int32_t p = *--sp;
      int32_t* const slotCell = VariableCell(pages, p, s);
      if (!slotCell) [[unlikely]]
        CALL(ErrorOpAssign(op, p));
      int32_t& cell = *slotCell;
      cell = op == int(Opcode::INC) ? WrapAdd(cell, 1) : WrapSub(cell, 1);
      NEXT();
    }
    VM_CASE(R_ASSIGN) {
      const int32_t rs = *--sp;
      const int32_t rp = *--sp;
      const int32_t s = *--sp;
      const int32_t p = *--sp;
      if (p != -1) {
        CPage* page = pages.GetPage(p);
        if (!page || !page->ValidSlot(s) || !page->ValidSlot(NextSlot(s))) [[unlikely]]
          CALL(ErrorRAssign(p, s));
        page->Cells()[s] = rp;
        page->Cells()[s + 1] = rs;
      }
      sp[0] = p;
      sp[1] = s;
      sp += 2;
      NEXT();
    }
    VM_CASE(R_EQ) {
      const int32_t s2 = *--sp;
      const int32_t p2 = *--sp;
      const int32_t s1 = *--sp;
      const int32_t p1 = sp[-1];
      sp[-1] = p1 == p2 && s1 == s2;
      NEXT();
    }
    VM_CASE(R_NE) {
      const int32_t s2 = *--sp;
      const int32_t p2 = *--sp;
      const int32_t s1 = *--sp;
      const int32_t p1 = sp[-1];
      // Two null references are never unequal, whatever their slots.
      sp[-1] = !(p1 == p2 && (p1 == -1 || s1 == s2));
      NEXT();
    }

    /* ===== integer arithmetic and comparison ===== */

    VM_CASE(NEG) {
      sp[-1] = WrapSub(0, sp[-1]);
      NEXT();
    }
    VM_CASE(NOT) {
      sp[-1] = sp[-1] == 0;
      NEXT();
    }
    VM_CASE(BITNOT) {
      sp[-1] = ~sp[-1];
      NEXT();
    }
    VM_CASE(ITOB) {
      sp[-1] = sp[-1] != 0;
      NEXT();
    }
#define OMR_VM_BYTE_BINARY(name, expr) VM_CASE(name) BINARY_INT(expr);
    OMR_VM_INT_BINARY(OMR_VM_BYTE_BINARY)
#undef OMR_VM_BYTE_BINARY

    /* ===== floats ===== */

    VM_CASE(FTOI) {
      sp[-1] = FloatToInt(AsFloat(sp[-1]));
      NEXT();
    }
    VM_CASE(ITOF) {
      sp[-1] = AsCell(float(sp[-1]));
      NEXT();
    }
    VM_CASE(F_NEG) {
      sp[-1] = int32_t(uint32_t(sp[-1]) ^ 0x80000000u);
      NEXT();
    }
#define OMR_VM_BYTE_FLOAT_BINARY(name, expr) VM_CASE(name) BINARY_FLOAT(expr);
    OMR_VM_FLOAT_BINARY(OMR_VM_BYTE_FLOAT_BINARY)
#undef OMR_VM_BYTE_FLOAT_BINARY

    /* ===== jumps and switches ===== */

    VM_CASE(JUMP) {
      OPERAND(address);
      JUMP_TO(address);
      NEXT();
    }
    VM_CASE(JUMPZ) {
      OPERAND(address);
      if (*--sp == 0) JUMP_TO(address);
      NEXT();
    }
    VM_CASE(JUMPNZ) {
      OPERAND(address);
      if (*--sp != 0) JUMP_TO(address);
      NEXT();
    }
    VM_CASE(SWITCH) {
      OPERAND(table);
      CALL(OpSwitch(table));
    }
    VM_CASE(STRSWITCH) {
      OPERAND(table);
      CALL(OpStrSwitch(table));
    }

    /* ===== calls and frames ===== */

    VM_CASE(RETURN) CALL(OpReturn());
    VM_CASE(CALLFUNC) {
      OPERAND(function);
      CALL(OpCallFunc(function));
    }
    VM_CASE(CALLMETHOD) {
      OPERAND(function);
      CALL(OpCallMethod(function));
    }
    VM_CASE(MSG) {
      OPERAND(message);
      CALL(OpMsg(message));
    }
    VM_CASE(CALLJUMP) CALL(OpCallJump());
    VM_CASE(SJUMP) CALL(OpSJump());
    VM_CASE(FUNC_START) {
      OPERAND(function);
      CALL(OpFuncStart(function));
    }
    VM_CASE(FUNC_END) {
      OPERAND(function);
      CALL(OpFuncEnd(function));
    }
    VM_CASE(FILE_END) {
      OPERAND(file);
      CALL(OpFileEnd(file));
    }
    VM_CASE(LOCALCREATE) {
      OPERAND(slot);
      OPERAND(structNumber);
      CALL(OpLocalCreate(slot, structNumber));
    }
    VM_CASE(LOCALDELETE) {
      OPERAND(slot);
      CALL(OpLocalDelete(slot));
    }
    VM_CASE(CALLSYS) {
      OPERAND(number);
      if constexpr (kMode == ExecMode::Frame || kMode == ExecMode::FrameStep) {
        // The frame pump ends a frame: consumed, not run.
        if (number == 20) {
          framePump = true;
          goto leave;
        }
      }
      CALL(OpCallSys(number));
    }
    VM_CASE(ASSERT) CALL(OpAssert());
    VM_CASE(CALLHLL) {
      OPERAND(library);
      OPERAND(function);
      CALL(OpCallHLL(library, function));
    }

    /* ===== strings ===== */

    VM_CASE(S_PUSH) {
      OPERAND(index);
      CALL(OpSPush(index));
    }
    VM_CASE(S_POP) CALL(OpSPop());
    VM_CASE(S_ADD) CALL(OpSAdd());
    VM_CASE(S_ASSIGN) CALL(OpSAssign());
    VM_CASE(S_REF) CALL(OpSRef());
    VM_CASE(S_PLUSA2) CALL(OpSPlusA2());
    VM_CASE(S_EQ)
    VM_CASE(S_NE) CALL(OpSEquality(op));
    VM_CASE(S_LT)
    VM_CASE(S_GT)
    VM_CASE(S_LTE)
    VM_CASE(S_GTE) CALL(OpSOrder(op));
    VM_CASE(S_LENGTH)
    VM_CASE(S_LENGTHBYTE) CALL(OpSLength(op));
    VM_CASE(S_LENGTH2)
    VM_CASE(S_LENGTHBYTE2) CALL(OpSLength2(op));
    VM_CASE(S_EMPTY) CALL(OpSEmpty());
    VM_CASE(S_FIND) CALL(OpSFind());
    VM_CASE(S_GETPART) CALL(OpSGetPart());
    VM_CASE(S_PUSHBACK2) CALL(OpSPushBack2());
    VM_CASE(S_POPBACK2) CALL(OpSPopBack2());
    VM_CASE(S_ERASE2) CALL(OpSErase2());
    VM_CASE(C_REF) CALL(OpCRef());
    VM_CASE(C_ASSIGN) CALL(OpCAssign());
    VM_CASE(STOI) CALL(OpStoi());
    VM_CASE(I_STRING) CALL(OpIString());
    VM_CASE(FTOS) CALL(OpFtos());
    VM_CASE(S_MOD) CALL(OpSMod());

    /* ===== arrays ===== */

    VM_CASE(A_ALLOC) CALL(OpAAlloc());
    VM_CASE(A_REALLOC) CALL(OpARealloc());
    VM_CASE(A_FREE) CALL(OpAFree());
    VM_CASE(A_NUMOF) CALL(OpANumof());
    VM_CASE(A_COPY) CALL(OpACopy());
    VM_CASE(A_FILL) CALL(OpAFill());
    VM_CASE(A_CLONE) CALL(OpAClone());
    VM_CASE(A_PUSHBACK) CALL(OpAPushBack());
    VM_CASE(A_POPBACK) CALL(OpAPopBack());
    VM_CASE(A_EMPTY) CALL(OpAEmpty());
    VM_CASE(A_ERASE) CALL(OpAErase());
    VM_CASE(A_INSERT) CALL(OpAInsert());
    VM_CASE(A_SORT) CALL(OpASort());
    VM_CASE(A_FIND) CALL(OpAFind());
    VM_CASE(A_REVERSE) CALL(OpAReverse());
    VM_CASE(A_SORT_MEM) CALL(OpASortMem());

    /* ===== structs and page references ===== */

    VM_CASE(SR_POP) CALL(OpSRPop());
    VM_CASE(SR_ASSIGN) CALL(OpSRAssign());
    VM_CASE(SR_REF) {
      OPERAND(structNumber);
      CALL(OpSRRef(structNumber));
    }
    VM_CASE(SR_REF2) {
      OPERAND(structNumber);
      CALL(OpSRRef2(structNumber));
    }
    VM_CASE(NEW) CALL(OpNew());
    VM_CASE(DELETE) CALL(OpDelete());
    VM_CASE(SP_INIT) CALL(OpSPInit());
    VM_CASE(SP_INC) CALL(OpSPInc());
    VM_CASE(SP_DEC) CALL(OpSPDec());
    VM_CASE(OBJSWAP) CALL(OpObjSwap());

    /* ===== delegates ===== */

    VM_CASE(DG_SET) CALL(OpDGSet());
    VM_CASE(DG_ADD) CALL(OpDGAdd());
    VM_CASE(DG_CALL) {
      OPERAND(delegateType);
      OPERAND(address);
      CALL(OpDGCall(delegateType, address));
    }
    VM_CASE(DG_NUMOF) CALL(OpDGNumof());
    VM_CASE(DG_EXIST) CALL(OpDGExist());
    VM_CASE(DG_ERASE) CALL(OpDGErase());
    VM_CASE(DG_CLEAR) CALL(OpDGClear());
    VM_CASE(DG_COPY) CALL(OpDGCopy());
    VM_CASE(DG_ASSIGN) CALL(OpDGAssign());
    VM_CASE(DG_PLUSA) CALL(OpDGPlusA());
    VM_CASE(DG_POP) CALL(OpDGPop());
    VM_CASE(DG_NEW_FROM_METHOD) CALL(OpDGNewFromMethod());
    VM_CASE(DG_MINUSA) CALL(OpDGMinusA());
    VM_CASE(DG_CALLBEGIN) {
      OPERAND(delegateType);
      CALL(OpDGCallBegin(delegateType));
    }
    VM_CASE(DG_NEW) CALL(OpDGNew());
    VM_CASE(DG_STR_TO_METHOD) CALL(OpDGStrToMethod());

    VM_DEFAULT CALL(ReportUndefinedOpcode(op));
  }

leave:
  SAVE();
  return framePump;

#undef VM_CASE
#undef VM_DEFAULT
#undef SAVE
#undef LOAD
#undef AFTER_CALL
#undef CALL
#undef NEXT
#undef OPERAND
#undef RESERVE
#undef BINARY_INT
#undef BINARY_FLOAT
#undef JUMP_TO
}

/* ===== the decoded loop ===== */

/*
 * Runs the decoded operations. The hot state stays in locals: the operation, the stack top and
 * bounds, and the current local page's number, cells and slot count. Operations run inline never
 * switch frames or resize pages, so the cached cells stay valid until the next out-of-line call.
 *
 * Control enters through the offset table: an offset where no operation starts (the start of a
 * run, a return, a jump into the middle of a group or an instruction, a snapshot) runs the byte
 * loop one instruction at a time until it reaches one. An operation that cannot run inline (a
 * failed check, an instruction left to the byte loop) hands its first instruction to the byte
 * loop, which reports errors with their texts, offsets and partial effects.
 */
template <CDorvyVM::ExecMode kMode>
void CDorvyVM::ExecuteDecoded() {
  if constexpr (kMode == ExecMode::Nested) {
    if (!m_running) return;
  } else if constexpr (kMode == ExecMode::Debug) {
    if (DebugSliceMustEnd()) return;
  } else {
    if (m_runState != RunState::Plain) return;
  }
  if (m_decoded.Code() != m_codeStart || m_decoded.CodeSize() != uint32_t(m_codeEnd - m_codeStart))
    DecodeProgram();
  constexpr ExecMode kStep = kMode == ExecMode::Frame ? ExecMode::FrameStep : ExecMode::Step;

#if OMR_VM_COMPUTED_GOTO
#define OMR_VM_OP_LABEL(name) &&O_##name,
#define OMR_VM_OP_LABEL_X(name, expr) &&O_##name,
#define OMR_VM_OP_LABEL_SET_AK(name, expr) &&O_SET_AK_##name,
#define OMR_VM_OP_LABEL_SET_AB(name, expr) &&O_SET_AB_##name,
#define OMR_VM_OP_LABEL_PUSH_AK(name, expr) &&O_PUSH_AK_##name,
#define OMR_VM_OP_LABEL_JUMP_K(name, expr) &&O_JUMP_K_##name,
#define OMR_VM_OP_LABEL_JUMP_L(name, expr) &&O_JUMP_L_##name,
#define OMR_VM_OP_LABEL_STEP_K(name, expr) &&O_STEP_K_##name,
  static const void* const kOps[] = {
      OMR_VM_SIMPLE_KINDS(OMR_VM_OP_LABEL) OMR_VM_INT_BINARY(OMR_VM_OP_LABEL_X)
          OMR_VM_FLOAT_BINARY(OMR_VM_OP_LABEL_X) OMR_VM_INT_BINARY(OMR_VM_OP_LABEL_SET_AK)
              OMR_VM_INT_BINARY(OMR_VM_OP_LABEL_SET_AB) OMR_VM_INT_BINARY(OMR_VM_OP_LABEL_PUSH_AK)
                  OMR_VM_INT_COMPARE(OMR_VM_OP_LABEL_JUMP_K)
                      OMR_VM_INT_COMPARE(OMR_VM_OP_LABEL_JUMP_L)
                          OMR_VM_INT_COMPARE(OMR_VM_OP_LABEL_STEP_K)};
  static_assert(sizeof kOps / sizeof kOps[0] == size_t(OpKind::Count));
#undef OMR_VM_OP_LABEL
#undef OMR_VM_OP_LABEL_X
#undef OMR_VM_OP_LABEL_SET_AK
#undef OMR_VM_OP_LABEL_SET_AB
#undef OMR_VM_OP_LABEL_PUSH_AK
#undef OMR_VM_OP_LABEL_JUMP_K
#undef OMR_VM_OP_LABEL_JUMP_L
#undef OMR_VM_OP_LABEL_STEP_K
#define OP_CASE(name) O_##name:
#define DISPATCH() goto* kOps[size_t(op->kind)]
#else
#define OP_CASE(name) case OpKind::name:
#define DISPATCH() goto dispatch
#endif

  const DecodedOp* const ops = m_decoded.Ops();
  const DecodedOp* op = ops;
  // Only the hot state lives in locals: the rest is read where it is needed, so that the state
  // stays in registers.
  CPageManager& pages = m_pages;
  int32_t* sp = nullptr;
  int32_t* stackBase = nullptr;
  int32_t* stackLimit = nullptr;
  int32_t localNumber = -1;
  int32_t* localCells = nullptr;
  uint32_t localCount = 0;
  [[maybe_unused]] int32_t budget = kDebugDecodedSlice;

  // Every re-entry starts a new epoch of the light frames.
#define LOAD_STATE()                                       \
  do {                                                     \
    NewFrameEpoch();                                       \
    sp = m_stack.m_top;                                    \
    stackBase = m_stack.m_base;                            \
    stackLimit = m_stack.m_limit;                          \
    localNumber = m_localStack.Top(-1);                    \
    const CPage* local = pages.GetPage(localNumber);       \
    localCells = local ? local->Cells() : nullptr;         \
    localCount = local ? uint32_t(local->SlotCount()) : 0; \
  } while (0)
#define STOPPED()                                   \
  (kMode == ExecMode::Nested  ? !m_running          \
   : kMode == ExecMode::Debug ? DebugSliceMustEnd() \
                              : m_runState != RunState::Plain)
#define NEXT_OP() \
  do {            \
    ++op;         \
    DISPATCH();   \
  } while (0)
  // The debug loop's slice ends by budget; a plain or nested run looks at the termination request
  // here (jumps, light calls and returns), as the byte loop does at its jumps.
#define GOTO_OP(index)                                                                           \
  do {                                                                                           \
    op = ops + (index);                                                                          \
    if constexpr (kMode == ExecMode::Debug) {                                                    \
      if (--budget < 0) [[unlikely]]                                                             \
        goto slice_end;                                                                          \
    } else if constexpr (kMode == ExecMode::Plain || kMode == ExecMode::Frame ||                 \
                         kMode == ExecMode::Nested) {                                            \
      if (platform::TerminationRequested() && platform::TerminationStopsScript()) [[unlikely]] { \
        /* before the jump's target runs */                                                      \
        if constexpr (kMode == ExecMode::Nested)                                                 \
          StopNestedForTermination();                                                            \
        else                                                                                     \
          m_runState = RunState::Stop;                                                           \
        goto slice_end;                                                                          \
      }                                                                                          \
    }                                                                                            \
    DISPATCH();                                                                                  \
  } while (0)
  // Out of line: the byte loop's instruction pointer and stack top, the handler, then re-entry.
#define OUTLINE(expr)             \
  do {                            \
    m_ip = m_codeStart + op->end; \
    m_stack.m_top = sp;           \
    (void)(expr);                 \
    goto after_call;              \
  } while (0)
#define HANDOVER() goto handover
  // After an instruction run out of line or by the byte loop, which left the instruction pointer
  // elsewhere than `end` (a switch, a scenario jump, a call or return, a delegate loop's exit, a
  // snapshot's load, a jump to an offset that starts no operation): a plain or nested run looks at
  // the termination request there, as at its jumps. The debug loop's slices end by budget.
#define STOP_ON_REQUEST()                      \
  do {                                         \
    if (TerminationStopsRun()) [[unlikely]] {  \
      if constexpr (kMode == ExecMode::Nested) \
        StopNestedForTermination();            \
      else                                     \
        m_runState = RunState::Stop;           \
      return;                                  \
    }                                          \
  } while (0)
#define STOP_AFTER_TRANSFER(end)                          \
  do {                                                    \
    if constexpr (kMode != ExecMode::Debug) {             \
      if (m_ip != m_codeStart + (end)) STOP_ON_REQUEST(); \
    }                                                     \
  } while (0)
  // Cells the operation pops below its start, and how deep its instructions push.
#define NEED_POPS(n)                     \
  if (sp - stackBase < (n)) [[unlikely]] \
  HANDOVER()
#define NEED_ROOM(n)                       \
  if (stackLimit - sp <= (n)) [[unlikely]] \
  HANDOVER()
#define NEED_SLOT(slot)                          \
  if (uint32_t(slot) >= localCount) [[unlikely]] \
  HANDOVER()

reenter:
  for (;;) {
    if constexpr (kMode == ExecMode::Debug) {
      // The hand-over steps below pass single instructions, which may be stops.
      if (--budget < 0 || m_decoded.IsTraceStop(m_ip - m_codeStart)) return;
    }
    const int32_t index = m_decoded.Find(m_ip - m_codeStart);
    if (index >= 0) {
      op = ops + index;
      break;
    }
    const uint32_t from = uint32_t(m_ip - m_codeStart);
    if (ExecuteBytes<kStep>()) return;  // the frame pump
    if (STOPPED()) return;
    STOP_AFTER_TRANSFER(InstructionEnd(m_codeStart, uint32_t(m_codeEnd - m_codeStart), from));
  }
  // A hand-over that left the pointer at its end goes on here (the debug loop always searches).
  [[maybe_unused]] resume : LOAD_STATE();
#if OMR_VM_COMPUTED_GOTO
  DISPATCH();
  {
#else
dispatch:
  switch (op->kind) {
#endif

    /* ===== stack ===== */

    OP_CASE(PUSH) {
      NEED_ROOM(1);
      *sp++ = op->a;
      NEXT_OP();
    }
    OP_CASE(POP) {
      NEED_POPS(1);
      --sp;
      NEXT_OP();
    }
    OP_CASE(DUP) {
      NEED_POPS(1);
      NEED_ROOM(1);
      sp[0] = sp[-1];
      ++sp;
      NEXT_OP();
    }
    OP_CASE(DUP2) {
      NEED_POPS(2);
      NEED_ROOM(2);
      sp[0] = sp[-2];
      sp[1] = sp[-1];
      sp += 2;
      NEXT_OP();
    }
    OP_CASE(DUP_X2) {
      NEED_POPS(3);
      NEED_ROOM(1);
      const int32_t c = sp[-1];
      sp[0] = c;
      sp[-1] = sp[-2];
      sp[-2] = sp[-3];
      sp[-3] = c;
      ++sp;
      NEXT_OP();
    }
    OP_CASE(OVER) {
      NEED_POPS(2);
      NEED_ROOM(1);
      sp[0] = sp[-2];
      ++sp;
      NEXT_OP();
    }
    OP_CASE(SWAP) {
      NEED_POPS(2);
      const int32_t t = sp[-1];
      sp[-1] = sp[-2];
      sp[-2] = t;
      NEXT_OP();
    }
    OP_CASE(PUSH_GLOBALS) {
      NEED_ROOM(1);
      *sp++ = pages.GlobalPage();
      NEXT_OP();
    }
    OP_CASE(PUSH_LOCALS) {
      NEED_ROOM(1);
      *sp++ = localNumber;
      NEXT_OP();
    }
    OP_CASE(PUSH_THIS) {
      NEED_ROOM(1);
      *sp++ = m_thisStack.Top(-1);
      NEXT_OP();
    }

    /* ===== variables ===== */

    OP_CASE(REF) {
      NEED_POPS(2);
      const int32_t* cell = VariableCell(pages, sp[-2], sp[-1]);
      if (!cell) [[unlikely]]
        HANDOVER();
      sp[-2] = *cell;
      --sp;
      NEXT_OP();
    }
    OP_CASE(ASSIGN) {
      NEED_POPS(3);
      int32_t* cell = VariableCell(pages, sp[-3], sp[-2]);
      if (!cell) [[unlikely]]
        HANDOVER();
      *cell = sp[-1];
      sp[-3] = sp[-1];
      sp -= 2;
      NEXT_OP();
    }
    OP_CASE(OPASSIGN) {
      NEED_POPS(3);
      int32_t* cell = VariableCell(pages, sp[-3], sp[-2]);
      if (!cell) [[unlikely]]
        HANDOVER();
      *cell = IntOpAssign(op->sub, *cell, sp[-1]);
      sp[-3] = *cell;
      sp -= 2;
      NEXT_OP();
    }
    OP_CASE(F_OPASSIGN) {
      NEED_POPS(3);
      int32_t* cell = VariableCell(pages, sp[-3], sp[-2]);
      if (!cell) [[unlikely]]
        HANDOVER();
      *cell = AsCell(FloatOpAssign(op->sub, AsFloat(*cell), AsFloat(sp[-1])));
      sp[-3] = *cell;
      sp -= 2;
      NEXT_OP();
    }
    OP_CASE(INC) {
      NEED_POPS(2);
      int32_t* cell = VariableCell(pages, sp[-2], sp[-1]);
      if (!cell) [[unlikely]]
        HANDOVER();
      *cell = WrapAdd(*cell, 1);
      sp -= 2;
      NEXT_OP();
    }
    OP_CASE(DEC) {
      NEED_POPS(2);
      int32_t* cell = VariableCell(pages, sp[-2], sp[-1]);
      if (!cell) [[unlikely]]
        HANDOVER();
      *cell = WrapSub(*cell, 1);
      sp -= 2;
      NEXT_OP();
    }

    /* ===== arithmetic ===== */

    OP_CASE(NEG) {
      NEED_POPS(1);
      sp[-1] = WrapSub(0, sp[-1]);
      NEXT_OP();
    }
    OP_CASE(NOT) {
      NEED_POPS(1);
      sp[-1] = sp[-1] == 0;
      NEXT_OP();
    }
    OP_CASE(BITNOT) {
      NEED_POPS(1);
      sp[-1] = ~sp[-1];
      NEXT_OP();
    }
    OP_CASE(ITOB) {
      NEED_POPS(1);
      sp[-1] = sp[-1] != 0;
      NEXT_OP();
    }
    OP_CASE(FTOI) {
      NEED_POPS(1);
      sp[-1] = FloatToInt(AsFloat(sp[-1]));
      NEXT_OP();
    }
    OP_CASE(ITOF) {
      NEED_POPS(1);
      sp[-1] = AsCell(float(sp[-1]));
      NEXT_OP();
    }
    OP_CASE(F_NEG) {
      NEED_POPS(1);
      sp[-1] = int32_t(uint32_t(sp[-1]) ^ 0x80000000u);
      NEXT_OP();
    }
#define OMR_VM_OP_BINARY(name, expr) \
  OP_CASE(name) {                    \
    NEED_POPS(2);                    \
    const int32_t b = *--sp;         \
    const int32_t a = sp[-1];        \
    sp[-1] = (expr);                 \
    NEXT_OP();                       \
  }
    OMR_VM_INT_BINARY(OMR_VM_OP_BINARY)
#undef OMR_VM_OP_BINARY
#define OMR_VM_OP_FLOAT_BINARY(name, expr) \
  OP_CASE(name) {                          \
    NEED_POPS(2);                          \
    const float b = AsFloat(*--sp);        \
    const float a = AsFloat(sp[-1]);       \
    sp[-1] = (expr);                       \
    NEXT_OP();                             \
  }
    OMR_VM_FLOAT_BINARY(OMR_VM_OP_FLOAT_BINARY)
#undef OMR_VM_OP_FLOAT_BINARY

    /* ===== jumps ===== */

    OP_CASE(JUMP) GOTO_OP(op->c);
    OP_CASE(JUMPZ) {
      NEED_POPS(1);
      if (*--sp == 0) GOTO_OP(op->c);
      NEXT_OP();
    }
    OP_CASE(JUMPNZ) {
      NEED_POPS(1);
      if (*--sp != 0) GOTO_OP(op->c);
      NEXT_OP();
    }

    /* ===== fused groups on the current local page ===== */

    OP_CASE(LOCAL_LOAD) {
      NEED_ROOM(2);
      NEED_SLOT(op->a);
      *sp++ = localCells[op->a];
      NEXT_OP();
    }
    OP_CASE(LOCAL_REF) {
      NEED_ROOM(2);
      sp[0] = localNumber;
      sp[1] = op->a;
      sp += 2;
      NEXT_OP();
    }
    OP_CASE(LOCAL_SET_K) {
      NEED_ROOM(3);
      NEED_SLOT(op->a);
      localCells[op->a] = op->b;
      NEXT_OP();
    }
    OP_CASE(LOCAL_OPA_K) {
      NEED_ROOM(3);
      NEED_SLOT(op->a);
      int32_t& cell = localCells[op->a];
      cell = IntOpAssign(op->sub, cell, op->b);
      NEXT_OP();
    }
    OP_CASE(LOCAL_INC) {
      NEED_ROOM(2);
      NEED_SLOT(op->a);
      localCells[op->a] = WrapAdd(localCells[op->a], 1);
      NEXT_OP();
    }
    OP_CASE(LOCAL_DEC) {
      NEED_ROOM(2);
      NEED_SLOT(op->a);
      localCells[op->a] = WrapSub(localCells[op->a], 1);
      NEXT_OP();
    }
#define OMR_VM_OP_SET_AK(name, expr)     \
  OP_CASE(SET_AK_##name) {               \
    NEED_ROOM(4);                        \
    NEED_SLOT(op->maxSlot);              \
    const int32_t a = localCells[op->b]; \
    const int32_t b = op->c;             \
    localCells[op->a] = (expr);          \
    NEXT_OP();                           \
  }
    OMR_VM_INT_BINARY(OMR_VM_OP_SET_AK)
#undef OMR_VM_OP_SET_AK
#define OMR_VM_OP_SET_AB(name, expr)     \
  OP_CASE(SET_AB_##name) {               \
    NEED_ROOM(5);                        \
    NEED_SLOT(op->maxSlot);              \
    const int32_t a = localCells[op->b]; \
    const int32_t b = localCells[op->c]; \
    localCells[op->a] = (expr);          \
    NEXT_OP();                           \
  }
    OMR_VM_INT_BINARY(OMR_VM_OP_SET_AB)
#undef OMR_VM_OP_SET_AB
#define OMR_VM_OP_PUSH_AK(name, expr)    \
  OP_CASE(PUSH_AK_##name) {              \
    NEED_ROOM(2);                        \
    NEED_SLOT(op->a);                    \
    const int32_t a = localCells[op->a]; \
    const int32_t b = op->b;             \
    *sp++ = (expr);                      \
    NEXT_OP();                           \
  }
    OMR_VM_INT_BINARY(OMR_VM_OP_PUSH_AK)
#undef OMR_VM_OP_PUSH_AK
    // sub 1 (JUMPZ) jumps when the comparison fails.
#define OMR_VM_OP_JUMP_K(name, expr)          \
  OP_CASE(JUMP_K_##name) {                    \
    NEED_ROOM(2);                             \
    NEED_SLOT(op->a);                         \
    const int32_t a = localCells[op->a];      \
    const int32_t b = op->b;                  \
    if (int(expr) != op->sub) GOTO_OP(op->c); \
    NEXT_OP();                                \
  }
    OMR_VM_INT_COMPARE(OMR_VM_OP_JUMP_K)
#undef OMR_VM_OP_JUMP_K
#define OMR_VM_OP_JUMP_L(name, expr)          \
  OP_CASE(JUMP_L_##name) {                    \
    NEED_ROOM(3);                             \
    NEED_SLOT(op->maxSlot);                   \
    const int32_t a = localCells[op->a];      \
    const int32_t b = localCells[op->b];      \
    if (int(expr) != op->sub) GOTO_OP(op->c); \
    NEXT_OP();                                \
  }
    OMR_VM_INT_COMPARE(OMR_VM_OP_JUMP_L)
#undef OMR_VM_OP_JUMP_L
#define OMR_VM_OP_STEP_K(name, expr)                                         \
  OP_CASE(STEP_K_##name) {                                                   \
    NEED_ROOM(4);                                                            \
    NEED_SLOT(op->a);                                                        \
    const int32_t a = localCells[op->a] = WrapAdd(localCells[op->a], op->b); \
    const int32_t b = op->d;                                                 \
    if (int(expr) != op->sub) GOTO_OP(op->c);                                \
    NEXT_OP();                                                               \
  }
    OMR_VM_INT_COMPARE(OMR_VM_OP_STEP_K)
#undef OMR_VM_OP_STEP_K

    /* ===== calls ===== */

    // Light frames (vm_light_frames.h); anything else takes the general path unchanged.
    OP_CASE(CALL_LIGHT) {
      if (LightCall(*op, sp, stackBase, localNumber, localCells, localCount)) GOTO_OP(op->c);
      OUTLINE(OpCallFunc(op->a));
    }
    OP_CASE(CALLFUNC) OUTLINE(OpCallFunc(op->a));
    OP_CASE(RETURN) {
      int32_t back = 0;
      if (LightReturn(localNumber, localCells, localCount, back)) GOTO_OP(back);
      OUTLINE(OpReturn());
    }
    OP_CASE(CALLSYS) {
      if constexpr (kMode == ExecMode::Frame) {
        // The frame pump ends a frame: consumed, not run.
        if (op->a == 20) {
          m_ip = m_codeStart + op->end;
          m_stack.m_top = sp;
          return;
        }
      }
      OUTLINE(OpCallSys(op->a));
    }

    OP_CASE(HANDOVER) goto handover_one;
    OP_CASE(TRACE_STOP) {
      if constexpr (kMode != ExecMode::Debug) HANDOVER();
      goto slice_end;
    }
#if !OMR_VM_COMPUTED_GOTO
    case OpKind::Count:
      HANDOVER();
#endif
  }

handover:
  // The first instruction always runs in the byte loop: the offset table would lead straight
  // back to this operation.
  m_ip = m_codeStart + op->start;
  m_stack.m_top = sp;
  if (ExecuteBytes<kStep>()) return;
  if (STOPPED()) return;
  STOP_AFTER_TRANSFER(InstructionEnd(m_codeStart, uint32_t(m_codeEnd - m_codeStart), op->start));
  goto reenter;

handover_one:
  // An operation of one instruction (or the closing empty one), which ends where its instruction
  // does: the pointer left there goes on to the next operation without a search.
  m_ip = m_codeStart + op->start;
  m_stack.m_top = sp;
  if (ExecuteBytes<kStep>()) return;
  if (STOPPED()) return;
  if constexpr (kMode != ExecMode::Debug) {
    if (m_ip != m_codeStart + op->end) {
      STOP_ON_REQUEST();
    } else if (op->start != op->end) {
      ++op;
      goto resume;
    }
  }
  goto reenter;

after_call:
  if (STOPPED()) return;
  if constexpr (kMode == ExecMode::Nested) {
    // Calls and returns that leave the loop: a nested run stops after them on a request.
    if (TerminationStopsRun()) [[unlikely]] {
      StopNestedForTermination();
      return;
    }
  }
  if constexpr (kMode != ExecMode::Debug) {
    if (m_ip == m_codeStart + op->end) {
      ++op;  // the closing empty operation at the latest
      goto resume;
    }
  }
  STOP_AFTER_TRANSFER(op->end);
  goto reenter;

slice_end:
  // Back to the debug loop (or out of a run the termination request stopped) before the
  // operation runs.
  m_ip = m_codeStart + op->start;
  m_stack.m_top = sp;
  return;

#undef OP_CASE
#undef DISPATCH
#undef LOAD_STATE
#undef STOPPED
#undef NEXT_OP
#undef GOTO_OP
#undef OUTLINE
#undef HANDOVER
#undef STOP_ON_REQUEST
#undef STOP_AFTER_TRANSFER
#undef NEED_POPS
#undef NEED_ROOM
#undef NEED_SLOT
}

template <CDorvyVM::ExecMode kMode>
void CDorvyVM::Execute() {
  // An instruction or library call that cannot get its memory stops the script with the VM's
  // error, as one whose buffer cannot grow does: the allocation failure never leaves the run.
  try {
    if constexpr (kMode == ExecMode::Debug) {
      // The trace stops are kept by the decoded form: it must describe the code that runs.
      if (m_decoded.Code() != m_codeStart ||
          m_decoded.CodeSize() != uint32_t(m_codeEnd - m_codeStart))
        DecodeProgram();
    }
    if constexpr (kMode == ExecMode::Single)
      ExecuteBytes<ExecMode::Single>();
    else if (m_byteLoopOnly)
      ExecuteBytes<kMode>();
    else
      ExecuteDecoded<kMode>();
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
  }
}

template void CDorvyVM::Execute<CDorvyVM::ExecMode::Plain>();
template void CDorvyVM::Execute<CDorvyVM::ExecMode::Nested>();
template void CDorvyVM::Execute<CDorvyVM::ExecMode::Frame>();
template void CDorvyVM::Execute<CDorvyVM::ExecMode::Single>();
template void CDorvyVM::Execute<CDorvyVM::ExecMode::Debug>();

}  // namespace halm3vm
