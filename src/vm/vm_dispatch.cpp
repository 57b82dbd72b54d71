// The dispatcher: the one loop that fetches, checks and executes instructions, for the plain run,
// the nested runs, the per-frame run and the debug loop's single steps.
#include <bit>
#include <climits>
#include <cstring>

#include "vm/dorvy_vm.h"

// GCC's labels as values give one indirect jump per instruction; define OMR_VM_SWITCH_DISPATCH to
// build the plain switch instead (same results).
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

inline float AsFloat(int32_t cell) { return std::bit_cast<float>(cell); }
inline int32_t AsCell(float value) { return std::bit_cast<int32_t>(value); }

// 32-bit two's-complement arithmetic without undefined behaviour on overflow.
inline int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
// Division truncates toward zero; a zero divisor gives 0, and INT_MIN / -1 wraps to INT_MIN.
inline int32_t SafeDiv(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return WrapSub(0, a);
  return a / b;
}
// The remainder takes the sign of the left operand; x % -1 is 0 (also for INT_MIN).
inline int32_t SafeMod(int32_t a, int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}
inline int32_t ShiftLeft(int32_t a, int32_t b) { return int32_t(uint32_t(a) << (b & 31)); }
inline int32_t ShiftRight(int32_t a, int32_t b) { return a >> (b & 31); }
// Truncation toward zero; NaN and values outside the int range give INT_MIN.
inline int32_t FloatToInt(float f) {
  if (!(f >= -2147483648.0f && f < 2147483648.0f)) return INT_MIN;
  return int32_t(f);
}
inline float FloatDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
inline int32_t NextSlot(int32_t slot) { return int32_t(uint32_t(slot) + 1u); }

inline int32_t ReadWord(const uint8_t* p) {
  int32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Integer op-assign: the slot's old value is the left operand.
inline int32_t IntOpAssign(int opcode, int32_t old, int32_t v) {
  switch (Opcode(opcode)) {
    case Opcode::PLUSA:
      return WrapAdd(old, v);
    case Opcode::MINUSA:
      return WrapSub(old, v);
    case Opcode::MULA:
      return WrapMul(old, v);
    case Opcode::DIVA:
      return SafeDiv(old, v);
    case Opcode::MODA:
      return SafeMod(old, v);
    case Opcode::ANDA:
      return old & v;
    case Opcode::ORA:
      return old | v;
    case Opcode::XORA:
      return old ^ v;
    case Opcode::LSHIFTA:
      return ShiftLeft(old, v);
    default:  // RSHIFTA
      return ShiftRight(old, v);
  }
}

inline float FloatOpAssign(int opcode, float old, float v) {
  switch (Opcode(opcode)) {
    case Opcode::F_ASSIGN:
      return v;
    case Opcode::F_PLUSA:
      return old + v;
    case Opcode::F_MINUSA:
      return old - v;
    case Opcode::F_MULA:
      return old * v;
    default:  // F_DIVA
      return FloatDiv(old, v);
  }
}

}  // namespace

template <CDorvyVM::ExecMode kMode>
void CDorvyVM::Execute() {
  if constexpr (kMode == ExecMode::Nested || kMode == ExecMode::Single) {
    if (!m_running) return;
  } else {
    if (m_runState != RunState::Plain) return;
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
  const uint8_t* const codeStart = m_codeStart;
  const uint8_t* const codeEnd = m_codeEnd;
  const uint32_t codeSize = uint32_t(codeEnd - codeStart);
  const uint8_t* ip = m_ip;
  int32_t* sp = m_stack.m_top;
  int32_t* stackBase = m_stack.m_base;
  int32_t* stackLimit = m_stack.m_limit;
  CPageManager& pages = m_pages;
  int op = 0;

#define SAVE() (m_ip = ip, m_stack.m_top = sp)
#define LOAD() \
  (ip = m_ip, sp = m_stack.m_top, stackBase = m_stack.m_base, stackLimit = m_stack.m_limit)
  // After anything out of line: re-read the hot state, then stop when the mode says so.
#define AFTER_CALL()                                  \
  do {                                                \
    LOAD();                                           \
    if constexpr (kMode == ExecMode::Nested) {        \
      if (!m_running) goto leave;                     \
    } else if constexpr (kMode == ExecMode::Single) { \
      goto leave;                                     \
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
#define NEXT()                                 \
  do {                                         \
    if constexpr (kMode == ExecMode::Single) { \
      goto leave;                              \
    } else {                                   \
      goto next;                               \
    }                                          \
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
#define JUMP_TO(address)                            \
  do {                                              \
    if (uint32_t(address) >= codeSize) [[unlikely]] \
      CALL(ErrorJumpTarget(op, address));           \
    ip = codeStart + (address);                     \
  } while (0)

next:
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
      const CPage* page = pages.GetPage(p);
      if (!page || !page->ValidSlot(s)) [[unlikely]]
        CALL(ErrorRef(p, s));
      *sp++ = page->Cells()[s];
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
      CPage* page = pages.GetPage(p);
      if (!page || !page->ValidSlot(s)) [[unlikely]]
        CALL(ErrorAssign(p, s, v));
      page->Cells()[s] = v;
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
      CPage* page = pages.GetPage(p);
      if (!page || !page->ValidSlot(s)) [[unlikely]]
        CALL(ErrorOpAssign(op, p));
      int32_t& cell = page->Cells()[s];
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
      CPage* page = pages.GetPage(p);
      if (!page || !page->ValidSlot(s)) [[unlikely]]
        CALL(ErrorOpAssign(op, p));
      int32_t& cell = page->Cells()[s];
      cell = AsCell(FloatOpAssign(op, AsFloat(cell), v));
      *sp++ = cell;
      NEXT();
    }
    VM_CASE(INC)
    VM_CASE(DEC) {
      const int32_t s = *--sp;
      const int32_t p = *--sp;
      CPage* page = pages.GetPage(p);
      if (!page || !page->ValidSlot(s)) [[unlikely]]
        CALL(ErrorOpAssign(op, p));
      int32_t& cell = page->Cells()[s];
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
    VM_CASE(PLUS) BINARY_INT(WrapAdd(a, b));
    VM_CASE(MINUS) BINARY_INT(WrapSub(a, b));
    VM_CASE(MUL) BINARY_INT(WrapMul(a, b));
    VM_CASE(DIV) BINARY_INT(SafeDiv(a, b));
    VM_CASE(MOD) BINARY_INT(SafeMod(a, b));
    VM_CASE(AND) BINARY_INT(a & b);
    VM_CASE(OR) BINARY_INT(a | b);
    VM_CASE(XOR) BINARY_INT(a ^ b);
    VM_CASE(LSHIFT) BINARY_INT(ShiftLeft(a, b));
    VM_CASE(RSHIFT) BINARY_INT(ShiftRight(a, b));
    VM_CASE(LT) BINARY_INT(a < b);
    VM_CASE(GT) BINARY_INT(a > b);
    VM_CASE(LTE) BINARY_INT(a <= b);
    VM_CASE(GTE) BINARY_INT(a >= b);
    VM_CASE(NE) BINARY_INT(a != b);
    VM_CASE(EQ) BINARY_INT(a == b);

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
    VM_CASE(F_PLUS) BINARY_FLOAT(AsCell(a + b));
    VM_CASE(F_MINUS) BINARY_FLOAT(AsCell(a - b));
    VM_CASE(F_MUL) BINARY_FLOAT(AsCell(a * b));
    VM_CASE(F_DIV) BINARY_FLOAT(AsCell(FloatDiv(a, b)));
    VM_CASE(F_LT) BINARY_FLOAT(a < b);
    VM_CASE(F_GT) BINARY_FLOAT(a > b);
    VM_CASE(F_LTE) BINARY_FLOAT(a <= b);
    VM_CASE(F_GTE) BINARY_FLOAT(a >= b);
    VM_CASE(F_NE) BINARY_FLOAT(a != b);
    VM_CASE(F_EQ) BINARY_FLOAT(a == b);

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
      if constexpr (kMode == ExecMode::Frame) {
        // The frame pump ends a frame: consumed, not run.
        if (number == 20) goto leave;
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

template void CDorvyVM::Execute<CDorvyVM::ExecMode::Plain>();
template void CDorvyVM::Execute<CDorvyVM::ExecMode::Nested>();
template void CDorvyVM::Execute<CDorvyVM::ExecMode::Frame>();
template void CDorvyVM::Execute<CDorvyVM::ExecMode::Single>();

}  // namespace halm3vm
