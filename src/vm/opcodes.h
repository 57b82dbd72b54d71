// The instruction set: one list of every opcode with its number, name and operand layout. The
// enum, the names used in messages, the program writer, the code decoder and the dispatch table are
// all generated from OMR_VM_OPCODES, so they can never disagree.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace halm3vm {

/* ===== operand layouts ===== */

// Every instruction is a 16-bit little-endian opcode followed by zero, one or two 32-bit
// little-endian operand words, unaligned. A layout names what those words mean.
enum class OperandLayout : uint8_t {
  None,                 // no operand
  Int,                  // a signed integer
  Float,                // the raw bits of a single-precision float
  Address,              // a code address (byte offset from the start of the code)
  Function,             // a function number
  String,               // an index into the string table
  Message,              // an index into the message texts
  Library,              // a library index, then a function index within that library
  Slot,                 // a slot of the current local page
  SlotStruct,           // a local slot, then a struct number
  Struct,               // a struct number
  Switch,               // a switch-table number
  File,                 // an index into the file-name table
  SysCall,              // a system-call number
  DelegateType,         // a delegate-type number
  DelegateTypeAddress,  // a delegate-type number, then a code address
};

// What one operand word holds; a layout is a sequence of these.
enum class OperandKind : uint8_t {
  Int,
  Float,
  Address,
  Function,
  String,
  Message,
  Library,
  LibraryFunction,
  Slot,
  Struct,
  Switch,
  File,
  SysCall,
  DelegateType,
};

constexpr int OperandCount(OperandLayout layout) {
  switch (layout) {
    case OperandLayout::None:
      return 0;
    case OperandLayout::Library:
    case OperandLayout::SlotStruct:
    case OperandLayout::DelegateTypeAddress:
      return 2;
    default:
      return 1;
  }
}

// The kind of operand word i (0 or 1) of a layout.
constexpr OperandKind OperandKindAt(OperandLayout layout, int i) {
  switch (layout) {
    case OperandLayout::Float:
      return OperandKind::Float;
    case OperandLayout::Address:
      return OperandKind::Address;
    case OperandLayout::Function:
      return OperandKind::Function;
    case OperandLayout::String:
      return OperandKind::String;
    case OperandLayout::Message:
      return OperandKind::Message;
    case OperandLayout::Library:
      return i == 0 ? OperandKind::Library : OperandKind::LibraryFunction;
    case OperandLayout::Slot:
      return OperandKind::Slot;
    case OperandLayout::SlotStruct:
      return i == 0 ? OperandKind::Slot : OperandKind::Struct;
    case OperandLayout::Struct:
      return OperandKind::Struct;
    case OperandLayout::Switch:
      return OperandKind::Switch;
    case OperandLayout::File:
      return OperandKind::File;
    case OperandLayout::SysCall:
      return OperandKind::SysCall;
    case OperandLayout::DelegateType:
      return OperandKind::DelegateType;
    case OperandLayout::DelegateTypeAddress:
      return i == 0 ? OperandKind::DelegateType : OperandKind::Address;
    default:
      return OperandKind::Int;
  }
}

/* ===== the opcode list ===== */

// X(number, name, layout, pops): pops is the number of cells the instruction pops at least, which
// the dispatcher checks against the stack before it runs the instruction. The comment above each
// entry gives the stack effect, written bottom to top ("a, b" has b on top): p, s is a (page,
// slot) pair naming a variable, str, arr, obj and dg are string, array, struct and delegate page
// numbers, fn a function number, and "new" marks a page the instruction creates. Numbers missing
// from the list have no instruction.
// clang-format off
#define OMR_VM_OPCODES(X) \
  /* 0: → v; push the operand */ \
  X(0, PUSH, Int, 0) \
  /* 1: v →; drop the top cell */ \
  X(1, POP, None, 1) \
  /* 2: p, s → v; push the value of slot s of page p */ \
  X(2, REF, None, 2) \
  /* 3: p, s → p2, s2; push the reference stored in slots s and s+1 of page p */ \
  X(3, REFREF, None, 2) \
  /* 4: → p; push the global page number */ \
  X(4, PUSH_GLOBALS, None, 0) \
  /* 5: → p; push the current local page number */ \
  X(5, PUSH_LOCALS, None, 0) \
  /* 6: a → -a; integer negation */ \
  X(6, NEG, None, 1) \
  /* 7: a → r; logical not */ \
  X(7, NOT, None, 1) \
  /* 8: a → ~a; bitwise complement */ \
  X(8, BITNOT, None, 1) \
  /* 9: a, b → a+b */ \
  X(9, PLUS, None, 2) \
  /* 10: a, b → a-b */ \
  X(10, MINUS, None, 2) \
  /* 11: a, b → a*b */ \
  X(11, MUL, None, 2) \
  /* 12: a, b → a/b; 0 when b is 0 */ \
  X(12, DIV, None, 2) \
  /* 13: a, b → a%b; 0 when b is 0 */ \
  X(13, MOD, None, 2) \
  /* 14: a, b → a&b */ \
  X(14, AND, None, 2) \
  /* 15: a, b → a|b */ \
  X(15, OR, None, 2) \
  /* 16: a, b → a^b */ \
  X(16, XOR, None, 2) \
  /* 17: a, b → a<<b; count masked to 0–31 */ \
  X(17, LSHIFT, None, 2) \
  /* 18: a, b → a>>b; arithmetic, count masked to 0–31 */ \
  X(18, RSHIFT, None, 2) \
  /* 19: a, b → r; a < b */ \
  X(19, LT, None, 2) \
  /* 20: a, b → r; a > b */ \
  X(20, GT, None, 2) \
  /* 21: a, b → r; a <= b */ \
  X(21, LTE, None, 2) \
  /* 22: a, b → r; a >= b */ \
  X(22, GTE, None, 2) \
  /* 23: a, b → r; a != b */ \
  X(23, NE, None, 2) \
  /* 24: a, b → r; a == b */ \
  X(24, EQ, None, 2) \
  /* 25: p, s, v → v; store v into the slot */ \
  X(25, ASSIGN, None, 3) \
  /* 26: p, s, v → r; slot += v */ \
  X(26, PLUSA, None, 3) \
  /* 27: p, s, v → r; slot -= v */ \
  X(27, MINUSA, None, 3) \
  /* 28: p, s, v → r; slot *= v */ \
  X(28, MULA, None, 3) \
  /* 29: p, s, v → r; slot /= v; 0 when v is 0 */ \
  X(29, DIVA, None, 3) \
  /* 30: p, s, v → r; slot %= v; 0 when v is 0 */ \
  X(30, MODA, None, 3) \
  /* 31: p, s, v → r; slot &= v */ \
  X(31, ANDA, None, 3) \
  /* 32: p, s, v → r; slot |= v */ \
  X(32, ORA, None, 3) \
  /* 33: p, s, v → r; slot ^= v */ \
  X(33, XORA, None, 3) \
  /* 34: p, s, v → r; slot <<= v (masked) */ \
  X(34, LSHIFTA, None, 3) \
  /* 35: p, s, v → r; slot >>= v (arithmetic, masked) */ \
  X(35, RSHIFTA, None, 3) \
  /* 36: p, s, f → f; store a float */ \
  X(36, F_ASSIGN, None, 3) \
  /* 37: p, s, f → r; slot += f */ \
  X(37, F_PLUSA, None, 3) \
  /* 38: p, s, f → r; slot -= f */ \
  X(38, F_MINUSA, None, 3) \
  /* 39: p, s, f → r; slot *= f */ \
  X(39, F_MULA, None, 3) \
  /* 40: p, s, f → r; slot /= f; 0.0 when f is zero */ \
  X(40, F_DIVA, None, 3) \
  /* 41: a, b → a, b, a, b; duplicate a reference */ \
  X(41, DUP2, None, 2) \
  /* 42: a, b, c → c, a, b, c; copy the top below the three top cells */ \
  X(42, DUP_X2, None, 3) \
  /* 44: –; jump */ \
  X(44, JUMP, Address, 0) \
  /* 45: v →; jump when v is 0 */ \
  X(45, JUMPZ, Address, 1) \
  /* 46: v →; jump when v is not 0 */ \
  X(46, JUMPNZ, Address, 1) \
  /* 47: return from the current call frame */ \
  X(47, RETURN, None, 0) \
  /* 48: args →; call a function */ \
  X(48, CALLFUNC, Function, 0) \
  /* 49: p, s →; slot += 1 */ \
  X(49, INC, None, 2) \
  /* 50: p, s →; slot -= 1 */ \
  X(50, DEC, None, 2) \
  /* 51: f → i; float to int, truncating */ \
  X(51, FTOI, None, 1) \
  /* 52: i → f; int to float */ \
  X(52, ITOF, None, 1) \
  /* 53: f → -f; flip the sign bit */ \
  X(53, F_NEG, None, 1) \
  /* 54: a, b → a+b */ \
  X(54, F_PLUS, None, 2) \
  /* 55: a, b → a-b */ \
  X(55, F_MINUS, None, 2) \
  /* 56: a, b → a*b */ \
  X(56, F_MUL, None, 2) \
  /* 57: a, b → a/b; 0.0 when b is zero */ \
  X(57, F_DIV, None, 2) \
  /* 58: a, b → r; a < b */ \
  X(58, F_LT, None, 2) \
  /* 59: a, b → r; a > b */ \
  X(59, F_GT, None, 2) \
  /* 60: a, b → r; a <= b */ \
  X(60, F_LTE, None, 2) \
  /* 61: a, b → r; a >= b */ \
  X(61, F_GTE, None, 2) \
  /* 62: a, b → r; a != b */ \
  X(62, F_NE, None, 2) \
  /* 63: a, b → r; a == b */ \
  X(63, F_EQ, None, 2) \
  /* 64: → f; push the operand bits */ \
  X(64, F_PUSH, Float, 0) \
  /* 65: → new str; new string page holding a string-table entry */ \
  X(65, S_PUSH, String, 0) \
  /* 66: str →; release a string page */ \
  X(66, S_POP, None, 1) \
  /* 67: str1, str2 → str1; concatenate into the left page */ \
  X(67, S_ADD, None, 2) \
  /* 68: dst, src → src; copy text */ \
  X(68, S_ASSIGN, None, 2) \
  /* 70: p, s → new str; copy of the string in the slot */ \
  X(70, S_REF, None, 2) \
  /* 72: str1, str2 → r; texts differ */ \
  X(72, S_NE, None, 2) \
  /* 73: str1, str2 → r; texts equal */ \
  X(73, S_EQ, None, 2) \
  /* 77: obj →; release a struct page */ \
  X(77, SR_POP, None, 1) \
  /* 78: dst, src → src; deep copy of a struct */ \
  X(78, SR_ASSIGN, None, 2) \
  /* 79: p, s → new obj; copy of the struct in the slot */ \
  X(79, SR_REF, Struct, 2) \
  /* 81: p, s, d1 … dn, n →; allocate an array with n dimensions */ \
  X(81, A_ALLOC, None, 3) \
  /* 82: p, s, size, 1 →; resize a one-dimensional array */ \
  X(82, A_REALLOC, None, 4) \
  /* 83: p, s →; free an array's elements */ \
  X(83, A_FREE, None, 2) \
  /* 84: p, s, dim → n; element count of a dimension */ \
  X(84, A_NUMOF, None, 3) \
  /* 85: p, s, di, arr, si, n → c; copy elements between arrays */ \
  X(85, A_COPY, None, 6) \
  /* 86: p, s, i, n, v → c; fill elements */ \
  X(86, A_FILL, None, 5) \
  /* 87: str, ci → code; character code at a character index */ \
  X(87, C_REF, None, 2) \
  /* 88: str, ci, code → code; replace a character */ \
  X(88, C_ASSIGN, None, 3) \
  /* 89: →; call the message function */ \
  X(89, MSG, Message, 0) \
  /* 90: args → result; call a script-library function */ \
  X(90, CALLHLL, Library, 0) \
  /* 91: → obj; push the current struct page number */ \
  X(91, PUSH_THIS, None, 0) \
  /* 92: obj, args →; call a method */ \
  X(92, CALLMETHOD, Function, 1) \
  /* 95: v →; int switch */ \
  X(95, SWITCH, Switch, 1) \
  /* 96: str →; string switch */ \
  X(96, STRSWITCH, Switch, 1) \
  /* 97: –; marker at a function's start; executing it is an error */ \
  X(97, FUNC_START, Function, 0) \
  /* 98: –; marker at a source file's end; executing it is an error */ \
  X(98, FILE_END, File, 0) \
  /* 99: system call */ \
  X(99, CALLSYS, SysCall, 0) \
  /* 100: str →; unwind every frame and call a function by name */ \
  X(100, SJUMP, None, 1) \
  /* 101: v →; call the on-jump function */ \
  X(101, CALLJUMP, None, 0) \
  /* 102: a, b → b, a */ \
  X(102, SWAP, None, 2) \
  /* 104: p, s → n; character count of the string in the slot */ \
  X(104, S_LENGTH, None, 2) \
  /* 105: p, s → n; byte count of the string in the slot */ \
  X(105, S_LENGTHBYTE, None, 2) \
  /* 106: i → new str; decimal text of an int */ \
  X(106, I_STRING, None, 1) \
  /* 109: p, s, rp, rs → p, s; store a reference into slots s, s+1 */ \
  X(109, R_ASSIGN, None, 4) \
  /* 111: cond, text, file, line →; assertion */ \
  X(111, ASSERT, None, 4) \
  /* 112: str1, str2 → r; byte order < */ \
  X(112, S_LT, None, 2) \
  /* 113: str1, str2 → r; byte order > */ \
  X(113, S_GT, None, 2) \
  /* 114: str1, str2 → r; byte order <= */ \
  X(114, S_LTE, None, 2) \
  /* 115: str1, str2 → r; byte order >= */ \
  X(115, S_GTE, None, 2) \
  /* 116: str → n; character count of a string page */ \
  X(116, S_LENGTH2, None, 1) \
  /* 117: str → n; byte count of a string page */ \
  X(117, S_LENGTHBYTE2, None, 1) \
  /* 118: struct number → new obj; create a struct, run its constructor */ \
  X(118, NEW, None, 1) \
  /* 119: page →; release a page (-1 ignored) */ \
  X(119, DELETE, None, 1) \
  /* 120: page →; drop one reference (-1 ignored) */ \
  X(120, SP_INIT, None, 1) \
  /* 121: arr → new arr; copy of an array page */ \
  X(121, A_CLONE, None, 1) \
  /* 122: a → a, a */ \
  X(122, DUP, None, 1) \
  /* 123: a, b → a, b, a */ \
  X(123, OVER, None, 2) \
  /* 124: page →; add one reference (-1 ignored) */ \
  X(124, SP_INC, None, 1) \
  /* 125: page →; drop one reference */ \
  X(125, SP_DEC, None, 1) \
  /* 126: –; marker at a function's end; executing it is an error */ \
  X(126, FUNC_END, Function, 0) \
  /* 127: p1, s1, p2, s2 → r; reference equality */ \
  X(127, R_EQ, None, 4) \
  /* 128: p1, s1, p2, s2 → r; reference inequality */ \
  X(128, R_NE, None, 4) \
  /* 129: –; create a struct into a local slot */ \
  X(129, LOCALCREATE, SlotStruct, 0) \
  /* 130: –; release a local slot's page */ \
  X(130, LOCALDELETE, Slot, 0) \
  /* 131: str → i; parse an int */ \
  X(131, STOI, None, 1) \
  /* 132: p, s, v →; append an element */ \
  X(132, A_PUSHBACK, None, 3) \
  /* 133: p, s →; remove the last element */ \
  X(133, A_POPBACK, None, 2) \
  /* 134: str → r; text is empty */ \
  X(134, S_EMPTY, None, 1) \
  /* 135: p, s → r; array has no elements */ \
  X(135, A_EMPTY, None, 2) \
  /* 136: p, s, i → r; remove an element */ \
  X(136, A_ERASE, None, 3) \
  /* 137: p, s, i, v →; insert an element */ \
  X(137, A_INSERT, None, 4) \
  /* 141: i → r; int to bool */ \
  X(141, ITOB, None, 1) \
  /* 142: str1, str2 → i; character index of a substring, -1 if none */ \
  X(142, S_FIND, None, 2) \
  /* 143: str, start, len → new str; substring by characters */ \
  X(143, S_GETPART, None, 3) \
  /* 144: p, s, fn →; sort, optionally with a comparison function */ \
  X(144, A_SORT, None, 3) \
  /* 147: f, digits → new str; decimal text of a float */ \
  X(147, FTOS, None, 2) \
  /* 148: format, v, kind → new str; apply one conversion of a format text */ \
  X(148, S_MOD, None, 3) \
  /* 149: dst, src → new str; append to a string, push a copy */ \
  X(149, S_PLUSA2, None, 2) \
  /* 150: p1, s1, p2, s2, type →; exchange two variables */ \
  X(150, OBJSWAP, None, 5) \
  /* 152: obj → new obj; copy of a struct page */ \
  X(152, SR_REF2, Struct, 1) \
  /* 153: str, ci, x →; remove one character (x is ignored) */ \
  X(153, S_ERASE2, None, 3) \
  /* 154: str, code →; append a character */ \
  X(154, S_PUSHBACK2, None, 2) \
  /* 155: str →; remove the last character */ \
  X(155, S_POPBACK2, None, 1) \
  /* 175: p, s, start, end, v, fn → i; search */ \
  X(175, A_FIND, None, 6) \
  /* 176: p, s →; reverse in place */ \
  X(176, A_REVERSE, None, 2) \
  /* 241: p, s, member →; sort a struct array by a member */ \
  X(241, A_SORT_MEM, None, 3) \
  /* 242: dg, obj, fn →; make the delegate hold exactly one method */ \
  X(242, DG_SET, None, 3) \
  /* 243: dg, obj, fn →; add a method */ \
  X(243, DG_ADD, None, 3) \
  /* 244: call the next method of a delegate */ \
  X(244, DG_CALL, DelegateTypeAddress, 0) \
  /* 245: dg → n; number of live methods */ \
  X(245, DG_NUMOF, None, 1) \
  /* 246: dg, obj, fn → r; method present */ \
  X(246, DG_EXIST, None, 3) \
  /* 247: dg, obj, fn →; remove a method */ \
  X(247, DG_ERASE, None, 3) \
  /* 248: dg →; remove all methods */ \
  X(248, DG_CLEAR, None, 1) \
  /* 249: dg → new dg; copy a delegate */ \
  X(249, DG_COPY, None, 1) \
  /* 250: dst, src → src; copy methods */ \
  X(250, DG_ASSIGN, None, 2) \
  /* 251: dst, src → src; add methods */ \
  X(251, DG_PLUSA, None, 2) \
  /* 252: dg →; release a delegate page */ \
  X(252, DG_POP, None, 1) \
  /* 253: obj, fn → new dg; delegate holding one method */ \
  X(253, DG_NEW_FROM_METHOD, None, 2) \
  /* 254: dst, src → src; remove methods */ \
  X(254, DG_MINUSA, None, 2) \
  /* 255: start calling a delegate */ \
  X(255, DG_CALLBEGIN, DelegateType, 0) \
  /* 256: → new dg; empty delegate */ \
  X(256, DG_NEW, None, 0) \
  /* 257: str, delegate type → fn; function by name, 0 if none or of another signature */ \
  X(257, DG_STR_TO_METHOD, None, 2)
// clang-format on

enum class Opcode : uint16_t {
#define OMR_VM_OPCODE_ENUM(num, name, layout, pops) name = num,
  OMR_VM_OPCODES(OMR_VM_OPCODE_ENUM)
#undef OMR_VM_OPCODE_ENUM
};

// Opcodes run from 0 to kOpcodeCount - 1; numbers in that range without an instruction are
// undefined, as is everything above.
inline constexpr int kOpcodeCount = 258;

struct OpcodeInfo {
  const char* name = nullptr;  // null for a number without an instruction
  OperandLayout layout = OperandLayout::None;
  uint8_t pops = 0;  // cells the instruction pops at least (calls check their arguments)
};

namespace opcode_detail {
constexpr std::array<OpcodeInfo, kOpcodeCount> MakeTable() {
  std::array<OpcodeInfo, kOpcodeCount> t{};
#define OMR_VM_OPCODE_INFO(num, name, layout, pops) \
  t[num] = OpcodeInfo{#name, OperandLayout::layout, pops};
  OMR_VM_OPCODES(OMR_VM_OPCODE_INFO)
#undef OMR_VM_OPCODE_INFO
  return t;
}
}  // namespace opcode_detail

// Name and layout of every opcode number, indexed by number.
inline constexpr std::array<OpcodeInfo, kOpcodeCount> g_opcodeTable = opcode_detail::MakeTable();

// The entry of an opcode number, or null when the number has no instruction.
constexpr const OpcodeInfo* GetOpcodeInfo(int opcode) {
  if (opcode < 0 || opcode >= kOpcodeCount || !g_opcodeTable[opcode].name) return nullptr;
  return &g_opcodeTable[opcode];
}

// The opcode number of an instruction name (exact, case-sensitive), or -1 when none has it.
int FindOpcode(std::string_view name);

// Bytes taken by an instruction with this layout: the opcode and its operand words.
constexpr int InstructionSize(OperandLayout layout) { return 2 + 4 * OperandCount(layout); }

}  // namespace halm3vm
