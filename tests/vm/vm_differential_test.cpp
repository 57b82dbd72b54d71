// Generated random programs run through the decoded loop and through the byte loop alone: the
// fused idioms with valid and invalid slots, raw stack and arithmetic instructions that underflow
// or misaddress, forward jumps into the middle of idioms and of instructions, calls of plain,
// non-plain and failing functions, undefined opcodes and a frame pump in the middle. Both loops
// must leave the same state after every frame.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "loop_compare_util.h"

namespace {

using halm3vm::VMT_BOOL;
using halm3vm::VMT_FLOAT;
using halm3vm::VMT_INT;
using halm3vm::VMT_STRING;
using omrtest::Var;
using vmtest::VMRun;

// The operand of a landing pad: its bytes read as DUP (122), POP (1), so a jump to its second
// byte pair runs two harmless instructions, and one to its first odd byte meets an undefined
// opcode.
constexpr int32_t kPad = 0x0001007A;

struct Item {
  std::string name;  // empty: raw bytes
  std::vector<int32_t> operands;
  std::vector<uint8_t> bytes;
  int jumpTo = -1;  // item index the address operand names
  int into = 0;     // bytes past that item's start
};

int32_t Size(const Item& item) {
  return item.name.empty() ? int32_t(item.bytes.size()) : 2 + 4 * int32_t(item.operands.size());
}

class Generator {
 public:
  explicit Generator(uint32_t seed) : m_rng(seed) {}

  int Pick(int n) { return int(m_rng() % uint32_t(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }
  int32_t Slot(int count) {
    if (!Chance(8)) return Pick(count);
    const int32_t bad[] = {-1, count, 1000000};
    return bad[Pick(3)];
  }
  int32_t Constant() {
    if (Chance(5)) return Chance(50) ? INT_MIN : INT_MAX;
    return Pick(26) - 5;
  }
  std::string Binary() {
    static const char* const kNames[] = {"PLUS", "MINUS", "MUL",    "DIV",    "MOD", "AND",
                                         "OR",   "XOR",   "LSHIFT", "RSHIFT", "LT",  "GT",
                                         "LTE",  "GTE",   "NE",     "EQ"};
    return kNames[Pick(16)];
  }
  std::string Compare() {
    static const char* const kNames[] = {"LT", "GT", "LTE", "GTE", "NE", "EQ"};
    return kNames[Pick(6)];
  }

  void Add(std::vector<Item>& out, std::string name, std::vector<int32_t> operands = {}) {
    out.push_back(Item{std::move(name), std::move(operands), {}, -1, 0});
  }
  void Load(std::vector<Item>& out, int32_t slot) {
    Add(out, "PUSH_LOCALS"), Add(out, "PUSH", {slot}), Add(out, "REF");
  }
  void LocalRef(std::vector<Item>& out, int32_t slot) {
    Add(out, "PUSH_LOCALS"), Add(out, "PUSH", {slot});
  }
  // A forward jump: its target is chosen once the body is complete.
  void Jump(std::vector<Item>& out, std::string name) {
    Add(out, std::move(name), {0});
    m_jumps.push_back(int(out.size()) - 1);
  }

  // One piece of code over `count` local slots; calls name the given functions.
  void Piece(std::vector<Item>& out, int count, const std::vector<int>& callees) {
    switch (Pick(20)) {
      case 0:
        Load(out, Slot(count));
        break;
      case 1:
        LocalRef(out, Slot(count)), Add(out, "PUSH", {Constant()}), Add(out, "ASSIGN"),
            Add(out, "POP");
        break;
      case 2:
        LocalRef(out, Slot(count)), Load(out, Slot(count)), Add(out, "PUSH", {Constant()}),
            Add(out, Binary()), Add(out, "ASSIGN"), Add(out, "POP");
        break;
      case 3:
        LocalRef(out, Slot(count)), Load(out, Slot(count)), Load(out, Slot(count)),
            Add(out, Binary()), Add(out, "ASSIGN"), Add(out, "POP");
        break;
      case 4:
        Load(out, Slot(count)), Add(out, "PUSH", {Constant()}), Add(out, Binary());
        break;
      case 5:
        Load(out, Slot(count));
        if (Chance(50))
          Add(out, "PUSH", {Constant()});
        else
          Load(out, Slot(count));
        Add(out, Compare());
        Jump(out, Chance(50) ? "JUMPNZ" : "JUMPZ");
        break;
      case 6: {
        static const char* const kOps[] = {"PLUSA", "MINUSA", "MULA", "DIVA",    "MODA",
                                           "ANDA",  "ORA",    "XORA", "LSHIFTA", "RSHIFTA"};
        LocalRef(out, Slot(count)), Add(out, "PUSH", {Constant()}), Add(out, kOps[Pick(10)]),
            Add(out, "POP");
        break;
      }
      case 7:
        LocalRef(out, Slot(count)), Add(out, Chance(50) ? "INC" : "DEC");
        break;
      case 8:
        LocalRef(out, Slot(count));
        break;
      case 9: {
        static const char* const kRaw[] = {"POP", "DUP", "SWAP", "OVER", "DUP2",   "DUP_X2",
                                           "NEG", "NOT", "ITOB", "REF",  "ASSIGN", "BITNOT"};
        Add(out, kRaw[Pick(12)]);
        break;
      }
      case 10:
        Add(out, Binary());
        break;
      case 11:
        Add(out, "PUSH", {Constant()});
        break;
      case 12:
        Add(out, Chance(50) ? "PUSH_GLOBALS" : "PUSH_THIS");
        break;
      case 13:
        Add(out, "PUSH", {Constant()});
        Jump(out, Chance(50) ? "JUMPNZ" : "JUMPZ");
        break;
      case 14:
        Jump(out, "JUMP");
        break;
      case 15:
        Add(out, "PUSH", {kPad});
        m_pads.push_back(int(out.size()) - 1);
        break;
      case 16:
      case 17:
        if (!callees.empty()) {
          for (int i = 0; i < 2; ++i) Add(out, "PUSH", {Constant()});
          Add(out, "CALLFUNC", {callees[size_t(Pick(int(callees.size())))]});
        }
        break;
      case 18:
        if (Chance(60)) {
          // A loop's step and test, on one slot or (now and then) two.
          const int32_t n = Slot(count);
          LocalRef(out, n), Load(out, n), Add(out, "PUSH", {Constant()});
          Add(out, Chance(50) ? "PLUS" : "MINUS"), Add(out, "ASSIGN"), Add(out, "POP");
          Load(out, Chance(90) ? n : Slot(count)), Add(out, "PUSH", {Constant()});
          Add(out, Compare());
          Jump(out, Chance(50) ? "JUMPNZ" : "JUMPZ");
        } else if (Chance(50))
          out.push_back(Item{"", {}, {43, 0}, -1, 0});  // an undefined opcode
        break;
      default:
        Add(out, "PUSH", {Constant()}), Add(out, "POP");
        break;
    }
  }

  // Resolves the jumps of the body: a later item, a later pad's inside now and then.
  void ResolveJumps(std::vector<Item>& out) {
    for (const int i : m_jumps) {
      std::vector<int> pads;
      for (const int p : m_pads)
        if (p > i) pads.push_back(p);
      if (!pads.empty() && Chance(15)) {
        out[size_t(i)].jumpTo = pads[size_t(Pick(int(pads.size())))];
        out[size_t(i)].into = Chance(50) ? 2 : 1;
      } else {
        out[size_t(i)].jumpTo = i + 1 + Pick(int(out.size()) - i);
      }
    }
    m_jumps.clear();
    m_pads.clear();
  }

 private:
  std::mt19937 m_rng;
  std::vector<int> m_jumps;
  std::vector<int> m_pads;
};

// Emits the items at the writer's current end, with jump targets as byte addresses.
void EmitItems(omrtest::ProgramWriter& w, const std::vector<Item>& items) {
  std::vector<int32_t> offsets;
  int32_t at = w.CodeSize();
  for (const Item& item : items) {
    offsets.push_back(at);
    at += Size(item);
  }
  offsets.push_back(at);
  for (const Item& item : items) {
    if (item.name.empty()) {
      w.EmitBytes(item.bytes);
      continue;
    }
    std::vector<int32_t> operands = item.operands;
    if (item.jumpTo >= 0) operands[0] = offsets[size_t(item.jumpTo)] + item.into;
    if (operands.empty())
      w.Emit(item.name);
    else if (operands.size() == 1)
      w.Emit(item.name, {operands[0]});
    else
      w.Emit(item.name, {operands[0], operands[1]});
  }
}

// A program: a plain function (int a, b, t) that may call a plain leaf (int a, float b, bool c),
// a non-plain one (int a, string s), or one that fails (a REF of a slot it does not have), and main
// with four int locals and one frame pump.
void BuildProgram(VMRun& run, uint32_t seed) {
  Generator g(seed);
  omrtest::ProgramWriter& w = run.w;
  const int leaf = w.AddFunction("leaf", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_FLOAT)},
                                 {Var("c", VMT_BOOL)});
  w.BeginFunction(leaf);
  std::vector<Item> body;
  for (int i = 0, n = g.Pick(3); i < n; ++i) g.Piece(body, 3, {});
  g.Load(body, 0), g.Add(body, "RETURN");
  g.ResolveJumps(body);
  EmitItems(w, body);
  w.EndFunction(leaf);

  const int plain =
      w.AddFunction("plain", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)}, {Var("t", VMT_INT)});
  const int other = w.AddFunction("other", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)},
                                  {Var("s", VMT_STRING)});
  const int fails = w.AddFunction("fails", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
  w.BeginFunction(plain);
  body.clear();
  for (int i = 0, n = 1 + g.Pick(4); i < n; ++i) g.Piece(body, 3, {leaf, leaf, other, fails});
  g.Load(body, 0), g.Add(body, "RETURN");
  g.ResolveJumps(body);
  EmitItems(w, body);
  w.EndFunction(plain);

  w.BeginFunction(other);
  body.clear();
  g.Load(body, 1), g.Add(body, "PUSH", {1}), g.Add(body, "PLUS"), g.Add(body, "RETURN");
  EmitItems(w, body);
  w.EndFunction(other);

  w.BeginFunction(fails);
  body.clear();
  g.Load(body, 7), g.Add(body, "RETURN");
  EmitItems(w, body);
  w.EndFunction(fails);

  const int main =
      run.BeginMain({Var("w", VMT_INT), Var("x", VMT_INT), Var("y", VMT_INT), Var("z", VMT_INT)});
  body.clear();
  const int pieces = 10 + g.Pick(40);
  const int pump = g.Pick(pieces);
  const std::vector<int> callees = {plain, plain, plain, other, g.Chance(30) ? fails : plain};
  for (int i = 0; i < pieces; ++i) {
    if (i == pump) g.Add(body, "CALLSYS", {20});
    g.Piece(body, 4, callees);
  }
  g.ResolveJumps(body);
  g.Add(body, "PUSH", {0}), g.Add(body, "RETURN");
  EmitItems(w, body);
  w.EndFunction(main);
}

TEST(VMDifferentialTest, RandomProgramsLeaveTheSameStateOnBothLoops) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    vmtest::ExpectSameOnBothLoops([seed](VMRun& run) { BuildProgram(run, seed); }, 3,
                                  "seed " + std::to_string(seed));
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
