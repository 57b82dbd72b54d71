#include "harness/vm_run_program.h"

#include <bit>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "support/program_writer.h"
#include "vm/opcodes.h"
#include "vm/vm_data_type.h"

namespace omrfuzz {

namespace {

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

Declared DeclareShared(ProgramWriter& w) {
  Declared d;
  for (const char* text : {"", "abc", "dfun", "main", "%d", "x=%s", "12", "-3.5"})
    d.strings.push_back(w.AddString(text));
  d.strings.push_back(w.AddString(platform::Sys("あいう")));
  const int library = w.AddLibrary(kVmRunLibrary);
  w.AddLibraryFunction(library, "Add", VMT_INT, {VMT_INT, VMT_REF_INT});
  w.AddLibraryFunction(library, "Fail", VMT_INT, {VMT_INT});
  w.AddDelegateType("D", VMT_INT, {Var("a", VMT_INT)});
  return d;
}

// Without arrays (two ints in their place), raw code cannot ask for millions of pages or a
// sort of millions of elements in one step, which the step budget would not bound.
void DeclareGlobals(ProgramWriter& w, int32_t structIndex, bool arrays) {
  w.AddGlobal(Var("gi", VMT_INT));
  w.AddGlobal(Var("gf", VMT_FLOAT));
  w.AddGlobal(Var("gs", VMT_STRING));
  w.AddGlobal(Var("gb", VMT_BOOL));
  w.AddGlobal(arrays ? Var("ga", VMT_ARRAY_INT, -1, 1) : Var("gn", VMT_INT));
  w.AddGlobal(arrays ? Var("gsa", VMT_ARRAY_STRING, -1, 1) : Var("gm", VMT_INT));
  w.AddGlobal(Var("gst", VMT_STRUCT, structIndex));
  w.AddGlobal(Var("gd", VMT_DELEGATE, kDelegateD));
  w.AddGlobalInit(kGInt, 7);
  w.AddGlobalInit(kGString, std::string("start"));
}

/* ===== the choices of a structured input ===== */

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

int32_t Size(const Item& item) {
  return item.bytes.empty() ? 2 + 4 * int32_t(item.operands.size()) : int32_t(item.bytes.size());
}

// Opcodes that take no operand and call nothing: a landing pad's halves and the raw picks.
bool IsQuiet(int opcode) {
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

bool Generator::Piece(const Frame& f) {
  switch (m_in.Pick(37)) {
    case 0:
      Load(IntSlot(f));
      break;
    case 1:
      LocalRef(IntSlot(f)), Push(m_in.Constant()), Add(Opcode::ASSIGN), Add(Opcode::POP);
      break;
    case 2:  // the fused shapes: slot = slot op constant, slot = slot op slot
      LocalRef(IntSlot(f)), Load(IntSlot(f));
      if (m_in.Pick(2))
        Push(m_in.Constant());
      else
        Load(IntSlot(f));
      Add(Binary()), Add(Opcode::ASSIGN), Add(Opcode::POP);
      break;
    case 3:
      Load(IntSlot(f)), Push(m_in.Constant()), Add(Binary());
      break;
    case 4:
      Load(IntSlot(f));
      if (m_in.Pick(2))
        Push(m_in.Constant());
      else
        Load(IntSlot(f));
      Add(Compare()), Jump(m_in.Pick(2) ? Opcode::JUMPNZ : Opcode::JUMPZ);
      break;
    case 5: {
      static const Opcode kOps[] = {Opcode::PLUSA,   Opcode::MINUSA, Opcode::MULA, Opcode::DIVA,
                                    Opcode::MODA,    Opcode::ANDA,   Opcode::ORA,  Opcode::XORA,
                                    Opcode::LSHIFTA, Opcode::RSHIFTA};
      LocalRef(IntSlot(f)), Push(m_in.Constant()), Add(kOps[m_in.Pick(10)]), Add(Opcode::POP);
      break;
    }
    case 6:
      LocalRef(IntSlot(f)), Add(m_in.Pick(2) ? Opcode::INC : Opcode::DEC);
      break;
    case 7: {  // a loop's step and test
      const int32_t n = IntSlot(f);
      LocalRef(n), Load(n), Push(m_in.Constant()), Add(m_in.Pick(2) ? Opcode::PLUS : Opcode::MINUS);
      Add(Opcode::ASSIGN), Add(Opcode::POP);
      Load(m_in.Pick(8) ? n : IntSlot(f)), Push(m_in.Constant()), Add(Compare());
      Jump(m_in.Pick(2) ? Opcode::JUMPNZ : Opcode::JUMPZ);
      break;
    }
    case 8: {
      static const Opcode kRaw[] = {Opcode::POP,  Opcode::DUP,    Opcode::SWAP,   Opcode::OVER,
                                    Opcode::DUP2, Opcode::DUP_X2, Opcode::NEG,    Opcode::NOT,
                                    Opcode::ITOB, Opcode::REF,    Opcode::ASSIGN, Opcode::BITNOT};
      if (m_in.Pick(8)) Push(m_in.Constant()), Push(m_in.Constant()), Push(m_in.Constant());
      Add(kRaw[m_in.Pick(12)]);
      break;
    }
    case 9:
      if (m_in.Pick(8)) Push(m_in.Constant()), Push(m_in.Constant());
      Add(Binary());
      break;
    case 10:
      Push(m_in.Constant());
      break;
    case 11:
      Add(m_in.Pick(2) ? Opcode::PUSH_GLOBALS : Opcode::PUSH_THIS);
      break;
    case 12:
      Push(m_in.Constant()), Jump(m_in.Pick(2) ? Opcode::JUMPNZ : Opcode::JUMPZ);
      break;
    case 13:
      Jump(Opcode::JUMP);
      break;
    case 14: {  // a landing pad: its operand reads as two quiet instructions
      const int first = QuietOpcode(), second = QuietOpcode();
      Push(int32_t(uint32_t(first) | uint32_t(second) << 16));
      m_pads.push_back(int(m_out.size()) - 1);
      break;
    }
    case 15:
    case 16:
      Call(f);
      return true;
    case 17: {  // an undefined opcode, or a quiet one with stray operand words
      if (m_in.Pick(4) == 0) {
        const uint8_t undefined[] = {43, 69, 71, 74, 75, 76, 80, 93};
        m_out.push_back(Item{Opcode::PUSH, {}, {undefined[m_in.Pick(8)], 0}, -1, 0});
      } else {
        const int op = m_in.Byte() | (m_in.Pick(4) == 0 ? 0x100 : 0);
        const OpcodeInfo* info = GetOpcodeInfo(op);
        if (!info || !IsQuiet(op)) break;
        switch (info->layout) {
          case OperandLayout::Address:
          case OperandLayout::Function:
          case OperandLayout::Switch:
          case OperandLayout::Message:
          case OperandLayout::DelegateTypeAddress:
          case OperandLayout::Library:
            break;  // a call or a jump with a stray operand could run backwards
          default: {
            std::vector<int32_t> operands;
            for (int i = 0; i < OperandCount(info->layout); ++i)
              operands.push_back(
                  info->layout == OperandLayout::SysCall && m_in.Pick(2) ? 13 : m_in.Constant());
            if (Opcode(op) == Opcode::CALLSYS &&
                (operands[0] == 20 || operands[0] == 9 || operands[0] == 0))
              operands[0] = 13;  // pumps are counted, loads run backwards, exits are rare
            Add(Opcode(op), operands);
          }
        }
      }
      break;
    }
    case 18: {  // floats
      if (f.real >= 0 && m_in.Pick(2)) {
        static const Opcode kOps[] = {Opcode::F_ASSIGN, Opcode::F_PLUSA, Opcode::F_MINUSA,
                                      Opcode::F_MULA, Opcode::F_DIVA};
        LocalRef(f.real), Add(Opcode::F_PUSH, {std::bit_cast<int32_t>(m_in.FloatConstant())});
        Add(kOps[m_in.Pick(5)]), Add(Opcode::POP);
      } else {
        static const Opcode kOps[] = {Opcode::F_PLUS, Opcode::F_MINUS, Opcode::F_MUL, Opcode::F_DIV,
                                      Opcode::F_LT,   Opcode::F_GT,    Opcode::F_LTE, Opcode::F_GTE,
                                      Opcode::F_NE,   Opcode::F_EQ};
        GlobalLoad(kGFloat), Add(Opcode::F_PUSH, {std::bit_cast<int32_t>(m_in.FloatConstant())});
        Add(kOps[m_in.Pick(10)]);
        const Opcode kAfter[] = {Opcode::FTOI, Opcode::F_NEG, Opcode::POP, Opcode::ITOF};
        Add(kAfter[m_in.Pick(4)]);
      }
      break;
    }
    case 19:  // globals through the fused shapes' global forms
      GlobalRef(m_in.Pick(2) ? kGInt : kGBool), GlobalLoad(kGInt), Push(m_in.Constant());
      Add(Binary()), Add(Opcode::ASSIGN), Add(Opcode::POP);
      break;
    case 20:  // string variables
      switch (m_in.Pick(4)) {
        case 0:
          TextPage(f), Add(Opcode::S_PUSH, {Text()}), Add(Opcode::S_ASSIGN), Add(Opcode::S_POP);
          break;
        case 1:
          TextPage(f), Add(Opcode::S_PUSH, {Text()}), Add(Opcode::S_ADD), Add(Opcode::POP);
          break;
        case 2:
          TextPage(f), Add(Opcode::S_PUSH, {Text()}), Add(Opcode::S_PLUSA2), Add(Opcode::S_POP);
          break;
        default:
          if (f.text >= 0 && m_in.Pick(2))
            LocalRef(f.text);
          else
            GlobalRef(kGString);
          Add(m_in.Pick(2) ? Opcode::S_LENGTH : Opcode::S_LENGTHBYTE);
          break;
      }
      break;
    case 21: {  // string values
      static const Opcode kTwo[] = {Opcode::S_EQ,  Opcode::S_NE,  Opcode::S_LT,  Opcode::S_GT,
                                    Opcode::S_LTE, Opcode::S_GTE, Opcode::S_FIND};
      Add(Opcode::S_PUSH, {Text()});
      switch (m_in.Pick(6)) {
        case 0:
          Add(Opcode::S_PUSH, {Text()}), Add(kTwo[m_in.Pick(7)]);
          break;
        case 1:
          Add(m_in.Pick(2) ? Opcode::S_LENGTH2 : Opcode::S_LENGTHBYTE2);
          break;
        case 2:
          Add(m_in.Pick(2) ? Opcode::STOI : Opcode::S_EMPTY);
          break;
        case 3:
          Add(Opcode::DUP), Push(m_in.Constant()), Add(Opcode::C_REF), Add(Opcode::SWAP);
          Add(Opcode::S_POP);
          break;
        case 4:  // takes the text's page
          Push(m_in.Constant()), Push(m_in.Constant()), Add(Opcode::S_GETPART), Add(Opcode::S_POP);
          break;
        default: {
          static const Opcode kEdit[] = {Opcode::S_PUSHBACK2, Opcode::S_POPBACK2, Opcode::S_ERASE2,
                                         Opcode::C_ASSIGN};
          const Opcode edit = kEdit[m_in.Pick(4)];
          Add(Opcode::DUP);
          if (edit == Opcode::S_PUSHBACK2) Push(Character());
          if (edit == Opcode::S_ERASE2 || edit == Opcode::C_ASSIGN)
            Push(m_in.Constant()), Push(Character());
          Add(edit);
          if (edit == Opcode::C_ASSIGN) Add(Opcode::POP);
          Add(Opcode::S_POP);
          break;
        }
      }
      break;
    }
    case 22:  // conversions to text
      switch (m_in.Pick(3)) {
        case 0:
          Push(m_in.Constant()), Add(Opcode::I_STRING);
          break;
        case 1:
          Add(Opcode::F_PUSH, {std::bit_cast<int32_t>(m_in.FloatConstant())});
          Push(m_in.Constant()), Add(Opcode::FTOS);
          break;
        default:
          Add(Opcode::S_PUSH, {Text()}), Push(m_in.Constant());
          Push(m_in.Pick(8) ? kSModInt : m_in.Constant()), Add(Opcode::S_MOD);
          break;
      }
      Add(Opcode::S_POP);
      break;
    case 23: {  // arrays: size them, grow them, read and write elements
      const bool ints = ArrayVar(f);
      switch (m_in.Pick(5)) {
        case 0:
          Push(m_in.Constant()), Push(1), Add(Opcode::A_ALLOC);
          break;
        case 1:
          Push(m_in.Constant()), Push(1), Add(Opcode::A_REALLOC);
          break;
        case 2:
          if (ints)
            Push(m_in.Constant());
          else
            Add(Opcode::S_PUSH, {Text()});
          Add(Opcode::A_PUSHBACK);
          break;
        case 3:
          Add(Opcode::REF), Push(m_in.Pick(4) ? m_in.Pick(3) : m_in.Constant());
          Push(m_in.Constant()), Add(Opcode::ASSIGN);
          Add(Opcode::POP);
          break;
        default:
          Add(Opcode::REF), Push(m_in.Pick(4) ? m_in.Pick(3) : m_in.Constant()), Add(Opcode::REF);
          break;
      }
      break;
    }
    case 24: {  // arrays as a whole
      ArrayVar(f);
      switch (m_in.Pick(11)) {
        case 0:
          Push(0), Add(Opcode::A_NUMOF);
          break;
        case 1:
          Add(Opcode::A_EMPTY);
          break;
        case 2:
          Push(m_in.Constant()), Add(Opcode::A_ERASE), Add(Opcode::POP);
          break;
        case 3:
          Push(m_in.Constant()), Push(m_in.Constant()), Add(Opcode::A_INSERT);
          break;
        case 4:
          Add(Opcode::A_REVERSE);
          break;
        case 5:
          Push(m_in.Constant()), Push(m_in.Constant()), Push(m_in.Constant());
          Add(Opcode::A_FILL), Add(Opcode::POP);
          break;
        case 6:  // from the global ints into the variable
          Push(m_in.Constant()), GlobalLoad(kGArray), Push(m_in.Constant()), Push(m_in.Constant());
          Add(Opcode::A_COPY), Add(Opcode::POP);
          break;
        case 7:
          Add(Opcode::REF), Add(Opcode::A_CLONE), Add(Opcode::DELETE);
          break;
        case 8:
          Add(Opcode::A_FREE);
          break;
        case 9:
          Push(m_in.Pick(2) ? kCompare : 0), Add(Opcode::A_SORT);
          return true;
        default:
          Push(0), Push(m_in.Constant()), Push(m_in.Constant());
          Push(m_in.Pick(2) ? kCompare : 0), Add(Opcode::A_FIND), Add(Opcode::POP);
          return true;
      }
      break;
    }
    case 25:  // structs
      switch (m_in.Pick(5)) {
        case 0:
          Push(m_in.Pick(16) ? kStructS : m_in.Constant()), Add(Opcode::NEW);
          Add(m_in.Pick(2) ? Opcode::DELETE : Opcode::SR_POP);
          break;
        case 1:
          StructPage(f), Push(m_in.Pick(3)), Push(m_in.Constant()), Add(Opcode::ASSIGN);
          Add(Opcode::POP);
          break;
        case 2:
          GlobalRef(kGStruct), Add(Opcode::SR_REF, {kStructS}), Add(Opcode::SR_POP);
          break;
        case 3:
          if (m_in.Pick(2))
            StructPage(f), Push(kStructS), Add(Opcode::NEW), Add(Opcode::SR_ASSIGN);
          else
            StructPage(f), Add(Opcode::SR_REF2, {kStructS});
          Add(Opcode::SR_POP);
          break;
        default:
          if (f.object < 0) break;
          if (m_in.Pick(2))
            Add(Opcode::LOCALCREATE, {f.object, kStructS});
          else
            Add(Opcode::LOCALDELETE, {f.object});
          break;
      }
      break;
    case 26:  // delegates: fill, count, call
      switch (m_in.Pick(4)) {
        case 0:
        case 1: {
          DelegatePage(f), Push(m_in.Pick(16) ? -1 : m_in.Constant());
          // A method only when called from before it (the delegate call would run backwards).
          const int32_t fn = f.self < kDgFun ? kDgFun : 0;
          Push(fn), Add(m_in.Pick(3) ? Opcode::DG_ADD : Opcode::DG_SET);
          return true;
        }
        case 2:
          DelegatePage(f), Add(Opcode::DG_NUMOF);
          break;
        default: {
          if (f.self >= kDgFun) break;
          DelegatePage(f), Push(m_in.Constant());
          const int begin = int(m_out.size());
          Add(Opcode::DG_CALLBEGIN, {kDelegateD});
          Add(Opcode::DG_CALL, {kDelegateD, 0});
          Add(Opcode::JUMP, {0});
          m_out[size_t(begin) + 1].jumpTo = begin + 3;
          m_out[size_t(begin) + 2].jumpTo = begin + 1;
          return true;
        }
      }
      break;
    case 27:  // delegates as values
      switch (m_in.Pick(6)) {
        case 0:
          DelegatePage(f), Push(-1), Push(kDgFun), Add(Opcode::DG_EXIST);
          return true;
        case 1:
          DelegatePage(f), Push(-1), Push(kDgFun), Add(Opcode::DG_ERASE);
          return true;
        case 2:
          DelegatePage(f), Add(Opcode::DG_CLEAR);
          break;
        case 3:
          DelegatePage(f), Add(Opcode::DG_COPY), Add(Opcode::DG_POP);
          break;
        case 4:
          DelegatePage(f), Add(Opcode::DG_NEW), Add(Opcode::DG_ASSIGN), Add(Opcode::DG_POP);
          break;
        default:
          Add(Opcode::S_PUSH, {Text()}), Push(kDelegateD), Add(Opcode::DG_STR_TO_METHOD);
          break;
      }
      break;
    case 28: {  // int switch to later items
      Load(IntSlot(f));
      Add(Opcode::SWITCH, {0});
      m_switches.push_back(int(m_out.size()) - 1);
      break;
    }
    case 29:
      Add(Opcode::S_PUSH, {Text()}), Add(Opcode::STRSWITCH, {0});
      m_switches.push_back(int(m_out.size()) - 1);
      break;
    case 30: {  // system calls that stay inside the process
      switch (m_in.Pick(9)) {
        case 0:
          Add(Opcode::CALLSYS, {13});
          break;
        case 1:
          Add(Opcode::CALLSYS, {17});
          break;
        case 2:
          Add(Opcode::CALLSYS, {14}), Add(Opcode::S_POP);
          break;
        case 3:
          Add(Opcode::S_PUSH, {Text()}), Add(Opcode::CALLSYS, {27});
          break;
        case 4:
          Push(m_in.Constant()), Add(Opcode::CALLSYS, {19}), Add(Opcode::S_POP);
          break;
        case 5:
          Add(Opcode::S_PUSH, {Text()}), Add(Opcode::CALLSYS, {m_in.Pick(2) ? 6 : 7});
          Add(Opcode::S_POP);
          break;
        case 6:
          Push(m_in.Constant()), Add(Opcode::CALLSYS, {21});
          break;
        case 7:
          Add(Opcode::S_PUSH, {Text()}), Add(Opcode::CALLSYS, {16});
          break;
        default:
          Push(m_in.Constant()), Add(Opcode::CALLSYS, {0});
          break;
      }
      break;
    }
    case 31:  // the library
      Push(m_in.Constant());
      if (m_in.Pick(16)) {
        LocalRef(IntSlot(f)), Add(Opcode::CALLHLL, {0, 0});
      } else {
        Add(Opcode::CALLHLL, {0, 1});
      }
      break;
    case 32:
      if (f.self == kMain && m_pumps + 1 < kVmRunFrames) {
        Add(Opcode::CALLSYS, {20});
        ++m_pumps;
      }
      break;
    case 33:  // a reference pair compared with itself
      GlobalRef(kGInt), Add(Opcode::DUP2), Add(Opcode::R_EQ);
      break;
    case 34: {  // a snapshot saved, then loaded once: the load resumes after the save with 0
      if (f.self != kMain) break;
      // A file of its own: a load can only go back to this piece's save (or fail with it).
      const int32_t file = m_w.AddString("snap" + std::to_string(m_snapshots++));
      Add(Opcode::S_PUSH, {Text()}), Add(Opcode::S_PUSH, {file}), GlobalRef(kGInt);
      Add(Opcode::CALLSYS, {8});
      const int skip = int(m_out.size());
      Add(Opcode::JUMPZ, {0});
      Add(Opcode::S_PUSH, {Text()}), Add(Opcode::S_PUSH, {file});
      Add(Opcode::CALLSYS, {9});
      m_out[size_t(skip)].jumpTo = int(m_out.size());
      return true;
    }
    default:
      Push(m_in.Constant()), Add(Opcode::POP);
      break;
  }
  return false;
}

int Generator::Landing(int item) const {
  while (m_noLand.count(item)) ++item;
  return item;
}

void Generator::Resolve() {
  const int end = int(m_out.size());
  for (const auto& [i, choice] : m_jumps) {
    std::vector<int> pads;
    for (const int p : m_pads)
      if (p > i) pads.push_back(p);
    Item& jump = m_out[size_t(i)];
    if (!pads.empty() && choice % 8 == 0) {
      const int pad = pads[size_t(choice / 8) % pads.size()];
      // +2 lands on the second quiet half; +1 reads the halves' middle bytes, which is an
      // undefined opcode only when the second half's low byte is 2 or more.
      const uint8_t secondLow = uint8_t(uint32_t(m_out[size_t(pad)].operands[0]) >> 16);
      jump.jumpTo = pad;
      jump.into = 2 + 2 + ((choice & 0x40) && secondLow >= 2 ? -1 : 0);
    } else {
      jump.jumpTo = Landing(i + 1 + choice % (end - i));
    }
  }
  for (const int i : m_switches) {
    PendingSwitch s;
    s.item = i;
    s.kind = m_out[size_t(i)].opcode == Opcode::SWITCH ? 2 : 4;
    const int cases = m_in.Pick(4);
    for (int c = 0; c < cases; ++c) {
      const int32_t key = s.kind == 2 ? m_in.Constant() : Text();
      s.cases.emplace_back(key, Landing(i + 1 + m_in.Pick(end - i)));
    }
    if (m_in.Pick(3)) s.fallback = Landing(i + 1 + m_in.Pick(end - i));
    m_pendingTables.push_back(std::move(s));
  }
}

}  // namespace

std::vector<uint8_t> StructuredVmProgram(const uint8_t* data, size_t size) {
  Choices in(data, size);
  ProgramWriter w;
  const Declared declared = DeclareShared(w);
  const int32_t structIndex =
      w.AddStruct("S", {Var("a", VMT_INT), Var("s", VMT_STRING), Var("f", VMT_FLOAT)});
  DeclareGlobals(w, structIndex, true);
  w.AddFunction("unused");
  w.AddFunction("main", VMT_INT, {},
                {Var("w", VMT_INT), Var("x", VMT_INT), Var("y", VMT_INT), Var("z", VMT_INT),
                 Var("s", VMT_STRING), Var("f", VMT_FLOAT), Var("a", VMT_ARRAY_INT, -1, 1),
                 Var("o", VMT_STRUCT, structIndex), Var("d", VMT_DELEGATE, kDelegateD)});
  w.AddFunction("plain", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)}, {Var("t", VMT_INT)});
  w.AddFunction("leaf", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_FLOAT)}, {Var("c", VMT_BOOL)});
  w.AddFunction("other", VMT_INT, {Var("a", VMT_INT), Var("s", VMT_STRING)});
  // A reference takes two slots: the page, then the index.
  w.AddFunction("byref", VMT_INT, {Var("r", VMT_REF_INT), Var("<i>", VMT_INT)});
  w.AddFunction("cmp", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
  w.AddFunction("dfun", VMT_INT, {Var("a", VMT_INT)});
  w.AddFunction("S@0");
  w.AddFunction("S@m", VMT_INT, {Var("x", VMT_INT)});
  w.GetStruct(structIndex).constructor = kCtor;
  w.SetMain(kMain);

  Generator g(in, w, declared);
  // The helpers take a few pieces each (the first bytes), main the rest.
  std::vector<Frame> frames(kFunctionCount);
  frames[kPlain] = Frame{kPlain, {0, 1, 2}};
  frames[kLeaf] = Frame{kLeaf, {0}, -1, 1};
  frames[kOther] = Frame{kOther, {0}, 1};
  frames[kByRef] = Frame{kByRef, {}};
  frames[kCompare] = Frame{kCompare, {0, 1}};
  frames[kDgFun] = Frame{kDgFun, {0}};
  frames[kMethod] = Frame{kMethod, {0}};
  frames[kMethod].method = true;
  frames[kMain] = Frame{kMain, {0, 1, 2, 3}, 4, 5, 6, 7, 8};
  std::vector<std::vector<Item>> bodies(kFunctionCount);
  for (int fn = kPlain; fn < kFunctionCount; ++fn) {
    if (fn == kCtor) continue;
    bodies[size_t(fn)] = g.Body(frames[size_t(fn)], in.Pick(4));
    g.MakeSwitchTables(bodies[size_t(fn)], fn);
    w.BeginFunction(fn);
    g.Emit(bodies[size_t(fn)], fn);
    switch (fn) {
      case kByRef:  // *r = *r + 1
        w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REFREF"), w.Emit("DUP2");
        w.Emit("REF"), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("ASSIGN");
        break;
      case kCompare:
        w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF");
        w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {1}), w.Emit("REF"), w.Emit("MINUS");
        break;
      case kMethod:  // this.a += x
        w.Emit("PUSH_THIS"), w.Emit("PUSH", {0}), w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0});
        w.Emit("REF"), w.Emit("PLUSA");
        break;
      default:
        w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF");
        break;
    }
    w.Emit("RETURN");
    w.EndFunction(fn);
  }
  w.BeginFunction(kCtor);  // this.a = 5
  w.Emit("PUSH_THIS"), w.Emit("PUSH", {0}), w.Emit("PUSH", {5}), w.Emit("ASSIGN"), w.Emit("POP");
  w.Emit("RETURN");
  w.EndFunction(kCtor);

  std::vector<Item> main = g.Body(frames[kMain], 400);
  g.MakeSwitchTables(main, kMain);
  w.BeginFunction(kMain);
  // o made, the global arrays and a sized.
  w.Emit("LOCALCREATE", {7, structIndex});
  const std::pair<const char*, int32_t> arrays[] = {
      {"PUSH_GLOBALS", kGArray}, {"PUSH_GLOBALS", kGStrings}, {"PUSH_LOCALS", 6}};
  for (const auto& [holder, slot] : arrays) {
    w.Emit(holder), w.Emit("PUSH", {slot}), w.Emit("PUSH", {4}), w.Emit("PUSH", {1});
    w.Emit("A_ALLOC");
  }
  g.Emit(main, kMain);
  w.Emit("PUSH", {0}), w.Emit("RETURN");
  w.EndFunction(kMain);
  w.BeginFunction(kUnused);
  w.Emit("RETURN");
  w.EndFunction(kUnused);
  return w.File();
}

VmRawProgram RawVmProgram(const uint8_t* data, size_t size) {
  ProgramWriter w;
  DeclareShared(w);
  const int32_t structIndex = w.AddStruct("S", {Var("a", VMT_INT), Var("s", VMT_STRING)});
  DeclareGlobals(w, structIndex, false);
  // One function: no comparison or method can run in a nested run that the step budget does
  // not bound (a comparison needs two variables, a method a struct that has one).
  const int main = w.AddFunction("main", VMT_INT, {}, {Var("x", VMT_INT)});
  w.SetMain(main);
  w.GetFunction(main).address = 0;
  w.EmitBytes(std::vector<uint8_t>(data, data + size));
  return VmRawProgram{w.File(), 1};
}

}  // namespace omrfuzz
