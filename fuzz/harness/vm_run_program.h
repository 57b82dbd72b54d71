// The programs of the VM-run harness: a structured input's choices turned into a program that
// always ends, and a raw input's bytes placed as the code of a program with valid declarations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace omrfuzz {

// The program file the harness writes (the stand-in main system's code name).
inline constexpr const char* kVmRunProgramName = "code.zub";
// The built-in library both forms declare: Add(int, ref int) -> int and Fail(int) -> int.
inline constexpr const char* kVmRunLibrary = "FuzzLib";
// Frames a structured program is run for; its main pumps at most kVmRunFrames - 1 times.
inline constexpr int kVmRunFrames = 4;

// A structured program: jumps only forward (but the delegate call's own loop), calls only to
// later functions, so that every run ends on both loops.
std::vector<uint8_t> StructuredVmProgram(const uint8_t* data, size_t size);

struct VmRawProgram {
  std::vector<uint8_t> file;
  int32_t functionCount = 0;
};
// The bytes as the code of main (function 0, with one int variable, at address 0); globals (no
// arrays), strings, a struct, a delegate type and the library are declared around them.
VmRawProgram RawVmProgram(const uint8_t* data, size_t size);

}  // namespace omrfuzz
