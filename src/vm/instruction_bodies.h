// The instruction bodies both interpreter loops share: wrapping arithmetic, the division rules,
// comparisons, op-assigns and the checked access to a variable's cell.
#pragma once

#include <bit>
#include <climits>
#include <cstdint>

#include "vm/opcodes.h"
#include "vm/page_manager.h"

namespace halm3vm {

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

// X(name, expression of the int32_t operands a and b): the integer binary instructions.
#define OMR_VM_INT_BINARY(X)  \
  X(PLUS, WrapAdd(a, b))      \
  X(MINUS, WrapSub(a, b))     \
  X(MUL, WrapMul(a, b))       \
  X(DIV, SafeDiv(a, b))       \
  X(MOD, SafeMod(a, b))       \
  X(AND, a& b)                \
  X(OR, a | b)                \
  X(XOR, a ^ b)               \
  X(LSHIFT, ShiftLeft(a, b))  \
  X(RSHIFT, ShiftRight(a, b)) \
  OMR_VM_INT_COMPARE(X)

// The comparisons among them (the ones a conditional jump may follow).
#define OMR_VM_INT_COMPARE(X) \
  X(LT, a < b)                \
  X(GT, a > b)                \
  X(LTE, a <= b)              \
  X(GTE, a >= b)              \
  X(NE, a != b)               \
  X(EQ, a == b)

// X(name, expression of the float operands a and b, giving a cell).
#define OMR_VM_FLOAT_BINARY(X)     \
  X(F_PLUS, AsCell(a + b))         \
  X(F_MINUS, AsCell(a - b))        \
  X(F_MUL, AsCell(a* b))           \
  X(F_DIV, AsCell(FloatDiv(a, b))) \
  X(F_LT, a < b)                   \
  X(F_GT, a > b)                   \
  X(F_LTE, a <= b)                 \
  X(F_GTE, a >= b)                 \
  X(F_NE, a != b)                  \
  X(F_EQ, a == b)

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

// The cell of variable (page, slot); null when the page or the slot does not exist.
inline int32_t* VariableCell(const CPageManager& pages, int32_t page, int32_t slot) {
  const CPage* p = pages.GetPage(page);
  return p && p->ValidSlot(slot) ? p->Cells() + slot : nullptr;
}

}  // namespace halm3vm
