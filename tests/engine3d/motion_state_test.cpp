// Motion playback state: advancing by mode with its loop and bounds, and the 24-byte image.
#include "engine3d/model/motion_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using murlengine::CMotionState;

// The bounds are fixed at 0 to 30 here, so each case sets just its mode, frame and loop. A test
// that needs other bounds changes them on the result.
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

// Compares floats by pattern: with ==, a NaN differs from itself and -0.0 equals 0.0, so neither
// could be checked by value.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// At 30 frames a second, 100 ms is 3 frames. The first case goes 19 + 3 = 22, past 20, and steps
// back by the loop length 10 to 12. With 1000 ms it is 49, then 39, 29, 19.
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
      {"loop end below its start wraps upward to the bound, then the end", State(2, 15, 20, 10),
       100, 30, 2},
      {"play once ends at the end", State(1, 28, 0, 0), 100, 30, 0},
      {"play once landing on the end stops", State(1, 27, 0, 0), 100, 30, 0},
      {"play once short of the end", State(1, 20, 0, 0), 100, 23, 1},
      {"other modes clamp and keep going", State(3, 28, 0, 0), 100, 30, 3},
      {"stopped stays", State(0, 5, 0, 0), 100000, 5, 0},
      {"stopped stays outside its bounds", State(0, -5, 0, 0), 100, -5, 0},
      {"below the start is raised", State(2, -50, -100, -90), 0, 0, 2},
  };
  for (const Case& c : cases) {
    CMotionState s = c.state;
    s.Advance(c.elapsedMs, 30.0f);
    EXPECT_FLOAT_EQ(s.m_frame, c.frame) << c.what;
    EXPECT_EQ(s.m_mode, c.mode) << c.what;
  }
}

// The upward wrap stops after exactly the bound: with no end to clamp to, the frame shows how
// many wraps ran.
TEST(MotionStateTest, WrapsAreBoundedPerAdvance) {
  // 15 + 3 = 18 lies past the loop end 10, and subtracting a length of -10 adds 10 with each wrap,
  // so the frame never gets back under the end.
  CMotionState s = State(2, 15, 20, 10);
  s.m_end = std::numeric_limits<float>::max();
  s.Advance(100, 30.0f);
  EXPECT_EQ(s.m_frame, 18.0f + 10.0f * CMotionState::kMaxWraps);

  // About 64 million frames against a loop of about 0.001: in float, taking 0.001 off such a
  // number leaves it unchanged, so without the bound the wrapping would not finish.
  CMotionState huge = State(2, 0, 10, 10.001f);
  huge.m_end = std::numeric_limits<float>::max();
  huge.Advance(std::numeric_limits<int32_t>::max(), 30.0f);
  EXPECT_TRUE(std::isfinite(huge.m_frame));
}

TEST(MotionStateTest, ImageRoundTripsBitForBit) {
  CMotionState s = State(2, 0, 10.25f, 20.5f);
  const uint32_t payloadNaN = 0x7FC12345u;
  // Copied in as bytes, so that no float conversion can touch the NaN's payload.
  std::memcpy(&s.m_frame, &payloadNaN, sizeof s.m_frame);
  s.m_start = -0.0f;
  s.m_end = std::numeric_limits<float>::denorm_min();
  fileimage::CFileImageMaker out;
  s.Save(out);
  const std::vector<uint8_t>& image = out.GetImage();
  ASSERT_EQ(image.size(), 24u);
  EXPECT_EQ(image[0], 2);
  // The frame follows the four mode bytes, lowest byte first.
  EXPECT_EQ(image[4] | image[5] << 8 | image[6] << 16 | uint32_t(image[7]) << 24, payloadNaN);

  fileimage::CFileImageAnalyser in(image.data(), image.size());
  CMotionState back;
  ASSERT_TRUE(back.Load(in));
  EXPECT_EQ(back.m_mode, 2);
  EXPECT_EQ(Bits(back.m_frame), payloadNaN);
  EXPECT_EQ(Bits(back.m_start), Bits(-0.0f));
  EXPECT_EQ(Bits(back.m_end), Bits(s.m_end));
  EXPECT_EQ(back.m_loopStart, 10.25f);
  EXPECT_EQ(back.m_loopEnd, 20.5f);
  EXPECT_EQ(in.GetRemaining(), 0u);
}

// An image cut inside field k fails with fields 0..k-1 taken and the others as they were.
TEST(MotionStateTest, CutImageKeepsTheFieldsBeforeTheCut) {
  const CMotionState saved = State(2, 11, 12, 13);
  fileimage::CFileImageMaker out;
  saved.Save(out);
  for (int field = 0; field < 6; ++field) {
    // Each field differs from the one in the saved state, so a field wrongly taken or wrongly kept
    // shows up.
    CMotionState kept = State(1, 3, 4, 5);
    kept.m_start = 6;
    kept.m_end = 7;
    const CMotionState before = kept;
    // Two bytes into the field: for field 3 the image is 14 bytes, so mode, frame and start are
    // whole and the end is cut.
    fileimage::CFileImageAnalyser cut(out.GetImage().data(), size_t(field * 4 + 2));
    EXPECT_FALSE(kept.Load(cut)) << field;
    // Indexes the fields in image order; the mode is small enough to be exact as a float.
    auto pick = [&](int index, const CMotionState& s) {
      const float values[] = {float(s.m_mode), s.m_frame,     s.m_start,
                              s.m_end,         s.m_loopStart, s.m_loopEnd};
      return values[index];
    };
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(pick(k, kept), pick(k, k < field ? saved : before)) << field << " " << k;
  }
}

}  // namespace
