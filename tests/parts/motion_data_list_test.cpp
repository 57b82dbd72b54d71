// Key-frame lists: evaluation, easing curves from the main EX file, push/pop and the record.
#include "parts/core/motion_data_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "parts/core/cg_name_format.h"
#include "support/parts/easing_tables.h"

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;
using partsengine::CMotionDataList;
using partsengine::CMotionKeyFrame;
using partsengine::CMotionTiming;

// Builds one key frame and appends it to the list. The two names change order on the way: this
// helper takes easing first, while the CMotionTiming constructor takes the pattern first, and as
// both are strings the compiler would not notice a mix-up.
template <typename T>
void AddFrame(CMotionDataList<T>& list, T v0, T v1, int32_t begin, int32_t end,
              std::string easing = "", std::string pattern = "") {
  list.Add(CMotionKeyFrame<T>(v0, v1, CMotionTiming(pattern, begin, end, easing)));
}

TEST(MotionDataList, IntValuesAtTimes) {
  struct Case {
    const char* what;
    std::vector<std::array<int32_t, 4>> frames;   // v0, v1, begin, end
    std::vector<std::pair<int32_t, int32_t>> at;  // t, value
  };
  // Between begin and end the value is v0 plus the elapsed share of v1 - v0: at 1500 in the first
  // case that is 100 + 100 * 0.5 = 150. A time before the first frame gives its v0. In the last
  // case INT_MAX - INT_MIN wraps to -1, so time 50 stays at INT_MIN, while INT_MAX at time 100 can
  // only come from v1 itself, not from the wrapped difference.
  const Case cases[] = {
      {"one frame", {{100, 200, 1000, 2000}}, {{500, 100}, {1500, 150}, {2000, 200}, {3000, 200}}},
      {"truncation toward zero", {{0, 1, 0, 1000}}, {{0, 0}, {999, 0}, {1000, 1}, {4000, 1}}},
      {"negative truncation", {{0, -1, 0, 1000}}, {{999, 0}, {1000, -1}}},
      {"gap keeps the previous end",
       {{0, 10, 0, 100}, {50, 60, 200, 300}},
       {{-5, 0}, {150, 10}, {250, 55}, {300, 60}, {400, 60}}},
      {"begin equals end", {{3, 9, 500, 500}}, {{499, 3}, {500, 9}, {501, 9}}},
      {"empty", {}, {{0, 0}, {100, 0}}},
      // end - begin wraps as 32 bits; the float sum saturates instead of overflowing.
      {"extreme values", {{INT_MIN, INT_MAX, 0, 100}}, {{50, INT_MIN}, {100, INT_MAX}}},
  };
  for (const Case& c : cases) {
    CMotionDataList<int32_t> list;
    for (auto f : c.frames) AddFrame(list, f[0], f[1], f[2], f[3]);
    for (auto [t, v] : c.at) EXPECT_EQ(list.ValueAt(t), v) << c.what << " at " << t;
  }
  // The float reading keeps the fraction that ValueAt drops: a quarter of the way from 0 to 1 is
  // 0.25, not 0.
  CMotionDataList<int32_t> list;
  AddFrame(list, 0, 1, 0, 1000);
  EXPECT_FLOAT_EQ(list.ValueAtAsFloat(250), 0.25f);
}

// A plain cast of NaN or of a float beyond the int range is undefined in C++, so the conversion
// has to settle these inputs itself.
TEST(MotionDataList, FloatConversionsSaturate) {
  EXPECT_EQ(partsengine::TruncateToInt(NAN), 0);
  EXPECT_EQ(partsengine::TruncateToInt(3e9f), INT_MAX);
  EXPECT_EQ(partsengine::TruncateToInt(-3e9f), INT_MIN);
  EXPECT_EQ(partsengine::TruncateToInt(-1.7f), -1);
  // The largest float below 2^31 (2^31 - 128) must pass unchanged, which shows that saturation
  // does not start too early.
  EXPECT_EQ(partsengine::TruncateToInt(2147483520.0f), 2147483520);
}

TEST(MotionDataList, CGAnimationFramesAndPatterns) {
  // For frames the end value counts as one past the last: 0 to 10 shows frames 0 to 9. At 950 the
  // product is 9.5 and stays 9, and from 1000 on it is 9 instead of 10. At 2000 the second key
  // frame, 0 to 1, leaves just frame 0.
  CMotionDataList<int32_t> list;
  AddFrame(list, 0, 10, 0, 1000, "", "cg%03d");
  AddFrame(list, 0, 1, 2000, 2000, "", "");
  for (auto [t, frame] : std::vector<std::pair<int32_t, int32_t>>{
           {0, 0}, {949, 9}, {950, 9}, {1000, 9}, {1999, 9}, {2000, 0}})
    EXPECT_EQ(list.FrameAt(t), frame) << t;
  // There is no pattern before the first begin. The gap up to 2000 keeps the earlier one, and then
  // the second key frame's empty pattern replaces it.
  EXPECT_EQ(list.PatternAt(-1), "");
  EXPECT_EQ(list.PatternAt(0), "cg%03d");
  EXPECT_EQ(list.PatternAt(1500), "cg%03d");
  EXPECT_EQ(list.PatternAt(2000), "");
}

TEST(MotionDataList, EasingTablesFromTheMainEXFile) {
  omrtest::MainEXEasingTables tables({
      {"s", omrtest::EasingTable({{0, 0}, {0, 1}, {1, 0}, {1, 1}})},
      {"two", omrtest::EasingTable({{0.3f, 0.3f}, {0.5f, 0.5f}})},
      // The first segment is shorter than 1 ms of a 100 ms key frame: it counts as finished.
      {"tiny",
       omrtest::EasingTable({{0, 0}, {0, 0}, {0, 0}, {0.001f, 0.002f}, {1, 1}, {1, 1}, {1, 1}})},
  });
  CMotionTiming s("s", 0, 1000, "s");
  EXPECT_FLOAT_EQ(partsengine::EasingFactor(s, 500), 0.5f);
  // The elapsed share serves directly as the parameter of a cubic Bezier curve, and the factor is
  // its y. With y values 0, 1, 0, 1 and t = 0.25 that is 3 * 0.75^2 * 0.25 + 0.25^3 = 0.4375.
  EXPECT_FLOAT_EQ(partsengine::EasingFactor(s, 250), 0.4375f);
  ASSERT_EQ(s.m_points.size(), 4u);

  CMotionTiming two(0, 1000, "two");
  two.PrepareCurve();
  // A table of two inner points gains the end points (0, 0) and (1, 1). The four points form one
  // segment, which takes the whole duration.
  ASSERT_EQ(two.m_points.size(), 4u);
  EXPECT_EQ(two.m_points.front().x, 0.0f);
  EXPECT_EQ(two.m_points.back().y, 1.0f);
  EXPECT_EQ(two.m_lengths, std::vector<float>{1.0f});

  CMotionTiming tiny(0, 100, "tiny");
  // Already at time 0 the factor is 0.002, the y where the first segment ends, because that
  // segment is skipped.
  float factor = partsengine::EasingFactor(tiny, 0);
  ASSERT_EQ(tiny.m_lengths.size(), 2u);
  EXPECT_LT(tiny.m_lengths[0] * 100.0f, 1.0f);
  EXPECT_FLOAT_EQ(factor, 0.002f);

  // A list evaluates through the same curve; a name without table jumps to the end value.
  CMotionDataList<int32_t> eased;
  AddFrame(eased, 0, 1000, 0, 1000, std::string("s"));
  // 1000 * 0.4375 is 437.5, truncated to 437.
  EXPECT_EQ(eased.ValueAt(250), 437);
  CMotionDataList<float> missing;
  AddFrame(missing, 10.0f, 20.0f, 0, 1000, std::string("nosuchtable"));
  EXPECT_EQ(missing.ValueAt(0), 20.0f);
  EXPECT_EQ(missing.ValueAt(999), 20.0f);
}

TEST(MotionDataList, RecordPushAndPop) {
  CMotionDataList<int32_t> list;
  AddFrame(list, 100, 200, 1000, 2000);
  CFileImageMaker first;
  list.WriteBinary(first);
  // Comparing exact bytes pins the stored format: a changed field order or width would still
  // survive a round trip through the matching reader.
  const std::vector<uint8_t> expected = {0x01, 0,    0,    0, 0, 0,    0x64, 0, 0, 0, 0xC8, 0, 0,
                                         0,    0xE8, 0x03, 0, 0, 0xD0, 0x07, 0, 0, 0, 0,    0, 0};
  EXPECT_EQ(first.GetImage(), expected);

  // Push moves the current frames to the saved stack and leaves the list empty, so the frame added
  // next is the only current one.
  list.Push();
  AddFrame(list, 1, 2, 0, 10, std::string("ease"), std::string("p%d"));
  CFileImageMaker out;
  list.WriteBinary(out);
  CMotionDataList<int32_t> back;
  CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  ASSERT_TRUE(back.ReadBinary(in));
  EXPECT_EQ(in.GetRemaining(), 0u);
  ASSERT_EQ(back.GetFrames().size(), 1u);
  EXPECT_EQ(back.GetFrames()[0].m_timing.m_easingName, "ease");
  EXPECT_EQ(back.GetFrames()[0].m_timing.m_namePattern, "p%d");
  ASSERT_EQ(back.GetSaved().size(), 1u);
  // Pop replaces the "ease" frame with the saved 100 to 200 frame, hence 150 halfway.
  back.Pop();
  EXPECT_EQ(back.ValueAt(1500), 150);
  EXPECT_TRUE(back.GetSaved().empty());
  back.Pop();  // an empty stack: nothing happens
  EXPECT_EQ(back.GetFrames().size(), 1u);

  // Every cut of the image fails; the list keeps what it had.
  for (size_t size = 0; size < out.GetImage().size(); ++size) {
    CFileImageAnalyser cut(out.GetImage().data(), size);
    EXPECT_FALSE(back.ReadBinary(cut)) << size;
    EXPECT_EQ(back.GetFrames().size(), 1u);
  }
}

TEST(MotionDataList, CountsThatCannotFitFail) {
  // Negative and huge counts must fail, and so must counts with too little data behind them: {1,
  // 0} promises a frame but has four bytes left, and {0, 1, 5} has one saved list claiming five
  // frames with none following.
  for (std::vector<int32_t> ints : std::vector<std::vector<int32_t>>{
           {-1, 0}, {0, -1}, {0x7FFFFFFF, 0}, {0, 0x7FFFFFFF}, {1, 0}, {0, 1, 5}}) {
    CFileImageMaker out;
    for (int32_t v : ints) out.WriteInt(v);
    CMotionDataList<float> list;
    CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
    EXPECT_FALSE(list.ReadBinary(in)) << ints[0] << " " << ints[1];
  }
}

TEST(MotionDataList, SortOrdersByBeginTime) {
  CMotionDataList<float> list;
  AddFrame(list, 3.0f, 3.0f, 300, 400);
  AddFrame(list, 1.0f, 1.0f, 100, 200);
  AddFrame(list, 2.0f, 2.0f, 200, 250);
  list.Sort();
  std::vector<int32_t> begins;
  for (const auto& f : list.GetFrames()) begins.push_back(f.m_timing.m_begin);
  EXPECT_EQ(begins, (std::vector<int32_t>{100, 200, 300}));
  // The maximum is taken over the end times: 400 belongs to the frame that was added first and
  // sorted last.
  EXPECT_EQ(list.MaxEndTime(), 400);
}

// The pattern acts as a printf format with a single int argument. %s and %n would take that int
// for a pointer, %ld expects another type, and %*d and %d%d need a second argument. Such patterns
// give an empty name, as do widths or precisions of four digits and a lone percent sign at the
// end.
TEST(CGNamePattern, OnlyTextPercentAndOneIntegerConversion) {
  struct Case {
    const char* pattern;
    const char* name;  // "" when refused
  } cases[] = {
      {"cg%03d", "cg007"}, {"a%%b%d", "a%b7"}, {"plain", "plain"}, {"%x", "7"},
      {"%-4i|", "7   |"},  {"%+.2d", "+07"},   {"%s", ""},         {"%d%d", ""},
      {"%n", ""},          {"%ld", ""},        {"%*d", ""},        {"%1000d", ""},
      {"end%", ""},        {"%5.1234d", ""},   {"%f", ""},         {"%o", "7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(partsengine::FormatCGName(c.pattern, 7), c.name) << c.pattern;
}

}  // namespace
