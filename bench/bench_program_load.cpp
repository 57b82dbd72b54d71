// Time to load a generated program of 10,000 functions, from disk and from memory; and time and
// size of decoding a generated program of over 2,000,000 instructions for the interpreter. Each
// beside a bare baseline in the same run, a floor under the same work: the file's bytes read
// whole with stdio; the image's bytes copied once; the code walked instruction by instruction
// through the opcode table, each written as a 32-byte record, with no fusing, no jump targets and
// no offset table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/program_writer.h"
#include "support/temp_home.h"
#include "vm/decoded_code.h"
#include "vm/opcodes.h"
#include "vm/zub_file.h"

namespace {

using halm3vm::VMT_ARRAY_INT;
using halm3vm::VMT_FLOAT;
using halm3vm::VMT_INT;
using halm3vm::VMT_STRING;
using halm3vm::VMT_STRUCT;
using omrtest::Var;

constexpr int kFunctions = 10000;

// Functions of two arguments and three locals with a short body each, plus structs, globals,
// strings and messages in proportion.
omrtest::ProgramWriter MakeProgram() {
  omrtest::ProgramWriter w;
  for (int s = 0; s < 200; ++s)
    w.AddStruct("S" + std::to_string(s),
                {Var("a", VMT_INT), Var("b", VMT_STRING), Var("c", VMT_ARRAY_INT, -1, 1)});
  for (int g = 0; g < 1000; ++g) w.AddGlobal(Var("g" + std::to_string(g), VMT_INT));
  for (int i = 0; i < 2000; ++i) w.AddString("string constant number " + std::to_string(i));
  for (int i = 0; i < 2000; ++i)
    w.AddMessage("a message text of moderate length " + std::to_string(i));
  for (int f = 0; f < kFunctions; ++f) {
    const int fn = w.AddFunction(
        "Function_" + std::to_string(f), VMT_INT, {Var("x", VMT_INT), Var("y", VMT_FLOAT)},
        {Var("s", VMT_STRING), Var("o", VMT_STRUCT, f % 200), Var("n", VMT_INT)});
    w.BeginFunction(fn);
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {0});
    w.Emit("REF");
    w.Emit("PUSH", {f});
    w.Emit("PLUS");
    w.Emit("RETURN");
    w.EndFunction(fn);
  }
  w.SetMain(0);
  return w;
}

class ProgramFixture : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    if (!m_file.empty()) return;
    m_file = MakeProgram().File();
    m_path = (m_dir.Path() / "code.zub").string();
    omrtest::ProgramWriter::WriteBytes(m_path, m_file);
  }

 protected:
  omrtest::TempDir m_dir;
  std::vector<uint8_t> m_file;
  std::string m_path;
};

BENCHMARK_F(ProgramFixture, LoadFromDisk)(benchmark::State& state) {
  for (auto _ : state) {
    halm3vm::CZubFile image;
    if (!image.Load(m_path)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.FunctionCount());
  }
  state.counters["file_bytes"] = double(m_file.size());
}

BENCHMARK_F(ProgramFixture, LoadFromMemory)(benchmark::State& state) {
  for (auto _ : state) {
    halm3vm::CZubFile image;
    if (!image.LoadImage(m_file.data(), m_file.size(), "code.zub"))
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.FunctionCount());
  }
}

BENCHMARK_F(ProgramFixture, BareReadFileBaseline)(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(m_path.c_str(), "rb");
    if (!file) {
      state.SkipWithError("open failed");
      break;
    }
    std::fseek(file, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
      state.SkipWithError("read failed");
    std::fclose(file);
    benchmark::DoNotOptimize(bytes.data());
  }
}

BENCHMARK_F(ProgramFixture, BareCopyImageBaseline)(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> bytes(m_file.begin(), m_file.end());
    benchmark::DoNotOptimize(bytes.data());
  }
}

/* ===== decoding ===== */

constexpr int kDecodeFunctions = 12000;

// Function bodies in the proportions compiled code shows: statements on locals (most of them the
// fused shapes), conditional jumps, calls, string and array instructions, switches.
class BodyWriter {
 public:
  explicit BodyWriter(omrtest::ProgramWriter& w) : m_w(w) {}
  int64_t Count() const { return m_count; }

  void Emit(std::string_view name, std::initializer_list<omrtest::Operand> operands = {}) {
    m_w.Emit(name, operands);
    ++m_count;
  }
  void Load(int slot) { Emit("PUSH_LOCALS"), Emit("PUSH", {slot}), Emit("REF"); }

  void Function(int fn, int callee, int text, std::mt19937& rng) {
    m_w.BeginFunction(fn);
    m_count += 1;
    for (int s = 0; s < 24; ++s) {
      const std::string label = "f" + std::to_string(fn) + "_" + std::to_string(s);
      switch (rng() % 8) {
        case 0:  // x = x + 1
          Emit("PUSH_LOCALS"), Emit("PUSH", {2}), Load(2), Emit("PUSH", {1}), Emit("PLUS");
          Emit("ASSIGN"), Emit("POP");
          break;
        case 1:  // n = a * b
          Emit("PUSH_LOCALS"), Emit("PUSH", {2}), Load(0), Load(2), Emit("MUL"), Emit("ASSIGN");
          Emit("POP");
          break;
        case 2:  // if (a < 10) { n = 3 }
          Load(0), Emit("PUSH", {10}), Emit("LT"), Emit("JUMPZ", {omrtest::Label(label)});
          Emit("PUSH_LOCALS"), Emit("PUSH", {2}), Emit("PUSH", {3}), Emit("ASSIGN"), Emit("POP");
          m_w.PlaceLabel(label);
          break;
        case 3:  // n = f(a, n)
          Emit("PUSH_LOCALS"), Emit("PUSH", {2}), Load(0), Load(2), Emit("CALLFUNC", {callee});
          Emit("ASSIGN"), Emit("POP");
          break;
        case 4:  // s = s + "text"
          Emit("PUSH_LOCALS"), Emit("PUSH", {3}), Emit("REF"), Emit("DUP");
          Emit("S_PUSH", {text}), Emit("S_ADD"), Emit("S_ASSIGN"), Emit("S_POP");
          break;
        case 5:  // n += a
          Emit("PUSH_LOCALS"), Emit("PUSH", {2}), Load(0), Emit("PLUSA"), Emit("POP");
          break;
        case 6:  // i++
          Emit("PUSH_LOCALS"), Emit("PUSH", {2}), Emit("INC");
          break;
        default:  // system.Output(s)
          Load(3), Emit("CALLSYS", {3});
          break;
      }
    }
    Load(2), Emit("RETURN");
    m_w.EndFunction(fn);
    m_count += 1;
  }

 private:
  omrtest::ProgramWriter& m_w;
  int64_t m_count = 0;
};

class DecodeFixture : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    if (m_loaded) return;
    omrtest::ProgramWriter w;
    const int text = w.AddString("text");
    std::mt19937 rng(7);
    BodyWriter body(w);
    std::vector<int> functions;
    for (int f = 0; f < kDecodeFunctions; ++f)
      functions.push_back(w.AddFunction("F" + std::to_string(f), VMT_INT,
                                        {Var("a", VMT_INT), Var("b", VMT_INT)},
                                        {Var("n", VMT_INT), Var("s", VMT_STRING)}));
    for (int f = 0; f < kDecodeFunctions; ++f)
      body.Function(functions[size_t(f)], functions[size_t(f + 1) % functions.size()], text, rng);
    w.SetMain(0);
    m_instructions = body.Count();
    const std::vector<uint8_t> file = w.File();
    m_loaded = m_program.LoadImage(file.data(), file.size(), "code.zub");
  }

 protected:
  halm3vm::CZubFile m_program;
  bool m_loaded = false;
  int64_t m_instructions = 0;
};

BENCHMARK_F(DecodeFixture, Decode)(benchmark::State& state) {
  if (!m_loaded) state.SkipWithError("load failed");
  halm3vm::CDecodedCode code;
  for (auto _ : state) {
    code.Decode(m_program);
    benchmark::DoNotOptimize(code.OpCount());
  }
  const double codeBytes = double(m_program.Code().size());
  state.counters["instructions"] = double(m_instructions);
  state.counters["code_bytes"] = codeBytes;
  state.counters["operations"] = double(code.OpCount());
  state.counters["time_per_instruction"] =
      benchmark::Counter(double(m_instructions), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.counters["decoded_bytes_per_code_byte"] = double(code.MemoryBytes()) / codeBytes;
}

// One record a source instruction, as large as a decoded operation.
struct BareOp {
  uint16_t opcode = 0;
  uint16_t size = 0;
  uint32_t offset = 0;
  int32_t operands[2] = {};
  uint32_t spare[4] = {};
};
static_assert(sizeof(BareOp) == sizeof(halm3vm::DecodedOp));

// Walks the code into the records; false when an instruction is unknown or cut off.
bool BareWalk(const std::vector<uint8_t>& code, std::vector<BareOp>& ops) {
  ops.clear();
  size_t at = 0;
  while (at + 2 <= code.size()) {
    BareOp op;
    op.opcode = uint16_t(code[at] | code[at + 1] << 8);
    const halm3vm::OpcodeInfo* info = halm3vm::GetOpcodeInfo(op.opcode);
    if (!info) return false;
    const int size = halm3vm::InstructionSize(info->layout);
    if (at + size_t(size) > code.size()) return false;
    std::memcpy(op.operands, &code[at + 2], size_t(size - 2));
    op.size = uint16_t(size);
    op.offset = uint32_t(at);
    ops.push_back(op);
    at += size_t(size);
  }
  return at == code.size();
}

BENCHMARK_F(DecodeFixture, BareWalkBaseline)(benchmark::State& state) {
  if (!m_loaded) state.SkipWithError("load failed");
  // One untimed walk first: the timed ones reuse the records' memory, as a floor should.
  std::vector<BareOp> ops;
  if (!BareWalk(m_program.Code(), ops)) state.SkipWithError("the walk stopped inside the code");
  for (auto _ : state) {
    BareWalk(m_program.Code(), ops);
    benchmark::DoNotOptimize(ops.data());
  }
  state.counters["operations"] = double(ops.size());
  state.counters["time_per_instruction"] =
      benchmark::Counter(double(m_instructions), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_MAIN();
