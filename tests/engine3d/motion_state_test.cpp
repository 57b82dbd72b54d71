// Motion playback state: advancing by mode with its loop and bounds, and the 24-byte image.
#include "engine3d/model/motion_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using murlengine::CMotionState;

CMotionState State(int32_t mode, float frame, float loopStart, float loopEnd) {
  CMotionState s;
  s.m_mode = mode;
  s.m_frame = frame;
  s.m_start = 0;
  s.m_end = 30;
  s.m_loopStart = loopStart;
  s.m_loopEnd = loopEnd;
  return s;
}

TEST(MotionStateTest, AdvanceByMode) {
  struct Case {
    const char* what;
    CMotionState state;
    int32_t elapsedMs;
    float frame;
    int32_t mode;
  } cases[] = {
      {"loop wraps back", State(2, 19, 10, 20), 100, 12, 2},
      {"loop of no length holds its frame", State(2, 19, 10, 10), 100, 10, 2},
      {"several wraps at once", State(2, 19, 10, 20), 1000, 19, 2},
      {"play once ends at the end", State(1, 28, 0, 0), 100, 30, 0},
      {"play once short of the end", State(1, 20, 0, 0), 100, 23, 1},
      {"stopped stays", State(0, 5, 0, 0), 100, 5, 0},
      {"below the start is raised", State(2, -50, -100, -90), 0, 0, 2},
  };
  for (const Case& c : cases) {
    CMotionState s = c.state;
    s.Advance(30.0f, c.elapsedMs);
    EXPECT_FLOAT_EQ(s.m_frame, c.frame) << c.what;
    EXPECT_EQ(s.m_mode, c.mode) << c.what;
  }
}

// A step far past a short loop ends after a bounded number of wraps, never hangs.
TEST(MotionStateTest, HugeStepIsBounded) {
  CMotionState s = State(2, 0, 10, 10.001f);
  s.m_end = std::numeric_limits<float>::max();
  s.Advance(30.0f, std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(std::isfinite(s.m_frame));
}

TEST(MotionStateTest, ImageRoundTripsAndShortImageFails) {
  CMotionState s = State(2, 19.5f, 10, 20);
  fileimage::CFileImageMaker out;
  s.Save(out);
  ASSERT_EQ(out.GetImage().size(), 24u);
  fileimage::CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  CMotionState back;
  ASSERT_TRUE(back.Load(in));
  EXPECT_EQ(back.m_mode, 2);
  EXPECT_EQ(back.m_frame, 19.5f);
  EXPECT_EQ(back.m_end, 30.0f);
  EXPECT_EQ(back.m_loopEnd, 20.0f);

  fileimage::CFileImageAnalyser cut(out.GetImage().data(), 23);
  CMotionState kept = State(1, 3, 0, 0);
  EXPECT_FALSE(kept.Load(cut));
  EXPECT_EQ(kept.m_frame, 3.0f);
  EXPECT_EQ(kept.m_mode, 1);
}

}  // namespace
