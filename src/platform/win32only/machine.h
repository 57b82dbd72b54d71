// Descriptions of the machine: processor, operating system, display mode and working set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace win32only {

// One CPUID query: leaf in, EAX, EBX, ECX, EDX out; false when the instruction is not there.
using CpuidQuery = std::function<bool(uint32_t leaf, uint32_t regs[4])>;

// Feature bits: 0 MMX, 1 SSE, 2 SSE2, 3 SSE3, 4 SSSE3, 5 SSE4.1, 6 SSE4.2, 7 AVX, 8 AVX2 (only
// when leaf 0 reports at least leaf 7). The brand is empty unless the extended leaves reach
// 0x80000004. The query defaults to the processor's own.
void GetCPUDescription(std::string* vendor, uint32_t* signature, uint32_t* features,
                       std::string* brand, const CpuidQuery& query = {});
// No Windows version to name: "不明 " (system code page).
void GetOSDescription(std::string* text);
// "%d x %d (%dbpp)" of the desktop mode; false when the host has none.
bool GetDisplayModeDescription(std::string* text);
// The resident set of the process in MiB; 0 when it cannot be read.
int GetWorkingSetMB();

}  // namespace win32only
