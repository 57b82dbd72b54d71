// The VM-run fuzz target in the ordinary build: random structured programs (strings, arrays,
// structs, delegates, switches, snapshots, system and library calls beside the int idioms) must
// leave the same state on both loops, frame by frame and in whole runs, and raw code that never
// ends, sleeps for ever or recurses without end must still come back.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "support/thread_cpu_time.h"
#include "vm/opcodes.h"

namespace {

TEST(VMRunHarnessTest, RandomStructuredProgramsAgreeOnBothLoops) {
  std::mt19937 rng(31);
  for (int seed = 0; seed < 1000; ++seed) {
    std::vector<uint8_t> choices(40 + rng() % 500);
    for (uint8_t& b : choices) b = uint8_t(rng());
    const omrfuzz::VmRunMode mode =
        seed % 4 == 3 ? omrfuzz::VmRunMode::kWholeRun : omrfuzz::VmRunMode::kFrames;
    const std::string difference =
        omrfuzz::VmRunLoopDifference(choices.data(), choices.size(), mode);
    ASSERT_TRUE(difference.empty()) << "seed " << seed << ", " << difference;
  }
}

void Op(std::vector<uint8_t>& code, const char* name, std::vector<int32_t> operands = {}) {
  const int opcode = halm3vm::FindOpcode(name);
  ASSERT_GE(opcode, 0) << name;
  code.push_back(uint8_t(opcode));
  code.push_back(uint8_t(opcode >> 8));
  for (const int32_t v : operands)
    for (int i = 0; i < 4; ++i) code.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

TEST(VMRunHarnessTest, RawCodeThatNeverEndsComesBack) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
  };
  std::vector<Case> cases(3);
  cases[0].what = "a loop";
  Op(cases[0].code, "PUSH", {1}), Op(cases[0].code, "POP"), Op(cases[0].code, "JUMP", {0});
  cases[1].what = "a sleep of INT_MAX ms";
  Op(cases[1].code, "PUSH", {INT_MAX}), Op(cases[1].code, "CALLSYS", {21});
  Op(cases[1].code, "JUMP", {0});
  cases[2].what = "main calling itself";
  Op(cases[2].code, "CALLFUNC", {0}), Op(cases[2].code, "JUMP", {0});
  for (const Case& c : cases) {
    const double start = omrtest::ThreadCpuSeconds();
    const std::vector<uint8_t> input = omrfuzz::VmRunRawInput(c.code);
    omrfuzz::RunVmRun(input.data(), input.size());
    EXPECT_LT(omrtest::ThreadCpuSeconds() - start, 5.0) << c.what;
  }
}

}  // namespace
