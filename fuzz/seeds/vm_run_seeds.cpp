// Seeds of the VM-run target: structured choices that reach each group of pieces (ints and the
// fused shapes, jumps and pads, calls, floats, strings, arrays, structs, delegates, switches,
// system and library calls), and raw code for the single-step form.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "seeds/seed_folder.h"
#include "vm/opcodes.h"

namespace omrfuzz {

namespace {

using Bytes = std::vector<uint8_t>;

// The helpers' piece counts come first (seven bytes); then main's pieces, each a selector and
// the bytes its choices take (six here: the pieces take from none to about a dozen, so later
// selectors are read a little out of step, which is fine for a seed).
Bytes Structured(const std::vector<int>& selectors, const Bytes& helpers = Bytes(7, 0),
                 VmRunMode mode = VmRunMode::kFrames) {
  Bytes choices = helpers;
  uint8_t parameter = 1;
  for (const int selector : selectors) {
    choices.push_back(uint8_t(selector));
    for (int i = 0; i < 6; ++i) choices.push_back(parameter = uint8_t(parameter * 5 + 3));
  }
  return VmRunStructuredInput(choices, mode);
}

// One instruction of raw code.
void Op(Bytes& code, const char* name, std::vector<int32_t> operands = {}) {
  const int opcode = halm3vm::FindOpcode(name);
  code.push_back(uint8_t(opcode));
  code.push_back(uint8_t(opcode >> 8));
  for (const int32_t v : operands)
    for (int i = 0; i < 4; ++i) code.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

}  // namespace

bool WriteVmRunSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "vm_run");
  seeds.Add("ints", Structured({0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 19, 33, 2, 2, 7}));
  seeds.Add("jumps", Structured({4, 14, 12, 13, 14, 7, 17, 4, 14, 0}));
  seeds.Add("calls", Structured({15, 16, 15, 16, 15, 16}, {3, 2, 1, 3, 1, 2, 1}));
  seeds.Add("floats", Structured({18, 18, 18, 18, 18}));
  seeds.Add("strings", Structured({20, 20, 21, 21, 21, 22, 22, 20}));
  seeds.Add("arrays", Structured({23, 23, 23, 23, 24, 24, 24, 24, 24, 24}));
  seeds.Add("structs", Structured({25, 25, 25, 25, 25, 15}));
  seeds.Add("delegates", Structured({26, 26, 26, 27, 27, 27, 26}));
  seeds.Add("switches", Structured({28, 0, 29, 1, 28, 3}));
  seeds.Add("system", Structured({30, 30, 30, 31, 31, 32, 30, 32, 34, 0, 34}));
  const std::vector<int> all = {0,  2,  4,  14, 15, 18, 20, 21, 22, 23, 24, 25, 26,
                                27, 28, 29, 30, 31, 32, 33, 34, 7,  16, 17, 5};
  seeds.Add("everything", Structured(all));
  seeds.Add("everything-whole-run", Structured(all, {1, 1, 1, 1, 1, 1, 1}, VmRunMode::kWholeRun));
  seeds.Add("calls-whole-run",
            Structured({15, 32, 16, 32, 15}, {3, 2, 1, 3, 1, 2, 1}, VmRunMode::kWholeRun));

  Bytes sum;  // x = 1 + 2, then a pump and the end
  Op(sum, "PUSH_LOCALS"), Op(sum, "PUSH", {0}), Op(sum, "PUSH", {1}), Op(sum, "PUSH", {2});
  Op(sum, "PLUS"), Op(sum, "ASSIGN"), Op(sum, "POP"), Op(sum, "CALLSYS", {20});
  Op(sum, "PUSH", {0}), Op(sum, "RETURN");
  seeds.Add("raw-sum", VmRunRawInput(sum));
  Bytes loop;  // never ends: the step budget does
  Op(loop, "PUSH", {1}), Op(loop, "POP"), Op(loop, "JUMP", {0});
  seeds.Add("raw-loop", VmRunRawInput(loop));
  Bytes text;  // the global string, appended to and measured
  Op(text, "PUSH_GLOBALS"), Op(text, "PUSH", {2}), Op(text, "REF"), Op(text, "S_PUSH", {1});
  Op(text, "S_ADD"), Op(text, "S_LENGTH2"), Op(text, "S_PUSH", {99}), Op(text, "RETURN");
  seeds.Add("raw-strings", VmRunRawInput(text));
  Bytes object;  // a struct made and its member set, a delegate made and counted
  Op(object, "PUSH", {0}), Op(object, "NEW"), Op(object, "DUP"), Op(object, "PUSH", {0});
  Op(object, "PUSH", {5}), Op(object, "ASSIGN"), Op(object, "POP"), Op(object, "DELETE");
  Op(object, "DG_NEW"), Op(object, "DUP"), Op(object, "DG_NUMOF"), Op(object, "POP");
  Op(object, "DG_POP"), Op(object, "CALLFUNC", {0});
  seeds.Add("raw-objects", VmRunRawInput(object));
  Bytes hostile = {0x2b, 0x00, 0x01, 0x00, 0x00};  // an undefined opcode, operands cut short
  seeds.Add("raw-hostile", VmRunRawInput(hostile));
  return !seeds.Failed();
}

}  // namespace omrfuzz
