// The loop CG sprite: numbered frames from a pattern, the loop's timing, only the current frame
// shown, refused patterns and counts, and the record, dump and EX keys.
#include "parts/sprites/loop_cg_sprite.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "data/ex_reader.h"
#include "data/ex_reader_holder.h"
#include "parts/core/cg_name_format.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "support/parts/sprite_kind_rig.h"

namespace {

using partsengine::CLoopCGSprite;

// Three 40 x 30 frames are registered, then f006 is widened to 50, so a check that took its size
// from the wrong frame gets a different number.
class LoopCGSpriteTest : public ::testing::Test, public omrtest::SpriteKindRig {
 protected:
  LoopCGSpriteTest() {
    for (const char* name : {"f005", "f006", "f007"}) m_engine.m_cgs[name] = {40, 30};
    m_engine.m_cgs["f006"] = {50, 30};
  }
  // Collects the CG of each sprite the engine has visible. Comparing the result with a one-name
  // list also fails when a second frame is left showing.
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const auto& [number, s] : m_engine.m_map)
      if (s->show) names.push_back(s->cg);
    return names;
  }
  CLoopCGSprite m_sprite{&m_engine};
};

TEST_F(LoopCGSpriteTest, FramesComeFromThePattern) {
  // Start 5 and count 3 put 5, 6 and 7 through the pattern, giving f005 to f007; the last argument
  // is the time per frame in milliseconds.
  ASSERT_TRUE(m_sprite.SetCG("f%03d", 5, 3, 100));
  std::vector<std::string> names;
  m_sprite.GetCGNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"f005", "f006", "f007"}));
  std::vector<int32_t> numbers;
  m_sprite.CollectSurfaceNumbers(numbers);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
  m_sprite.SetShow(true);
  EXPECT_EQ(Shown(), std::vector<std::string>{"f005"});
  // Width and surface number are those of the current frame, f005, not of the widest one.
  EXPECT_EQ(m_sprite.GetWidth(), 40);
  EXPECT_EQ(m_sprite.GetSurfaceNumber(), 1);
}

// 100 ms a frame, three frames, 250 ms updates: the first after SetCG keeps frame 0, the second
// moves two frames (50 ms carried), the third three frames (300 ms) and lands on 2 again.
TEST_F(LoopCGSpriteTest, UpdatesAdvanceTheLoop) {
  ASSERT_TRUE(m_sprite.SetCG("f%03d", 5, 3, 100));
  std::vector<int32_t> indices;
  for (int i = 0; i < 3; ++i) {
    m_sprite.Update(250);
    indices.push_back(m_sprite.GetCurrentIndex());
  }
  EXPECT_EQ(indices, (std::vector<int32_t>{0, 2, 2}));
  m_sprite.SetShow(true);
  EXPECT_EQ(Shown(), std::vector<std::string>{"f007"});
  EXPECT_EQ(m_sprite.GetWidth(), 40);

  m_sprite.ResetTime();  // timing only: the frame stays, the next update only restarts
  // 150 ms would be enough for one step if the timer were still running, so an unchanged index
  // shows that this update only restarted it.
  m_sprite.Update(150);
  EXPECT_EQ(m_sprite.GetCurrentIndex(), 2);
  m_sprite.Update(std::numeric_limits<int32_t>::max());  // 64-bit sums: no overflow
  EXPECT_GE(m_sprite.GetCurrentIndex(), 0);
  EXPECT_LT(m_sprite.GetCurrentIndex(), 3);
}

TEST_F(LoopCGSpriteTest, UnchangedSetCGRestartsWithoutLoading) {
  ASSERT_TRUE(m_sprite.SetCG("f%03d", 5, 3, 100));
  // This uses up the first update, which never advances. The next 150 ms then move exactly one
  // frame and carry 50 ms.
  m_sprite.Update(0);
  m_sprite.Update(150);
  ASSERT_EQ(m_sprite.GetCurrentIndex(), 1);
  std::vector<int32_t> before;
  m_sprite.CollectSurfaceNumbers(before);
  m_engine.m_cgs.clear();  // a reload would fail now
  // Cleared here so that the changed flag checked below can only come from the second SetCG.
  m_sprite.ClearChanged();
  ASSERT_TRUE(m_sprite.SetCG("f%03d", 5, 3, 100));
  EXPECT_EQ(m_sprite.GetCurrentIndex(), 0);
  EXPECT_TRUE(m_sprite.IsChanged());
  std::vector<int32_t> after;
  m_sprite.CollectSurfaceNumbers(after);
  EXPECT_EQ(after, before);
}

// Patterns that would read arguments never passed, counts beyond the bound and missing pictures
// fail and keep the old arguments; numbers past the int32 range are counted in 64 bits.
TEST_F(LoopCGSpriteTest, RefusedPatternsCountsAndMissingPictures) {
  ASSERT_TRUE(m_sprite.SetCG("f%03d", 5, 3, 100));
  std::string debug;
  // The hook writes to a local string by reference, so it has to be removed before the test
  // returns. The checks in between are EXPECTs, which do not leave the function early.
  const int hook = platform::AddDebugOutputHook([&](std::string_view text) { debug += text; });
  // The fourth case needs f008, which has no picture; the last is one above the bound of 4096.
  const struct {
    const char* pattern;
    int32_t start, count;
  } refused[] = {
      {"%s", 0, 1},    {"%d%d", 0, 1},    {"%n", 0, 1},
      {"f%03d", 5, 4}, {"f005", 0, 4097},  // one picture named 4,097 times
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(m_sprite.SetCG(r.pattern, r.start, r.count, 100)) << r.pattern;
    EXPECT_EQ(m_sprite.GetCGName(), "f%03d") << r.pattern;
    EXPECT_EQ(m_sprite.GetCount(), 3) << r.pattern;
  }
  platform::RemoveDebugOutputHook(hook);
  EXPECT_NE(debug.find("4097"), std::string::npos);

  // Without a conversion in the pattern, each frame gets the same name, so a single registered
  // picture is enough for 4096 frames.
  EXPECT_TRUE(m_sprite.SetCG("f005", 0, 4096, 10));  // the bound itself: one CG, many frames
  m_engine.m_cgs["n2147483647"] = m_engine.m_cgs["n2147483648"] = {1, 1};
  // The second frame is number 2147483648. Counted in 32 bits it would wrap to a negative number,
  // whose name has no picture here.
  ASSERT_TRUE(m_sprite.SetCG("n%d", std::numeric_limits<int32_t>::max(), 2, 10));
  std::vector<std::string> names;
  m_sprite.GetCGNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"n2147483647", "n2147483648"}));
  // The width of 5 is a minimum, so all nine hex digits appear; a value cut to 32 bits would print
  // 23456789.
  EXPECT_EQ(partsengine::FormatCGName("%%%05x.", int64_t(0x123456789)), "%123456789.");
}

TEST_F(LoopCGSpriteTest, EveryFrameIsPlacedTurnedOrNot) {
  ASSERT_TRUE(m_sprite.SetCG("f%03d", 5, 3, 100));
  m_sprite.SetSurfaceArea(0, 0, 45, 30);
  m_sprite.SetTransform(At(100, 100, 3));
  // The area is limited by each frame's own width: 100 - 40 = 60 here, and 100 - 45 = 55 for f006.
  EXPECT_EQ(m_engine.Find(1)->x, 60.0f);  // 40 wide
  EXPECT_EQ(m_engine.Find(2)->x, 55.0f);  // 50 wide, cut to 45
  EXPECT_EQ(m_engine.Find(2)->area[2], 45);
  m_sprite.SetTransform(Turned(100, 100, 0, 45));
  for (int32_t n : {1, 2, 3}) {
    EXPECT_TRUE(m_engine.Find(n)->quad) << n;
    // The turned quad's texels follow the same limited widths, on hidden frames too.
    EXPECT_EQ(m_engine.Find(n)->geometry.texels[3][0], n == 2 ? 45.0f : 40.0f) << n;
  }
  // The result is the left edge itself, not a distance from 100. The hit tests below probe one
  // pixel to either side of it.
  EXPECT_EQ(m_sprite.GetOriginOffsetX(At(100, 100, 3)), 60.0f);
  EXPECT_TRUE(m_sprite.HitTest(61, 101, At(100, 100, 3), false));
  EXPECT_FALSE(m_sprite.HitTest(59, 101, At(100, 100, 3), false));
  CLoopCGSprite empty(&m_engine);
  EXPECT_FALSE(empty.HitTest(0, 0, At(0, 0), false));
  EXPECT_EQ(empty.GetOriginOffsetX(At(5, 5)), 0.0f);
  EXPECT_EQ(empty.GetSurfaceNumber(), -1);
}

TEST_F(LoopCGSpriteTest, RecordDumpAndEX) {
  ASSERT_TRUE(m_sprite.SetCG("f%03d", 5, 3, 100));
  // A negative x is kept here, whereas CCGSprite refuses it.
  m_sprite.SetSurfaceArea(-1, 2, 3, 4);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(m_sprite.SaveBinary(out));
  const std::vector<uint8_t> image = out.GetImage();
  // The name takes five characters and a terminator; the seven 32-bit values are start, count,
  // milliseconds and the four area numbers.
  ASSERT_EQ(image.size(), 6u + 7 * 4);
  CLoopCGSprite back(&m_engine);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.LoadBinary(7, in));
  EXPECT_EQ(back.GetStart(), 5);
  EXPECT_EQ(back.GetDisplayMs(), 100);
  int32_t area[4];
  back.GetSurfaceArea(area[0], area[1], area[2], area[3]);
  EXPECT_EQ(std::vector<int32_t>(area, area + 4), (std::vector<int32_t>{-1, 2, 3, 4}));
  // One byte short cuts into the last area value, and the load must fail rather than accept a
  // partial record.
  fileimage::CFileImageAnalyser cut(image.data(), image.size() - 1);
  EXPECT_FALSE(CLoopCGSprite(&m_engine).LoadBinary(7, cut));

  std::string dump;
  ASSERT_TRUE(m_sprite.DumpText("", dump));
  EXPECT_EQ(dump,
            platform::FromUtf8("ＣＧ名 = \"f%03d\"\r\n開始番号 = 5\r\n枚数 = 3\r\n表示ミリ秒 = "
                               "100\r\nサーフェイスエリア = [-1, 2, 3, 4]\r\n"));

  const std::string text = platform::FromUtf8(
      "L * ＣＧ名 = \"f%03d\" * 開始番号 = 6 * 枚数 = 2 * 表示ミリ秒 = 50 * "
      "サーフェイスエリア = [1, 2, 3, 4]\n"
      "S * ＣＧ名 = \"%s\" * 枚数 = 1\n");
  auto* reader = exfile::CreateEXReaderFromText(text.data(), text.size());
  ASSERT_NE(reader, nullptr);
  common::CEXReader node(reader);
  // The test gives up its reference while node is still read below, so node has to keep the reader
  // alive itself.
  reader->Release();
  CLoopCGSprite loaded(&m_engine);
  ASSERT_TRUE(loaded.LoadEX(nullptr, node, "L"));
  std::vector<std::string> names;
  loaded.GetCGNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"f006", "f007"}));
  // S holds a pattern that SetCG refuses, and the refusal must come back through LoadEX.
  EXPECT_FALSE(CLoopCGSprite(&m_engine).LoadEX(nullptr, node, "S"));
}

}  // namespace
