// OMR_CHECK stays on in every build and names the broken invariant.
#include "platform/check.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckTest, PassingCheckDoesNothingFailingOneAbortsNamingIt) {
  int calls = 0;
  OMR_CHECK(++calls == 1);  // evaluated exactly once
  EXPECT_EQ(calls, 1);
  EXPECT_DEATH(OMR_CHECK(calls == 2), "invariant failed: calls == 2");
}

}  // namespace
