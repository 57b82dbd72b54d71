// The TarvolinSpriteEngine library: the table's slots, frame skip and frame pacing with a fake
// clock and a recording sleeper.
#include <gtest/gtest.h>

#include <fstream>

#include "iface/library_slots.h"
#include "platform/string_wrapper.h"
#include "sprite/sprite_rig.h"
#include "sprite/text_rig.h"

namespace {

using omrtest::SpriteRig;

class SpriteLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_rig.Start()); }
  tarvolin::CTeskEngine& Engine() { return m_rig.Engine(); }
  // Calls the function at the position through the dispatcher; the result slot starts at a
  // marker.
  bool Call(int32_t position, std::vector<intptr_t> arguments = {}) {
    m_result = kMarker;
    arguments.resize(8);
    return tarvolin::TarvolinSpriteEngineDispatch(position, arguments.data(), &m_result);
  }
  static constexpr intptr_t kMarker = 0x5A5A5A5A;
  SpriteRig m_rig;
  intptr_t m_result = kMarker;
};

TEST_F(SpriteLibraryTest, TableSlotsReachTheEngine) {
  using hll::FromFloat;
  using hll::FromInt;
  EXPECT_EQ(tarvolin::TarvolinSpriteEngineLibrary().functions.size(), 35u);
  for (int32_t position : {35, -1, 1000}) {
    EXPECT_FALSE(Call(position));
    EXPECT_EQ(m_result, kMarker) << position;
  }
  for (int32_t position : {33, 34}) {
    EXPECT_TRUE(Call(position));
    EXPECT_EQ(m_result, kMarker) << position;
  }
  EXPECT_TRUE(Call(32));
  EXPECT_EQ(m_result, 0);

  // Colours keep the low byte of each argument and an opaque alpha.
  ASSERT_TRUE(Call(3, {FromInt(0x1FF), FromInt(2), FromInt(-253)}));
  const auto& colour = Engine().TextProperty().m_colour;
  EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b, colour.a}),
            (std::vector<int>{255, 2, 3, 255}));
  ASSERT_TRUE(Call(5, {FromFloat(1.5f)}));
  EXPECT_EQ(Engine().TextProperty().m_edge, 1.5f);
  ASSERT_TRUE(Call(14, {FromInt(-3), FromInt(9)}));
  EXPECT_EQ(Engine().Model().m_offsetX, -3);
  EXPECT_EQ(Engine().Model().m_offsetY, 9);

  // Switches: each setter and its reader.
  struct Case {
    int32_t set, get;
  };
  for (Case c :
       {Case{19, 20}, Case{21, 22}, Case{23, 24}, Case{25, 27}, Case{28, 29}, Case{15, 16}}) {
    for (int32_t on : {0, 7, 0}) {
      ASSERT_TRUE(Call(c.set, {FromInt(on)}));
      ASSERT_TRUE(Call(c.get));
      EXPECT_EQ(m_result, on ? 1 : 0) << c.set;
    }
  }
  ASSERT_TRUE(Call(12, {FromInt(2)}));
  EXPECT_EQ(m_result, 0);
  ASSERT_TRUE(Call(13));
  EXPECT_EQ(m_result, 0);
}

TEST_F(SpriteLibraryTest, TextWidthUsesTheStyleTheScriptSet) {
  using hll::FromFloat;
  using hll::FromInt;
  struct Case {
    int32_t type, size;
    float bold, edge;
    std::string text;
    int32_t width, result;
  };
  const Case cases[] = {
      {0, 16, 0, 0, "A", 8, 1},
      {1, 16, 0, 0, "\x82\xA0", 16, 1},  // a double-byte character is square
      {0, 15, 0, 0, "A", 8, 1},
      {0, 16, 1.5f, 0, "A", 12, 1},  // two whole pixels of bold on each side
      {0, 16, 1, 2, "A", 12, 1},     // the wider of bold and edge
      {0, 16, 0, 0, "", 0, 1},
      {510, 16, 0, 0, "A", 8, 0},  // no font pack: the nominal width, and false
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Call(1, {FromInt(c.type)}));
    ASSERT_TRUE(Call(2, {FromInt(c.size)}));
    ASSERT_TRUE(Call(4, {FromFloat(c.bold)}));
    ASSERT_TRUE(Call(5, {FromFloat(c.edge)}));
    common::CStringWrapper text(c.text);
    int32_t width = -1;
    ASSERT_TRUE(Call(7, {hll::FromPointer(&text), hll::FromPointer(&width)}));
    EXPECT_EQ(width, c.width) << c.type << " " << c.text;
    EXPECT_EQ(m_result, c.result) << c.type << " " << c.text;
  }
}

// Start-up points the font pack at the game folder + the program's name without its extension +
// "Font.fnl"; font type 510 reads font 254 of it.
TEST(SpriteLibraryFontPackTest, TheEnginesPackSitsBesideTheProgram) {
  SpriteRig rig;
  rig.System().m_path.m_gameFolder = rig.m_cg.Game() + "\\";
  rig.System().m_ini.m_codeName = "story.v2.zub";
  std::vector<omrtest::FontPackGlyph> glyphs(omrtest::IndexOf('A') + 1);
  glyphs.back().width = 37;  // supersampled: ten pixels once reduced
  const std::vector<uint8_t> pack = omrtest::PackOf(255, 16, glyphs).Build();
  std::ofstream(rig.m_cg.Host() / "story.v2Font.fnl", std::ios::binary)
      .write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
  ASSERT_TRUE(rig.Start());
  const hll::LibraryTable& library = tarvolin::TarvolinSpriteEngineLibrary();
  std::vector<intptr_t> arguments(8);
  intptr_t result = 0;
  arguments[0] = hll::FromInt(510);
  ASSERT_TRUE(library.Call(1, arguments.data(), &result));
  common::CStringWrapper text("A");
  int32_t width = 0;
  arguments[0] = hll::FromPointer(&text);
  arguments[1] = hll::FromPointer(&width);
  ASSERT_TRUE(library.Call(7, arguments.data(), &result));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(width, 10);
}

TEST_F(SpriteLibraryTest, WithoutAnEngineNothingRunsAndNoResultIsWritten) {
  tarvolin::DeleteTeskEngine();
  EXPECT_FALSE(tarvolin::UpdateFrame());
  EXPECT_FALSE(tarvolin::UpdateTransition(0.5f));
  EXPECT_FALSE(tarvolin::EndTransition());
  EXPECT_FALSE(tarvolin::SetRenderMode(0));
  tarvolin::WaitFrame();
  tarvolin::SetFramePacing(false);
  EXPECT_TRUE(m_rig.m_sleeper.m_sleeps.empty());
  for (int32_t position = 0; position < 35; ++position) {
    EXPECT_TRUE(Call(position, {hll::FromInt(1), hll::FromInt(1), hll::FromInt(1)})) << position;
    if (position != 32) {
      EXPECT_EQ(m_result, kMarker) << position;
    }
  }
}

TEST_F(SpriteLibraryTest, BothSkipSwitchesDrawOneFrameInTen) {
  m_rig.System().m_time = 0;
  Engine().FrameCounter().Restart();
  ASSERT_TRUE(Call(23, {hll::FromInt(1)}));
  ASSERT_TRUE(Call(25, {hll::FromInt(1)}));
  for (int frame = 1; frame <= 10; ++frame) {
    if (frame == 10) m_rig.System().m_time = 1000;
    ASSERT_TRUE(Call(0));
    EXPECT_EQ(m_result, 1);
    // A skipped frame restarts the pacing window; only the drawn tenth frame is counted.
    EXPECT_EQ(Engine().m_paceCount, frame == 10 ? 1 : 0) << frame;
  }
  EXPECT_FLOAT_EQ(Engine().FrameCounter().GetFPS(), 10.0f);

  // Never skip wins over skip every frame, which wins over the two switches.
  Engine().m_skipAll = true;
  Engine().m_paceCount = 5;
  ASSERT_TRUE(Call(0));
  EXPECT_EQ(Engine().m_paceCount, 0);
  Engine().m_neverSkip = true;
  ASSERT_TRUE(Call(0));
  EXPECT_EQ(Engine().m_paceCount, 1);
}

TEST_F(SpriteLibraryTest, PacingMovesTheSleepOutsideTheBand) {
  struct Case {
    int32_t frames;
    uint32_t elapsed;
    int32_t sleepBefore, sleepAfter;
  };
  const Case cases[] = {
      {273, 3000, 0, 1}, {272, 3000, 0, 0}, {179, 3000, 2, 1}, {180, 3000, 2, 2},
      {179, 3000, 0, 0}, {300, 6000, 0, 1}, {400, 2999, 3, 3},
  };
  for (const Case& c : cases) {
    m_rig.System().m_time = 10000;
    Engine().m_paceStart = 10000;
    Engine().m_paceCount = c.frames;
    Engine().m_sleepPerFrame = c.sleepBefore;
    m_rig.m_sleeper.m_sleeps.clear();
    m_rig.System().m_time = 10000 + c.elapsed;
    ASSERT_TRUE(Call(18));
    EXPECT_EQ(m_result, kMarker);
    EXPECT_EQ(Engine().m_sleepPerFrame, c.sleepAfter) << c.frames << " in " << c.elapsed;
    std::vector<uint32_t> sleeps;
    if (c.sleepAfter > 0) sleeps.push_back(uint32_t(c.sleepAfter));
    sleeps.push_back(1);
    EXPECT_EQ(m_rig.m_sleeper.m_sleeps, sleeps) << c.frames;
    // A full window starts a new one.
    bool windowEnded = c.elapsed >= 3000;
    EXPECT_EQ(Engine().m_paceCount, windowEnded ? 0 : c.frames);
  }
}

TEST_F(SpriteLibraryTest, WaitSleepsWithoutPacingAndWhileInactive) {
  ASSERT_TRUE(Call(19, {hll::FromInt(0)}));
  ASSERT_TRUE(Call(18));
  EXPECT_EQ(m_rig.m_sleeper.m_sleeps, (std::vector<uint32_t>{1}));
  m_rig.m_sleeper.m_sleeps.clear();
  m_rig.m_active = false;
  ASSERT_TRUE(Call(18));
  EXPECT_EQ(m_rig.m_sleeper.m_sleeps, (std::vector<uint32_t>{1}));  // idle sleep is off
  m_rig.m_sleeper.m_sleeps.clear();
  ASSERT_TRUE(Call(21, {hll::FromInt(1)}));
  ASSERT_TRUE(Call(18));
  EXPECT_EQ(m_rig.m_sleeper.m_sleeps, (std::vector<uint32_t>{50, 1}));

  // Turning pacing back on restarts the window at the clock's time.
  Engine().m_paceCount = 40;
  m_rig.System().m_time = 7777;
  ASSERT_TRUE(Call(19, {hll::FromInt(1)}));
  EXPECT_EQ(Engine().m_paceCount, 0);
  EXPECT_EQ(Engine().m_paceStart, 7777u);
  ASSERT_TRUE(Call(19, {hll::FromInt(1)}));  // unchanged: no restart
  EXPECT_EQ(Engine().m_paceStart, 7777u);
}

}  // namespace
