// Replays every input a fuzzer crashed on in the platform's readers
// (tests/platform/fuzz_cases/<target>/).
#include "support/fuzz_replay.h"

#include <gtest/gtest.h>

namespace {

TEST(FuzzReplay, KeptCasesRunCleanly) { omrtest::ExpectKeptCasesRunCleanly(OMR_FUZZ_CASES_DIR); }

}  // namespace
