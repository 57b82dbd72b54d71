// Lookup of opcode numbers by instruction name, over the one opcode list.
#include "vm/opcodes.h"

namespace halm3vm {

int FindOpcode(std::string_view name) {
  for (int i = 0; i < kOpcodeCount; ++i) {
    const char* n = g_opcodeTable[i].name;
    if (n && name == n) return i;
  }
  return -1;
}

}  // namespace halm3vm
