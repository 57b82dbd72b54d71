// Time to load a generated program of 10,000 functions, from disk and from memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/program_writer.h"
#include "support/temp_home.h"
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

}  // namespace

BENCHMARK_MAIN();
