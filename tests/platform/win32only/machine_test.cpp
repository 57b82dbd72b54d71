// The machine descriptions: processor features from CPUID, the operating system's text, the
// display mode and the working set.
#include "platform/win32only/machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>

#include "platform/codepage.h"

namespace {

// A processor that reports every feature, with the given highest leaf.
win32only::CpuidQuery FakeCpu(uint32_t maxLeaf, uint32_t maxExtended) {
  // The array holds EAX, EBX, ECX and EDX in that order. The fake answers leaves above its stated
  // maximum too, so only the caller's own check of the maximum can keep them out.
  return [=](uint32_t leaf, uint32_t r[4]) {
    std::memset(r, 0, 16);
    if (leaf == 0) {
      r[0] = maxLeaf;
      // CPUID spells the vendor in the order EBX, EDX, ECX, hence the indexes 1, 3, 2.
      std::memcpy(&r[1], "Genu", 4);
      std::memcpy(&r[3], "ineI", 4);
      std::memcpy(&r[2], "ntel", 4);
    } else if (leaf == 1) {
      r[0] = 0x000906EA;
      r[2] = 0xFFFFFFFF;
      r[3] = 0xFFFFFFFF;
    } else if (leaf == 7) {
      r[1] = 0xFFFFFFFF;
    } else if (leaf == 0x80000000) {
      r[0] = maxExtended;
    } else if (leaf >= 0x80000002 && leaf <= 0x80000004) {
      const char* text = "Fake CPU 3GHz";
      // The 13 characters fit the leaf's 16 bytes, and the zeros left by the memset end the
      // string.
      if (leaf == 0x80000002) std::memcpy(r, text, std::strlen(text));
    }
    return true;
  };
}

// Raising the highest leaf from 6 to 7 adds just bit 8, taking the features from 0xFF to 0x1FF. A
// highest extended leaf of 0x80000001 leaves the brand empty, although the fake would still supply
// one.
TEST(MachineTest, CpuFeaturesFollowTheHighestLeaf) {
  struct Case {
    uint32_t maxLeaf;
    uint32_t maxExtended;
    uint32_t features;
    const char* brand;
  };
  const Case kCases[] = {
      {6, 0x80000004, 0xFF, "Fake CPU 3GHz"},  // AVX2 not asked for below leaf 7
      {7, 0x80000004, 0x1FF, "Fake CPU 3GHz"},
      {7, 0x80000001, 0x1FF, ""},  // no brand leaves
  };
  for (const Case& c : kCases) {
    std::string vendor, brand;
    uint32_t signature = 0, features = 0;
    win32only::GetCPUDescription(&vendor, &signature, &features, &brand,
                                 FakeCpu(c.maxLeaf, c.maxExtended));
    EXPECT_EQ(vendor, "GenuineIntel");
    EXPECT_EQ(signature, 0x000906EAu);
    EXPECT_EQ(features, c.features) << c.maxLeaf;
    EXPECT_EQ(brand, c.brand);
  }
}

// The display mode and working set vary by machine, so only their form or sign is checked; "1920 x
// 1080 (32bpp)" would match.
TEST(MachineTest, OperatingSystemDisplayAndWorkingSet) {
  std::string os;
  win32only::GetOSDescription(&os);
  EXPECT_EQ(os, platform::Sys("不明 "));
  std::string mode;
  ASSERT_TRUE(win32only::GetDisplayModeDescription(&mode));
  EXPECT_TRUE(std::regex_match(mode, std::regex(R"(\d+ x \d+ \((8|16|24|32)bpp\))"))) << mode;
  EXPECT_GT(win32only::GetWorkingSetMB(), 0);
}

}  // namespace
