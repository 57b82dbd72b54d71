// The whole suite runs on the byte loop alone when OMR_VM_BYTE_LOOP=1 (a second CTest entry sets
// it), so the byte loop keeps passing every VM test with the decoded loop turned off.
#include <cstdlib>

#include "vm/dorvy_vm.h"

namespace {

const bool g_byteLoopOnly = [] {
  const char* value = std::getenv("OMR_VM_BYTE_LOOP");
  const bool on = value && value[0] == '1';
  halm3vm::CDorvyVM::SetByteLoopDefault(on);
  return on;
}();

}  // namespace
