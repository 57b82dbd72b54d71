// Replays every input a fuzzer crashed on in the font pack reader
// (tests/sprite/fuzz_cases/<target>/).
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/replay.h"

namespace {

TEST(FuzzReplay, KeptCasesRunCleanly) {
  const std::filesystem::path folder = OMR_FUZZ_CASES_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(folder.parent_path())) << folder;
  for (const omrfuzz::KeptCase& kept : omrfuzz::KeptCases(folder)) {
    SCOPED_TRACE(kept.file.string());
    EXPECT_TRUE(omrfuzz::ReplayCase(kept)) << "unknown target or unreadable file";
  }
}

}  // namespace
