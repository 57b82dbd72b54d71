// Replays every input a fuzzer crashed on in the 3-D readers (tests/engine3d/fuzz_cases/<target>/).
#include "support/fuzz_replay.h"

#include <gtest/gtest.h>

namespace {

TEST(FuzzReplay, KeptCasesRunCleanly) { omrtest::ExpectKeptCasesRunCleanly(OMR_FUZZ_CASES_DIR); }

}  // namespace
