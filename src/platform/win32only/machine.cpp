// Descriptions of the machine.
#include "platform/win32only/machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/host/display.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace win32only {

namespace {

// Gathers facts about the host: processor identity through CPUID leaves, the desktop mode, and
// memory use from /proc. Each query stands alone, and a failed one yields false, zero or empty
// text. The CPUID source can be replaced by the caller, and this function serves when none is
// given.
bool HostCpuid(uint32_t leaf, uint32_t regs[4]) {
#if defined(__x86_64__) || defined(__i386__)
  return __get_cpuid_count(leaf, 0, &regs[0], &regs[1], &regs[2], &regs[3]) != 0;
#else
  (void)leaf;
  (void)regs;
  return false;
#endif
}

void AppendRegister(std::string* text, uint32_t value) {
  // Lowest byte first, as CPUID packs its text: 0x64636261 appends "abcd".
  for (int i = 0; i < 4; ++i) text->push_back(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

void GetCPUDescription(std::string* vendor, uint32_t* signature, uint32_t* features,
                       std::string* brand, const CpuidQuery& query) {
  CpuidQuery cpuid = query ? query : CpuidQuery(HostCpuid);
  vendor->clear();
  brand->clear();
  *signature = 0;
  *features = 0;
  uint32_t r[4] = {};
  if (!cpuid(0, r)) return;
  uint32_t maxLeaf = r[0];
  AppendRegister(vendor, r[1]);  // EBX, EDX, ECX spell the vendor
  AppendRegister(vendor, r[3]);
  AppendRegister(vendor, r[2]);
  if (maxLeaf >= 1 && cpuid(1, r)) {
    *signature = r[0];
    // Copied out because the next query reuses r.
    uint32_t ecx = r[2], edx = r[3];
    struct Bit {
      uint32_t reg;
      int bit;
    };
    // The position here is the bit set in the result: {edx, 26} stands at index 2, so it sets 1 <<
    // 2 = 4.
    const Bit kBits[] = {{edx, 23}, {edx, 25}, {edx, 26}, {ecx, 0},
                         {ecx, 9},  {ecx, 19}, {ecx, 20}, {ecx, 28}};
    for (int i = 0; i < 8; ++i)
      if (kBits[i].reg >> kBits[i].bit & 1) *features |= 1u << i;
  }
  if (maxLeaf >= 7 && cpuid(7, r) && (r[1] >> 5 & 1)) *features |= 1u << 8;
  // Leaf 0x80000000 answers with the highest extended leaf, so the three brand leaves are read
  // only if all exist.
  if (cpuid(0x80000000, r) && r[0] >= 0x80000004) {
    std::string text;
    for (uint32_t leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
      if (!cpuid(leaf, r)) return;
      // Three leaves of four registers give 48 bytes, which are then cut at the first NUL.
      for (uint32_t value : r) AppendRegister(&text, value);
    }
    *brand = text.substr(0, std::strlen(text.c_str()));
  }
}

void GetOSDescription(std::string* text) { *text = platform::Sys("不明 "); }

bool GetDisplayModeDescription(std::string* text) {
  platform::DisplayMode mode;
  if (!platform::GetDesktopDisplayMode(&mode)) return false;
  *text = FormatString("%d x %d (%dbpp)", mode.width, mode.height, 8 * mode.bytesPerPixel);
  return true;
}

int GetWorkingSetMB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  // The second field is the resident size in pages: 25600 pages of 4096 bytes are 104857600 bytes,
  // and >> 20 makes that 100.
  int read = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  if (read != 2) return 0;
  long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return 0;
  return int((resident * uint64_t(page)) >> 20);
}

}  // namespace win32only
