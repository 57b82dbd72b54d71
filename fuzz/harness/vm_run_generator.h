// The generator of the VM-run harness's structured programs: the declarations both input forms
// share, the choices read from the input, and the pieces of code made from them (items whose
// jumps are resolved to addresses when the function is written).
#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness/vm_run_program.h"
#include "support/program_writer.h"
#include "vm/opcodes.h"
#include "vm/vm_data_type.h"

namespace omrfuzz::vmrun {

using namespace halm3vm;
using omrtest::ProgramWriter;
using omrtest::Var;

/* ===== declarations both forms share ===== */

// Globals, in declaration order.
enum Global : int32_t {
  kGInt,
  kGFloat,
  kGString,
  kGBool,
  kGArray,
  kGStrings,
  kGStruct,
  kGDelegate
};
// Functions, in declaration order: a function calls only those after it.
enum Function : int32_t {
  kUnused,  // number 0 names no function in delegates
  kMain,
  kPlain,    // (int a, int b) int t -> int: a light frame
  kLeaf,     // (int a, float b) bool c -> int: a light frame
  kOther,    // (int a, string s) -> int
  kByRef,    // (ref int r) -> int: adds one through the reference
  kCompare,  // (int a, int b) -> int: a sort's and a search's comparison
  kDgFun,    // (int a) -> int: the delegate's method
  kCtor,     // S's constructor
  kMethod,   // S's method (int x) -> int
  kFunctionCount
};
constexpr int32_t kStructS = 0;
constexpr int32_t kDelegateD = 0;
constexpr int32_t kNoSwitchDefault = -1;
constexpr int32_t kSModInt = 2;  // S_MOD's operand kind of an int

struct Declared {
  std::vector<int32_t> strings;
};

class Choices {
 public:
  Choices(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Done() const { return m_at >= m_size; }
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  int Pick(int n) { return Byte() % n; }
  // Mostly small numbers, now and then an edge of the int range or a shift count.
  int32_t Constant() {
    const uint8_t b = Byte();
    static const int32_t kEdges[] = {INT_MIN, INT_MAX, -1, 31, 32, 0x7fff, 1000000, -2};
    if (b >= 0xf8) return kEdges[b - 0xf8];
    return int32_t(b % 40) - 8;
  }
  // An element count: mostly small, now and then an edge (the largest stays quick to make).
  int32_t ArraySize() {
    const uint8_t b = Byte();
    static const int32_t kEdges[] = {-1, 0, 0x7fff, 100000, INT_MAX, INT_MIN};
    if (b >= 0xfa) return kEdges[b - 0xfa];
    return int32_t(b % 12);
  }
  float FloatConstant() {
    static const float kFloats[] = {0.0f, 1.5f, -2.25f, 1e30f, -0.0f, 3.0f, 1e-30f, 100.0f};
    return kFloats[Pick(8)];
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// One instruction, or raw bytes; jumps name an item and are resolved to addresses when emitted.
struct Item {
  Opcode opcode = Opcode::PUSH;
  std::vector<int32_t> operands;
  std::vector<uint8_t> bytes;  // non-empty: raw bytes instead of an instruction
  int jumpTo = -1;             // item whose address the last operand takes
  int into = 0;                // bytes past that item's start
};

inline int32_t Size(const Item& item) {
  return item.bytes.empty() ? 2 + 4 * int32_t(item.operands.size()) : int32_t(item.bytes.size());
}

// Opcodes that take no operand and call nothing: a landing pad's halves and the raw picks.
inline bool IsQuiet(int opcode) {
  const OpcodeInfo* info = GetOpcodeInfo(opcode);
  if (!info) return false;
  switch (Opcode(opcode)) {
    case Opcode::SJUMP:     // calls a function by name
    case Opcode::CALLJUMP:  // calls the on-jump function
    case Opcode::A_SORT:    // calls a comparison function from the stack
    case Opcode::A_FIND:
    case Opcode::MSG:
      return false;
    default:
      return true;
  }
}

// What a function's generated code may use: its int slots and the slots of other kinds (-1:
// none), and the struct page it runs on.
struct Frame {
  int32_t self = kMain;
  std::vector<int32_t> ints;
  int32_t text = -1, real = -1, array = -1, object = -1, delegate = -1;
  bool method = false;
};

class Generator {
 public:
  Generator(Choices& in, ProgramWriter& w, const Declared& d) : m_in(in), m_w(w), m_d(d) {}

  // Up to `pieces` pieces (fewer when the input ends), then the jumps resolved.
  std::vector<Item> Body(const Frame& frame, int pieces) {
    m_out.clear();
    m_jumps.clear();
    m_pads.clear();
    m_switches.clear();
    m_noLand.clear();
    for (int i = 0; i < pieces && !m_in.Done(); ++i) {
      const int start = int(m_out.size());
      if (Piece(frame))
        for (int k = start + 1; k < int(m_out.size()); ++k) m_noLand.insert(k);
    }
    Resolve();
    return std::move(m_out);
  }

  // Emits the items at the writer's end: jump operands as addresses, switch labels placed.
  void Emit(const std::vector<Item>& items, int function) {
    std::vector<int32_t> offsets;
    int32_t at = m_w.CodeSize();
    for (const Item& item : items) {
      offsets.push_back(at);
      at += Size(item);
    }
    offsets.push_back(at);
    for (size_t i = 0; i <= items.size(); ++i) {
      if (m_labelled.count(int(i))) m_w.PlaceLabel(Label(function, int(i)));
      if (i == items.size()) break;
      const Item& item = items[i];
      if (!item.bytes.empty()) {
        m_w.EmitBytes(item.bytes);
        continue;
      }
      std::vector<int32_t> operands = item.operands;
      if (item.jumpTo >= 0) operands.back() = offsets[size_t(item.jumpTo)] + item.into;
      EmitInstruction(item.opcode, operands);
    }
    m_labelled.clear();
  }

  // Switch tables name labels of the function being generated; they are made once its items
  // are final.
  void MakeSwitchTables(std::vector<Item>& items, int function) {
    for (const PendingSwitch& s : m_pendingTables) {
      std::vector<std::pair<int32_t, std::string>> cases;
      for (const auto& [key, target] : s.cases) {
        cases.emplace_back(key, Label(function, target));
        m_labelled.insert(target);
      }
      std::optional<std::string> fallback;
      if (s.fallback != kNoSwitchDefault) {
        fallback = Label(function, s.fallback);
        m_labelled.insert(s.fallback);
      }
      items[size_t(s.item)].operands[0] = m_w.AddSwitch(s.kind, cases, fallback);
    }
    m_pendingTables.clear();
  }

  int m_pumps = 0;
  int m_snapshots = 0;

 private:
  struct PendingSwitch {
    int item = 0;
    int32_t kind = 2;
    std::vector<std::pair<int32_t, int>> cases;  // key, target item
    int fallback = kNoSwitchDefault;
  };

  static std::string Label(int function, int item) {
    return "f" + std::to_string(function) + "_" + std::to_string(item);
  }

  void EmitInstruction(Opcode opcode, const std::vector<int32_t>& operands) {
    switch (operands.size()) {
      case 0:
        m_w.Emit(opcode);
        break;
      case 1:
        m_w.Emit(opcode, {operands[0]});
        break;
      default:
        m_w.Emit(opcode, {operands[0], operands[1]});
        break;
    }
  }

  void Add(Opcode opcode, std::vector<int32_t> operands = {}) {
    m_out.push_back(Item{opcode, std::move(operands), {}, -1, 0});
  }
  void Push(int32_t value) { Add(Opcode::PUSH, {value}); }
  void Jump(Opcode opcode) {
    Add(opcode, {0});
    m_jumps.emplace_back(int(m_out.size()) - 1, m_in.Byte());
  }

  int32_t Pick(const std::vector<int32_t>& from) {
    return from.empty() ? 0 : from[size_t(m_in.Pick(int(from.size())))];
  }
  // A slot of the frame now and then out of range, so that the checks run too.
  int32_t IntSlot(const Frame& f) {
    const uint8_t b = m_in.Byte();
    if (b >= 0xfc || f.ints.empty()) {
      const int32_t bad[] = {-1, 40, 1000000, INT_MIN};
      return bad[b & 3];
    }
    return f.ints[b % f.ints.size()];
  }
  void LocalRef(int32_t slot) { Add(Opcode::PUSH_LOCALS), Push(slot); }
  void Load(int32_t slot) { LocalRef(slot), Add(Opcode::REF); }
  void GlobalRef(int32_t slot) { Add(Opcode::PUSH_GLOBALS), Push(slot); }
  void GlobalLoad(int32_t slot) { GlobalRef(slot), Add(Opcode::REF); }
  // A string variable's page: the frame's own string or the global one.
  void TextPage(const Frame& f) {
    if (f.text >= 0 && m_in.Pick(2))
      Load(f.text);
    else
      GlobalLoad(kGString);
  }
  // An array variable (page, slot): the frame's own, the global ints or the global strings.
  bool ArrayVar(const Frame& f) {
    const int which = m_in.Pick(4);
    if (which == 0 && f.array >= 0) return LocalRef(f.array), true;
    if (which == 1) return GlobalRef(kGStrings), false;
    return GlobalRef(kGArray), true;
  }
  void DelegatePage(const Frame& f) {
    if (f.delegate >= 0 && m_in.Pick(2))
      Load(f.delegate);
    else
      GlobalLoad(kGDelegate);
  }
  void StructPage(const Frame& f) {
    if (f.method && m_in.Pick(2))
      Add(Opcode::PUSH_THIS);
    else if (f.object >= 0 && m_in.Pick(2))
      Load(f.object);
    else
      GlobalLoad(kGStruct);
  }
  int32_t Text() { return Pick(m_d.strings); }
  // A character code: mostly letters, now and then an edge value.
  int32_t Character() { return int32_t(uint32_t(m_in.Constant()) + 0x40u); }
  Opcode Binary() {
    static const Opcode kOps[] = {Opcode::PLUS,   Opcode::MINUS,  Opcode::MUL, Opcode::DIV,
                                  Opcode::MOD,    Opcode::AND,    Opcode::OR,  Opcode::XOR,
                                  Opcode::LSHIFT, Opcode::RSHIFT, Opcode::LT,  Opcode::GT,
                                  Opcode::LTE,    Opcode::GTE,    Opcode::NE,  Opcode::EQ};
    return kOps[m_in.Pick(16)];
  }
  Opcode Compare() {
    static const Opcode kOps[] = {Opcode::LT,  Opcode::GT, Opcode::LTE,
                                  Opcode::GTE, Opcode::NE, Opcode::EQ};
    return kOps[m_in.Pick(6)];
  }
  // A quiet opcode for raw picks and pads.
  int QuietOpcode() {
    for (int tries = 0; tries < 4; ++tries) {
      const int op = int(m_in.Byte()) | (m_in.Pick(8) == 0 ? 0x100 : 0);
      if (op < kOpcodeCount && IsQuiet(op) && GetOpcodeInfo(op)->layout == OperandLayout::None)
        return op;
    }
    return int(Opcode::DUP);
  }

  // A call of a later function with its arguments; the result stays on the stack.
  void Call(const Frame& f) {
    std::vector<int32_t> later;
    for (int32_t g = f.self + 1; g < kFunctionCount; ++g)
      if (g != kCtor) later.push_back(g);
    if (later.empty()) return;
    switch (Pick(later)) {
      case kPlain:
        Push(m_in.Constant()), Push(m_in.Constant()), Add(Opcode::CALLFUNC, {kPlain});
        break;
      case kLeaf:
        Push(m_in.Constant()), Add(Opcode::F_PUSH, {std::bit_cast<int32_t>(m_in.FloatConstant())});
        Add(Opcode::CALLFUNC, {kLeaf});
        break;
      case kOther:
        Push(m_in.Constant()), Add(Opcode::S_PUSH, {Text()}), Add(Opcode::CALLFUNC, {kOther});
        break;
      case kByRef:
        if (m_in.Pick(2))
          LocalRef(IntSlot(f));
        else
          GlobalRef(kGInt);
        Add(Opcode::CALLFUNC, {kByRef});
        break;
      case kCompare:
        Push(m_in.Constant()), Push(m_in.Constant()), Add(Opcode::CALLFUNC, {kCompare});
        break;
      case kDgFun:
        Push(m_in.Constant()), Add(Opcode::CALLFUNC, {kDgFun});
        break;
      default:
        StructPage(f), Push(m_in.Constant()), Add(Opcode::CALLMETHOD, {kMethod});
        break;
    }
    if (m_in.Pick(2)) Add(Opcode::POP);
  }

  // True when the piece must be entered at its start only.
  bool Piece(const Frame& f);
  void Resolve();
  // The item a jump to `item` lands on: the next one a jump may enter.
  int Landing(int item) const;

  Choices& m_in;
  ProgramWriter& m_w;
  const Declared& m_d;
  std::vector<Item> m_out;
  std::vector<std::pair<int, uint8_t>> m_jumps;  // item, target choice
  std::vector<int> m_pads;
  std::vector<int> m_switches;
  std::vector<PendingSwitch> m_pendingTables;
  std::set<int> m_labelled;
  // Items inside a piece that names a function through the stack or loops back: a jump there
  // could hand it a stray function number, so jumps land on the piece's start or after it.
  std::set<int> m_noLand;
};

}  // namespace omrfuzz::vmrun
