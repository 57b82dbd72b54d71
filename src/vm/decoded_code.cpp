// The decoder: one sweep over the code as the byte loop reads it, the leaders (addresses control
// can arrive at from elsewhere), the grouping into operations, and the offset table.
#include "vm/decoded_code.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "vm/zub_file.h"

namespace halm3vm {

namespace {

// One instruction as the sweep read it.
struct RawInstruction {
  uint32_t offset;
  uint16_t opcode;
  bool leader;
  bool defined;
  int32_t operand[2];
};

constexpr size_t kArgumentLimit = 256;

inline int32_t ReadWord(const uint8_t* p) {
  int32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Per opcode: its position in the integer binary list and in the comparison list, -1 for none.
struct BinaryIndex {
  std::array<int8_t, kOpcodeCount> binary{}, compare{};
};
constexpr BinaryIndex MakeBinaryIndex() {
  BinaryIndex t;
  for (int i = 0; i < kOpcodeCount; ++i) t.binary[size_t(i)] = t.compare[size_t(i)] = -1;
  int8_t index = 0;
#define OMR_VM_BINARY_INDEX(name, expr) t.binary[size_t(Opcode::name)] = index++;
  OMR_VM_INT_BINARY(OMR_VM_BINARY_INDEX)
#undef OMR_VM_BINARY_INDEX
  index = 0;
#define OMR_VM_COMPARE_INDEX(name, expr) t.compare[size_t(Opcode::name)] = index++;
  OMR_VM_INT_COMPARE(OMR_VM_COMPARE_INDEX)
#undef OMR_VM_COMPARE_INDEX
  return t;
}
constexpr BinaryIndex kBinaryIndex = MakeBinaryIndex();

class BitSet {
 public:
  explicit BitSet(uint32_t size) : m_words(size / 64 + 1, 0) {}
  void Set(int64_t i, uint32_t size) {
    if (i >= 0 && i < int64_t(size)) m_words[size_t(i) >> 6] |= uint64_t(1) << (i & 63);
  }
  bool Test(uint32_t i) const { return m_words[i >> 6] >> (i & 63) & 1; }

 private:
  std::vector<uint64_t> m_words;
};

// Matches the instruction groups at one position of the sweep.
class Grouper {
 public:
  Grouper(const std::vector<RawInstruction>& raw, size_t i) : m_raw(raw), m_i(i) {}

  // The instruction at position j of the group has this opcode (and no leader inside the group).
  bool Is(size_t j, Opcode opcode) const {
    const size_t at = m_i + j;
    if (at >= m_raw.size()) return false;
    const RawInstruction& r = m_raw[at];
    return r.opcode == uint16_t(opcode) && (j == 0 || !r.leader);
  }
  int32_t Operand(size_t j) const { return m_raw[m_i + j].operand[0]; }
  uint16_t Code(size_t j) const { return m_raw[m_i + j].opcode; }
  bool InRange(size_t j, Opcode first, Opcode last) const {
    const size_t at = m_i + j;
    return at < m_raw.size() && (j == 0 || !m_raw[at].leader) &&
           m_raw[at].opcode >= uint16_t(first) && m_raw[at].opcode <= uint16_t(last);
  }
  // PUSH_LOCALS, PUSH n at j.
  bool LocalRef(size_t j) const { return Is(j, Opcode::PUSH_LOCALS) && Is(j + 1, Opcode::PUSH); }
  // PUSH_LOCALS, PUSH n, REF at j.
  bool Load(size_t j) const { return LocalRef(j) && Is(j + 2, Opcode::REF); }
  // An integer binary instruction at j: its index in the binary list, or -1.
  int Binary(size_t j) const { return Listed(j, kBinaryIndex.binary); }
  // A comparison at j: its index in the comparison list, or -1.
  int Compare(size_t j) const { return Listed(j, kBinaryIndex.compare); }
  // JUMPNZ (sub 0) or JUMPZ (sub 1) at j, whose target starts an instruction.
  int ConditionalJump(size_t j, const BitSet& starts) const {
    int sub = -1;
    if (Is(j, Opcode::JUMPNZ)) sub = 0;
    if (Is(j, Opcode::JUMPZ)) sub = 1;
    if (sub < 0 || uint32_t(Operand(j)) >= m_size) return -1;
    return starts.Test(uint32_t(Operand(j))) ? sub : -1;
  }
  void SetCodeSize(uint32_t size) { m_size = size; }

 private:
  int Listed(size_t j, const std::array<int8_t, kOpcodeCount>& list) const {
    const size_t at = m_i + j;
    if (at >= m_raw.size() || (j > 0 && m_raw[at].leader)) return -1;
    const uint16_t opcode = m_raw[at].opcode;
    return opcode < kOpcodeCount ? list[opcode] : -1;
  }

  const std::vector<RawInstruction>& m_raw;
  size_t m_i;
  uint32_t m_size = 0;
};

template <typename T>
T KindAt(OpKind first, int index) {
  return T(uint16_t(first) + uint16_t(index));
}

// The kind that runs one instruction by itself, HANDOVER for those left to the byte loop.
OpKind SingleKind(uint16_t opcode) {
  switch (Opcode(opcode)) {
#define OMR_VM_SINGLE(name) \
  case Opcode::name:        \
    return OpKind::name;
    OMR_VM_SINGLE(PUSH)
    OMR_VM_SINGLE(POP)
    OMR_VM_SINGLE(DUP)
    OMR_VM_SINGLE(DUP2)
    OMR_VM_SINGLE(DUP_X2)
    OMR_VM_SINGLE(OVER)
    OMR_VM_SINGLE(SWAP)
    OMR_VM_SINGLE(PUSH_GLOBALS)
    OMR_VM_SINGLE(PUSH_LOCALS)
    OMR_VM_SINGLE(PUSH_THIS)
    OMR_VM_SINGLE(REF)
    OMR_VM_SINGLE(ASSIGN)
    OMR_VM_SINGLE(INC)
    OMR_VM_SINGLE(DEC)
    OMR_VM_SINGLE(NEG)
    OMR_VM_SINGLE(NOT)
    OMR_VM_SINGLE(BITNOT)
    OMR_VM_SINGLE(ITOB)
    OMR_VM_SINGLE(FTOI)
    OMR_VM_SINGLE(ITOF)
    OMR_VM_SINGLE(F_NEG)
    OMR_VM_SINGLE(JUMP)
    OMR_VM_SINGLE(JUMPZ)
    OMR_VM_SINGLE(JUMPNZ)
    OMR_VM_SINGLE(CALLFUNC)
    OMR_VM_SINGLE(RETURN)
    OMR_VM_SINGLE(CALLSYS)
#undef OMR_VM_SINGLE
#define OMR_VM_SINGLE_BINARY(name, expr) \
  case Opcode::name:                     \
    return OpKind::name;
    OMR_VM_INT_BINARY(OMR_VM_SINGLE_BINARY)
    OMR_VM_FLOAT_BINARY(OMR_VM_SINGLE_BINARY)
#undef OMR_VM_SINGLE_BINARY
    case Opcode::F_PUSH:
      return OpKind::PUSH;
    default:
      break;
  }
  if (opcode >= uint16_t(Opcode::PLUSA) && opcode <= uint16_t(Opcode::RSHIFTA))
    return OpKind::OPASSIGN;
  if (opcode >= uint16_t(Opcode::F_ASSIGN) && opcode <= uint16_t(Opcode::F_DIVA))
    return OpKind::F_OPASSIGN;
  return OpKind::HANDOVER;
}

// Groups the instructions from position i into one operation; returns how many it took.
size_t Group(const std::vector<RawInstruction>& raw, size_t i, const BitSet& starts, uint32_t size,
             DecodedOp& op) {
  Grouper g(raw, i);
  g.SetCodeSize(size);
  op.kind = OpKind::HANDOVER;
  if (g.LocalRef(0)) {
    const int32_t n = g.Operand(1);
    int bin = -1;
    int cmp = -1, sub = -1;
    // A loop's step and test: n = n ± k, then jump on n compared with a constant.
    if (g.Load(2) && g.Operand(3) == n && g.Is(5, Opcode::PUSH) &&
        (g.Is(6, Opcode::PLUS) || g.Is(6, Opcode::MINUS)) && g.Is(7, Opcode::ASSIGN) &&
        g.Is(8, Opcode::POP) && g.Load(9) && g.Operand(10) == n && g.Is(12, Opcode::PUSH) &&
        (cmp = g.Compare(13)) >= 0 && (sub = g.ConditionalJump(14, starts)) >= 0) {
      const int32_t k = g.Is(6, Opcode::PLUS) ? g.Operand(5) : WrapSub(0, g.Operand(5));
      op = {KindAt<OpKind>(OpKind::STEP_K_LT, cmp), uint16_t(sub), n, k, g.Operand(14)};
      op.d = g.Operand(12);
      op.maxSlot = uint32_t(n);
      return 15;
    }
    if (g.Load(2) && g.Load(5) && (bin = g.Binary(8)) >= 0 && g.Is(9, Opcode::ASSIGN) &&
        g.Is(10, Opcode::POP)) {
      op = {KindAt<OpKind>(OpKind::SET_AB_PLUS, bin), 0, n, g.Operand(3), g.Operand(6)};
      op.maxSlot = std::max({uint32_t(n), uint32_t(op.b), uint32_t(op.c)});
      return 11;
    }
    if (g.Load(2) && g.Is(5, Opcode::PUSH) && (bin = g.Binary(6)) >= 0 && g.Is(7, Opcode::ASSIGN) &&
        g.Is(8, Opcode::POP)) {
      op = {KindAt<OpKind>(OpKind::SET_AK_PLUS, bin), 0, n, g.Operand(3), g.Operand(5)};
      op.maxSlot = std::max(uint32_t(n), uint32_t(op.b));
      return 9;
    }
    if (g.Is(2, Opcode::REF) && g.Load(3) && (cmp = g.Compare(6)) >= 0 &&
        (sub = g.ConditionalJump(7, starts)) >= 0) {
      op = {KindAt<OpKind>(OpKind::JUMP_L_LT, cmp), uint16_t(sub), n, g.Operand(4), g.Operand(7)};
      op.maxSlot = std::max(uint32_t(n), uint32_t(op.b));
      return 8;
    }
    if (g.Is(2, Opcode::REF) && g.Is(3, Opcode::PUSH) && (cmp = g.Compare(4)) >= 0 &&
        (sub = g.ConditionalJump(5, starts)) >= 0) {
      op = {KindAt<OpKind>(OpKind::JUMP_K_LT, cmp), uint16_t(sub), n, g.Operand(3), g.Operand(5)};
      return 6;
    }
    if (g.Is(2, Opcode::PUSH) && g.Is(3, Opcode::ASSIGN) && g.Is(4, Opcode::POP)) {
      op = {OpKind::LOCAL_SET_K, 0, n, g.Operand(2), 0};
      return 5;
    }
    if (g.Is(2, Opcode::PUSH) && g.InRange(3, Opcode::PLUSA, Opcode::RSHIFTA) &&
        g.Is(4, Opcode::POP)) {
      op = {OpKind::LOCAL_OPA_K, g.Code(3), n, g.Operand(2), 0};
      return 5;
    }
    if (g.Is(2, Opcode::REF) && g.Is(3, Opcode::PUSH) && (bin = g.Binary(4)) >= 0) {
      op = {KindAt<OpKind>(OpKind::PUSH_AK_PLUS, bin), 0, n, g.Operand(3), 0};
      return 5;
    }
    if (g.Is(2, Opcode::REF)) {
      op = {OpKind::LOCAL_LOAD, 0, n, 0, 0};
      return 3;
    }
    if (g.Is(2, Opcode::INC) || g.Is(2, Opcode::DEC)) {
      op = {g.Is(2, Opcode::INC) ? OpKind::LOCAL_INC : OpKind::LOCAL_DEC, 0, n, 0, 0};
      return 3;
    }
    op = {OpKind::LOCAL_REF, 0, n, 0, 0};
    return 2;
  }
  const RawInstruction& r = raw[i];
  if (!r.defined) return 1;
  op.kind = SingleKind(r.opcode);
  op.sub = r.opcode;
  op.a = r.operand[0];
  op.b = r.operand[1];
  return 1;
}

}  // namespace

void CDecodedCode::Decode(const CZubFile& program) {
  const std::vector<uint8_t>& code = program.Code();
  m_code = code.data();
  m_codeSize = uint32_t(code.size());
  m_ops.clear();
  m_stopped.clear();  // the new operations have their own kinds
  m_functions.clear();
  m_slotTypes.clear();

  // Leaders: where control arrives from elsewhere than the instruction before (offset 0, the
  // functions, the switch cases, and the jump targets the sweep meets).
  BitSet leaders(m_codeSize);
  leaders.Set(0, m_codeSize);
  for (const CFunction& f : program.Functions()) leaders.Set(f.m_address, m_codeSize);
  for (const SwitchTable& table : program.SwitchTables()) {
    leaders.Set(table.defaultAddress, m_codeSize);
    for (const auto& [key, address] : table.intCases) leaders.Set(address, m_codeSize);
    for (const auto& [key, address] : table.stringCases) leaders.Set(address, m_codeSize);
  }

  // The sweep, exactly as the byte loop reads: stop where fewer than 2 bytes remain or the
  // operands would pass the end. An undefined opcode takes its 2 bytes, as the byte loop steps.
  std::vector<RawInstruction> raw;
  raw.reserve(code.size() / 3 + 16);  // instructions average over 3 bytes
  BitSet starts(m_codeSize);
  uint32_t pos = 0;
  while (m_codeSize - pos >= 2) {
    const uint16_t opcode = uint16_t(code[pos] | code[pos + 1] << 8);
    const OpcodeInfo* info = GetOpcodeInfo(opcode);
    const uint32_t operandBytes = info ? 4 * uint32_t(OperandCount(info->layout)) : 0;
    if (m_codeSize - pos - 2 < operandBytes) break;
    RawInstruction r{pos, opcode, false, info != nullptr, {0, 0}};
    for (uint32_t k = 0; k < operandBytes / 4; ++k) r.operand[k] = ReadWord(&code[pos + 2 + 4 * k]);
    switch (Opcode(opcode)) {
      case Opcode::JUMP:
      case Opcode::JUMPZ:
      case Opcode::JUMPNZ:
        leaders.Set(r.operand[0], m_codeSize);
        break;
      case Opcode::DG_CALL:
        leaders.Set(r.operand[1], m_codeSize);
        break;
      default:
        break;
    }
    raw.push_back(r);
    starts.Set(pos, m_codeSize);
    pos += 2 + operandBytes;
  }
  const uint32_t tail = pos;
  for (RawInstruction& r : raw) r.leader = leaders.Test(r.offset);

  // Grouping, then the offset table.
  m_ops.reserve(raw.size() / 2 + 1);
  m_starts.assign(size_t(m_codeSize) / 64 + 1, 0);
  for (size_t i = 0; i < raw.size();) {
    DecodedOp op;
    const size_t taken = Group(raw, i, starts, m_codeSize, op);
    op.start = raw[i].offset;
    const size_t last = i + taken - 1;
    op.end = last + 1 < raw.size() ? raw[last + 1].offset : tail;
    m_starts[op.start >> 6] |= uint64_t(1) << (op.start & 63);
    m_ops.push_back(op);
    i += taken;
  }
  DecodedOp end;
  end.start = end.end = tail;
  m_ops.push_back(end);
  m_rank.assign(m_starts.size(), 0);
  uint32_t count = 0;
  for (size_t w = 0; w < m_starts.size(); ++w) {
    m_rank[w] = count;
    count += CountBits(m_starts[w]);
  }

  // Functions: the light flag, slot types and entry operation.
  const std::vector<CFunction>& functions = program.Functions();
  m_functions.resize(functions.size());
  for (size_t i = 0; i < functions.size(); ++i) {
    const CFunction& f = functions[i];
    DecodedFunction& d = m_functions[i];
    d.entry = Find(f.m_address);
    d.argumentCount = f.m_argumentCount;
    d.owner = f.m_index;
    d.variableCount = int32_t(f.m_variables.size());
    d.slotTypes = uint32_t(m_slotTypes.size());
    bool plain = true;
    for (const VariableRecord& v : f.m_variables) {
      plain = plain && IsPlainValueType(v.type);
      m_slotTypes.push_back(v.type);
    }
    d.light = plain && f.m_argumentCount >= 0 && size_t(f.m_argumentCount) <= kArgumentLimit &&
              f.m_argumentCount <= d.variableCount;
  }

  // Jump targets and calls resolved to operations; a target that starts none is left to the
  // byte loop.
  const int32_t endOp = int32_t(m_ops.size()) - 1;
  for (int32_t index = 0; index < endOp; ++index) {
    DecodedOp& op = m_ops[size_t(index)];
    switch (op.kind) {
      case OpKind::JUMP:
      case OpKind::JUMPZ:
      case OpKind::JUMPNZ:
        op.c = Find(op.a);
        if (op.c < 0) op.kind = OpKind::HANDOVER;
        break;
      case OpKind::CALLFUNC:
        op.c = uint32_t(op.a) < functions.size() ? m_functions[size_t(op.a)].entry : -1;
        // A return to the end is left to the general path, which reports the address.
        if (op.c >= 0 && m_functions[size_t(op.a)].light &&
            m_functions[size_t(op.a)].owner == op.a && index + 1 < endOp) {
          // The frame's data in the operation: arguments, variables, where the return goes.
          const DecodedFunction& f = m_functions[size_t(op.a)];
          op.kind = OpKind::CALL_LIGHT;
          op.b = f.argumentCount;
          op.d = f.variableCount;
          op.maxSlot = uint32_t(index + 1);
        }
        break;
      default:
        if (op.kind >= OpKind::JUMP_K_LT && op.kind < OpKind::Count) op.c = Find(op.c);
        break;
    }
  }
  ApplyTraceStops();
}

void CDecodedCode::SetTraceStops(const uint32_t* offsets, size_t count) {
  std::vector<uint32_t> stops(offsets, offsets + count);
  std::sort(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  if (stops == m_stops) return;
  m_stops = std::move(stops);
  ApplyTraceStops();
}

void CDecodedCode::ApplyTraceStops() {
  for (const auto& [index, kind] : m_stopped) m_ops[size_t(index)].kind = kind;
  m_stopped.clear();
  m_stopBits.clear();
  if (m_stops.empty()) return;
  m_stopBits.assign(size_t(m_codeSize) / 64 + 1, 0);
  for (const uint32_t stop : m_stops) {
    if (stop > m_codeSize) continue;  // outside this code: never reached
    m_stopBits[stop >> 6] |= uint64_t(1) << (stop & 63);
    // The operation that holds the offset: the last one starting at or before it.
    const auto after =
        std::upper_bound(m_ops.begin(), m_ops.end(), stop,
                         [](uint32_t at, const DecodedOp& op) { return at < op.start; });
    if (after == m_ops.begin()) continue;
    const auto holder = after - 1;
    if (stop != holder->start && stop >= holder->end) continue;
    if (holder->kind == OpKind::TRACE_STOP) continue;  // two stops in one group
    m_stopped.emplace_back(int32_t(holder - m_ops.begin()), holder->kind);
    holder->kind = OpKind::TRACE_STOP;
  }
}

size_t CDecodedCode::MemoryBytes() const {
  return m_ops.capacity() * sizeof(DecodedOp) + m_starts.capacity() * sizeof(uint64_t) +
         m_stopBits.capacity() * sizeof(uint64_t) + m_rank.capacity() * sizeof(uint32_t) +
         m_functions.capacity() * sizeof(DecodedFunction) +
         m_slotTypes.capacity() * sizeof(int32_t);
}

}  // namespace halm3vm
