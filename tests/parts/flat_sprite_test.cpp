// The FLAT sprite over a development FLAT folder: loading by name, speed, replacements, and its
// record, dump and EX keys.
#include "parts/sprites/flat/flat_sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ex_reader_holder.h"
#include "flat_play_world.h"
#include "platform/codepage.h"

namespace {

using namespace omrtest;
using partsengine::CFlatSprite;

struct SpriteWorld : FlatServices {
  CFlatSprite* m_sprite = nullptr;

  SpriteWorld() {
    WriteFlat("anim", AnimFile(20, {StopKey(10)}, {2}));
    WriteFlat("other", AnimFile(5));
    EXPECT_TRUE(InitEngine());
    m_sprite = new CFlatSprite(&m_sprites, &m_engine, &m_sounds);
  }
  ~SpriteWorld() { m_sprite->Release(); }
  // One frame of the plain part: the clock, then the step and draw.
  void Frame(int32_t ms) {
    m_sprite->Update(ms);
    m_sprite->ClearChanged();
  }
  int32_t CurrentFrame() { return m_sprite->GetPlayer().GetFrame(); }
};

// Record bytes: name, area, CG pairs, sound pairs (ints below version 3), speed.
fileimage::CFileImageMaker Record(const std::string& name, std::vector<int32_t> area,
                                  int32_t soundNumber = -1) {
  fileimage::CFileImageMaker out;
  out.WriteString(name);
  for (int32_t v : area) out.WriteInt(v);
  // The CG pair count: records made here never hold a CG pair.
  out.WriteInt(0);
  // A negative number stands for an empty sound list; otherwise one pair for "se" is written.
  if (soundNumber < 0) {
    out.WriteInt(0);
  } else {
    out.WriteInt(1);
    out.WriteString("se");
    // Written as an int where newer records hold a string, so such a record must be loaded with a
    // version below 3.
    out.WriteInt(soundNumber);
  }
  out.WriteFloat(1.0f);
  return out;
}

TEST(FlatSprite, LoadsByNameAndKeepsPlayingOnTheSameName) {
  SpriteWorld world;
  CFlatSprite& sprite = *world.m_sprite;
  EXPECT_EQ(sprite.GetType(), 20);
  EXPECT_EQ(sprite.GetWidth(), 0);
  EXPECT_FALSE(sprite.HasSurface());
  ASSERT_TRUE(sprite.SetFlatName("anim"));
  EXPECT_EQ(sprite.GetWidth(), 640);
  // Of the three layers in "anim" only the image layer takes a z; the script and sound layers take
  // none.
  EXPECT_EQ(sprite.GetZCount(), 1);
  world.Frame(0), world.Frame(100);
  EXPECT_EQ(world.CurrentFrame(), 3);
  EXPECT_TRUE(sprite.HasSurface());
  EXPECT_TRUE(sprite.SetFlatName("anim"));
  // Adds no time, so the frame stays 3 only if setting the same name did not restart the player.
  world.Frame(0);
  EXPECT_EQ(world.CurrentFrame(), 3);
  // A FLAT that cannot be loaded leaves the current one playing.
  EXPECT_FALSE(sprite.SetFlatName("missing"));
  EXPECT_EQ(sprite.GetFlatName(), "anim");
  EXPECT_EQ(world.CurrentFrame(), 3);
  // An empty name unloads.
  EXPECT_TRUE(sprite.SetFlatName(""));
  EXPECT_EQ(sprite.GetWidth(), 0);
  // Unloading must also give back the sprites the pictures used, not just forget the name.
  EXPECT_TRUE(world.m_sprites.m_map.empty());
  // Without an engine nothing loads.
  CFlatSprite bare(&world.m_sprites, nullptr, nullptr);
  EXPECT_FALSE(bare.SetFlatName("anim"));
}

TEST(FlatSprite, SpeedScalesEachUpdateWithTruncation) {
  struct Case {
    float speed;
    std::vector<int32_t> updates;
    // The player's time in ms after all updates, and the frame it then stands at. At 0.5 each 15
    // ms update gives 7.5, cut to 7, so two make 14; scaling the sum of 30 would make 15.
    int32_t time, frame;
  } cases[] = {
      {0.5f, {15, 15}, 14, 0},
      {0.0f, {100, 100}, 0, 0},
      {2.0f, {50}, 100, 3},
      {1e30f, {10}, INT32_MAX, 10},  // saturates; the stop key at 10 holds
      {std::numeric_limits<float>::quiet_NaN(), {10}, 0, 0},
  };
  for (const Case& c : cases) {
    SpriteWorld world;
    ASSERT_TRUE(world.m_sprite->SetFlatName("anim"));
    // Draws frame 0 at the default speed; it adds 0 ms, so the expected times count only the
    // updates below.
    world.Frame(0);
    world.m_sprite->SetSpeed(c.speed);
    for (int32_t ms : c.updates) world.Frame(ms);
    EXPECT_EQ(world.m_sprite->GetPlayer().GetTime(), c.time) << c.speed;
    EXPECT_EQ(world.CurrentFrame(), c.frame) << c.speed;
  }
}

TEST(FlatSprite, RecordRoundTripAndOldSoundPairs) {
  SpriteWorld world;
  CFlatSprite& sprite = *world.m_sprite;
  ASSERT_TRUE(sprite.SetFlatName("anim"));
  sprite.SetSurfaceArea(1, 2, 3, 4);
  {  // No replacements: name, area, two zero counts and the speed.
    fileimage::CFileImageMaker out;
    ASSERT_TRUE(sprite.SaveBinary(out));
    // Compares whole images, which also pins the order of the fields and the default speed of 1.
    EXPECT_EQ(out.GetImage(), Record("anim", {1, 2, 3, 4}).GetImage());
  }
  world.m_sprites.m_cgs = {{"swap", {8, 8}}};
  sprite.SetCGReplacement("img.bmp", "swap");
  sprite.SetSoundReplacement("se", "bell");
  sprite.SetSpeed(0.25f);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(sprite.SaveBinary(out));

  CFlatSprite copy(&world.m_sprites, &world.m_engine, &world.m_sounds);
  fileimage::CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  ASSERT_TRUE(copy.LoadBinary(7, in));
  // The loader must consume exactly what the writer produced; leftover bytes would mean the two
  // disagree on the layout.
  EXPECT_EQ(in.GetRemaining(), 0u);
  EXPECT_EQ(copy.GetCGProxyName("img.bmp"), "swap");
  EXPECT_EQ(copy.GetSoundProxyName("se"), "bell");
  EXPECT_EQ(copy.GetSpeed(), 0.25f);
  EXPECT_EQ(copy.GetSurfaceArea(), partsengine::CRect(1, 2, 3, 4));
  // Loaded, the FLAT stands at its first stop, silently.
  EXPECT_EQ(copy.GetPlayer().GetFrame(), 10);
  // Reaching frame 10 passes the sound key at 2, so an empty list shows that the catch-up played
  // nothing.
  EXPECT_TRUE(world.TakePlays().empty());

  struct Case {
    const char* name;
    int32_t version;
    fileimage::CFileImageMaker record;
    bool loads;
  } cases[] = {
      {"version 2 sound number", 2, Record("anim", {0, 0, 0, 0}, 7), true},
      {"negative area refused, load succeeds", 7, Record("anim", {-1, 0, 5, 5}), true},
      {"unknown FLAT", 7, Record("missing", {0, 0, 0, 0}), false},
  };
  for (const Case& c : cases) {
    CFlatSprite loaded(&world.m_sprites, &world.m_engine, &world.m_sounds);
    fileimage::CFileImageAnalyser bytes(c.record.GetImage().data(), c.record.GetImage().size());
    EXPECT_EQ(loaded.LoadBinary(c.version, bytes), c.loads) << c.name;
    if (!c.loads) continue;
    // Both loading cases end with the default area: one record stores zeros, the other's negative
    // left edge makes the whole area be dropped.
    EXPECT_EQ(loaded.GetSurfaceArea(), partsengine::CRect()) << c.name;
    if (c.version == 2) {
      // The old sound number becomes a name padded with zeros to five digits: 7 gives "00007".
      EXPECT_EQ(loaded.GetSoundProxyName("se"), "00007");
    }
  }
  // Short records fail at every cut; a huge pair count fails at the first missing pair.
  const std::vector<uint8_t>& whole = out.GetImage();
  // Stops one byte short of the full record, so even a speed missing its last byte must fail.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    CFlatSprite loaded(&world.m_sprites, &world.m_engine, &world.m_sounds);
    fileimage::CFileImageAnalyser bytes(whole.data(), cut);
    EXPECT_FALSE(loaded.LoadBinary(7, bytes)) << cut;
  }
  fileimage::CFileImageMaker huge;
  huge.WriteString("anim");
  for (int i = 0; i < 4; ++i) huge.WriteInt(0);
  // After the four area values this is read as the CG pair count, with no pair behind it.
  huge.WriteInt(INT32_MAX);
  fileimage::CFileImageAnalyser bytes(huge.GetImage().data(), huge.GetImage().size());
  EXPECT_FALSE(copy.LoadBinary(7, bytes));
}

TEST(FlatSprite, DumpAndEXKeys) {
  SpriteWorld world;
  CFlatSprite& sprite = *world.m_sprite;
  ASSERT_TRUE(sprite.SetFlatName("anim"));
  sprite.SetSurfaceArea(1, 2, 3, 4);
  // One backslash in the name; the dump below must show it doubled.
  sprite.SetSoundReplacement("se", "be\\ll");
  std::string text;
  ASSERT_TRUE(sprite.DumpText("p.", text));
  const std::string expected = std::string("p.") + platform::Sys("フラット名") +
                               " = \"anim\"\r\np." + platform::Sys("サーフェイスエリア") +
                               " = [1, 2, 3, 4]\r\np." + platform::Sys("ＣＧ名ペアリスト") +
                               "\r\np." + platform::Sys("サウンド名ペアリスト") + "\r\np." +
                               platform::Sys("*\tペア") +
                               "0 = [\"se\", \"be\\\\ll\"]\r\np.FPS = " + "1.000000\r\n";
  EXPECT_EQ(text, expected);

  // Without a reader: speed 0, and the empty name unloads.
  common::CEXReader none;
  // The load still reports success, although the replacements are dropped as well.
  EXPECT_TRUE(sprite.LoadEX(nullptr, none, "p"));
  EXPECT_EQ(sprite.GetSpeed(), 0.0f);
  EXPECT_EQ(sprite.GetFlatName(), "");
  EXPECT_EQ(sprite.GetSoundProxyName("se"), "");
}

TEST(FlatSprite, ReplacementsSurviveANewFlat) {
  SpriteWorld world;
  CFlatSprite& sprite = *world.m_sprite;
  world.m_sprites.m_cgs = {{"swap", {8, 8}}};
  ASSERT_TRUE(sprite.SetFlatName("anim"));
  world.Frame(0);
  sprite.SetCGReplacement("img.bmp", "swap");
  std::vector<int32_t> numbers;
  sprite.CollectSurfaceNumbers(numbers);
  ASSERT_EQ(numbers.size(), 1u);
  // The width tells which picture is in use: 8 for "swap", 4 for the file's own "img.bmp".
  EXPECT_EQ(world.m_sprites.Find(numbers[0])->width, 8);
  ASSERT_TRUE(sprite.SetFlatName("other"));
  EXPECT_EQ(sprite.GetCGProxyName("img.bmp"), "swap");
  // The numbers gathered before belong to the sprites of the unloaded FLAT.
  numbers.clear();
  sprite.CollectSurfaceNumbers(numbers);
  EXPECT_EQ(world.m_sprites.Find(numbers[0])->width, 8);
  sprite.ClearCGReplacements();
  // No frame runs in between: clearing puts the file's own picture back at once, on the same
  // sprite number.
  EXPECT_EQ(world.m_sprites.Find(numbers[0])->width, 4);
}

}  // namespace
