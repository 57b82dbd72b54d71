// The movie sprite: creating (same file rewinds, another reopens, each failing step reported and
// left empty), the double-buffered update, the record that resumes a playing movie, and the dump.
#include "parts/sprites/movie_sprite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "iface/surface.h"
#include "movie/ivex_player.h"
#include "platform/codepage.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/movie_files.h"
#include "support/temp_home.h"

namespace {

using partsengine::CMovieSprite;

// Retries until the condition holds (true) or 30 s have passed (false): a guard against a hang.
bool WaitFor(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int LumaOf(ISurface* surface) { return surface ? surface->GetPixelAddress(0, 0)[0] : -1; }

// The host with the fake sprite engine's surfaces and pixel operations and a game clock that
// only moves when a test moves it; two generated movies without sound.
class MovieSpriteTest : public ::testing::Test {
 protected:
  MovieSpriteTest() {
    m_host.m_surfaceFactory = m_sprites.m_factory;
    m_host.m_graph = &m_sprites.m_graph;
    m_host.m_timer = &m_clock;
    m_movie = omrtest::WriteMovieFile(
        m_dir.Path(), "op.ivex",
        omrtest::MakeIvex(omrtest::WhiteThenBlackMovie(32, 16, 500, 60000)));
    m_other =
        omrtest::WriteMovieFile(m_dir.Path(), "ed.ivex",
                                omrtest::MakeIvex(omrtest::WhiteThenBlackMovie(16, 16, 500, 1000)));
  }
  void Advance(uint32_t ms) { m_clock.m_time += ms; }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_sprites;
  omrtest::FakeTimer m_clock;
  omrtest::TempDir m_dir;
  std::string m_movie, m_other;
};

TEST_F(MovieSpriteTest, CreateShowsTheColourInAMovieFlaggedSprite) {
  CMovieSprite sprite(&m_sprites);
  ASSERT_TRUE(sprite.Create(m_movie, 3, 0, 10, 20, 30));
  EXPECT_EQ(sprite.GetWidth(), 32);
  EXPECT_EQ(sprite.GetHeight(), 16);
  const auto* shown = m_sprites.Find(sprite.GetSurfaceNumber());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->movie);
  EXPECT_EQ(shown->width, 32);
  const uint8_t* pixel = sprite.GetShownSurface()->GetPixelAddress(31, 15);
  EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), (std::vector<int>{10, 20, 30}));
  EXPECT_FALSE(sprite.GetPlayer()->IsDecoderRunning()) << "creating does not play";
}

TEST_F(MovieSpriteTest, TheSameFileRewindsAndAnotherReopens) {
  CMovieSprite sprite(&m_sprites);
  ASSERT_TRUE(sprite.Create(m_movie, 3, 0, 0, 0, 0));
  movie::CIvexPlayer* player = sprite.GetPlayer();
  ASSERT_TRUE(player->Play());
  Advance(700);
  EXPECT_EQ(player->GetTime(), 700);
  ASSERT_TRUE(sprite.Create(m_movie, 3, 0, 0, 0, 0));
  EXPECT_EQ(sprite.GetPlayer(), player);
  EXPECT_EQ(player->GetTime(), 0);
  ASSERT_TRUE(sprite.Create(m_other, 3, 0, 0, 0, 0));
  EXPECT_EQ(sprite.GetFileName(), m_other);
  EXPECT_EQ(sprite.GetWidth(), 16);
  EXPECT_EQ(m_sprites.Find(sprite.GetSurfaceNumber())->width, 16);
}

// Each update draws into the surface not shown and shows it; the picture is the one due.
TEST_F(MovieSpriteTest, UpdatesAlternateTheTwoFrameSurfaces) {
  CMovieSprite sprite(&m_sprites);
  ASSERT_TRUE(sprite.Create(m_movie, 3, 0, 0, 0, 0));
  ASSERT_TRUE(sprite.GetPlayer()->Play());
  ISurface* first = sprite.GetFrameSurface(0);
  ISurface* second = sprite.GetFrameSurface(1);
  ASSERT_NE(first, second);
  sprite.Update(16);
  EXPECT_EQ(sprite.GetShownSurface(), first);
  sprite.Update(16);
  EXPECT_EQ(sprite.GetShownSurface(), second);
  sprite.Update(16);
  EXPECT_EQ(sprite.GetShownSurface(), first);
  EXPECT_TRUE(WaitFor([&] {
    sprite.Update(16);
    return LumaOf(sprite.GetShownSurface()) == 235;
  }));
  Advance(600);
  EXPECT_TRUE(WaitFor([&] {
    sprite.Update(16);
    return LumaOf(sprite.GetShownSurface()) == 16;
  }));
}

TEST_F(MovieSpriteTest, WithoutAPlayerNothingHasASizeOrUpdates) {
  CMovieSprite sprite(&m_sprites);
  sprite.Update(16);
  EXPECT_EQ(sprite.GetWidth(), 0);
  EXPECT_EQ(sprite.GetHeight(), 0);
  EXPECT_FALSE(sprite.HasSurface());
  EXPECT_TRUE(m_sprites.m_map.empty());
  EXPECT_FALSE(sprite.HitTest(0, 0, {}, false));
}

// A movie saved while playing resumes there; one saved without a sprite loads as nothing.
TEST_F(MovieSpriteTest, TheRecordResumesAPlayingMovieAtItsTime) {
  fileimage::CFileImageMaker image;
  {
    CMovieSprite sprite(&m_sprites);
    ASSERT_TRUE(sprite.Create(m_movie, 5, 2, 1, 2, 3));
    ASSERT_TRUE(sprite.GetPlayer()->Play());
    Advance(12345);
    ASSERT_TRUE(sprite.SaveBinary(image));
  }
  CMovieSprite loaded(&m_sprites);
  fileimage::CFileImageAnalyser in(image.GetImage().data(), image.GetImage().size());
  ASSERT_TRUE(loaded.LoadBinary(7, in));
  EXPECT_EQ(in.GetRemaining(), 0u);
  ASSERT_NE(loaded.GetPlayer(), nullptr);
  EXPECT_EQ(loaded.GetPlayer()->GetTime(), 12345);
  EXPECT_TRUE(loaded.GetPlayer()->IsDecoderRunning());
  EXPECT_TRUE(loaded.IsChanged());
  fileimage::CFileImageMaker again;
  ASSERT_TRUE(loaded.SaveBinary(again));
  EXPECT_EQ(again.GetImage(), image.GetImage());

  CMovieSprite empty(&m_sprites);
  fileimage::CFileImageMaker none;
  ASSERT_TRUE(empty.SaveBinary(none));
  EXPECT_EQ(none.GetImage()[0], 0);
  fileimage::CFileImageAnalyser noneIn(none.GetImage().data(), none.GetImage().size());
  ASSERT_TRUE(loaded.LoadBinary(7, noneIn));
  EXPECT_EQ(loaded.GetPlayer(), nullptr);
  EXPECT_FALSE(loaded.HasSurface());

  // Every cut of the record fails.
  for (size_t size = 0; size < image.GetImage().size(); ++size) {
    CMovieSprite cut(&m_sprites);
    fileimage::CFileImageAnalyser short_(image.GetImage().data(), size);
    EXPECT_FALSE(cut.LoadBinary(7, short_)) << size;
  }
}

TEST_F(MovieSpriteTest, TheDumpDoublesBackslashes) {
  CMovieSprite sprite(&m_sprites);
  ASSERT_TRUE(sprite.Create(m_movie, 3, 1, 4, 5, 6));
  ASSERT_TRUE(sprite.GetPlayer()->Play());
  Advance(250);
  std::string dump;
  ASSERT_TRUE(sprite.DumpText("P.", dump));
  std::string escaped;
  for (char c : m_movie) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_NE(m_movie.find('\\'), std::string::npos);
  EXPECT_EQ(dump, std::string(platform::Sys("P.作成フラグ = 1\r\nP.ファイル名 = \"")) + escaped +
                      platform::Sys("\"\r\nP.サウンドＩＤ = 3\r\nP.サウンドグループ = 1\r\n"
                                    "P.色 = [4, 5, 6]\r\nP.再生時間 = 250\r\n"));
}

// A surface factory that makes nothing, and a sprite engine whose surfaces cannot be written.
class NoSurfaces : public ISurfaceFactory {
 public:
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  ISurface* CreateSurface(int32_t, int32_t, int32_t) override { return nullptr; }
  ISurface* CreatePixelSurface(int32_t, int32_t, int32_t) override { return nullptr; }
  ISurface* CreateAlphaSurface(int32_t, int32_t) override { return nullptr; }
};

class UnwritableSprites : public omrtest::FakeSpriteEngine {
 public:
  ISurface* GetWritableSurface(Sprite*) override { return nullptr; }
};

// Each failing step writes its own line and leaves the sprite released and empty (the bad
// names also after another movie was shown). A name with a NUL inside is refused: opened, it
// would name the file before the NUL, which exists.
TEST_F(MovieSpriteTest, EachFailingCreateStepReportsAndEmpties) {
  NoSurfaces noSurfaces;
  const struct {
    const char* name;
    std::string suffix;
    bool noFactory, unwritable;
    const char* line;
  } cases[] = {
      {"missing file", "x", false, false, "【ムービーパーツ】プレイヤーの作成に失敗しました。"},
      {"NUL inside", std::string("\0x", 2), false, false,
       "【ムービーパーツ】プレイヤーの作成に失敗しました。"},
      {"no surfaces", "", true, false, "【ムービーパーツ】スプライトの作成に失敗しました。"},
      {"no fill", "", false, true, "【ムービーパーツ】スプライトの塗りつぶしに失敗しました。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<UnwritableSprites> unwritable;
    if (c.unwritable) unwritable = std::make_unique<UnwritableSprites>();
    m_host.m_surfaceFactory = c.noFactory ? &noSurfaces : m_sprites.m_factory;
    CMovieSprite sprite(c.unwritable
                            ? static_cast<partsengine::IPartsSpriteEngine*>(unwritable.get())
                            : &m_sprites);
    if (!c.suffix.empty()) {
      ASSERT_TRUE(sprite.Create(m_other, 3, 0, 0, 0, 0));
    }
    omrtest::DebugCapture debug;
    EXPECT_FALSE(sprite.Create(m_movie + c.suffix, 3, 0, 0, 0, 0));
    EXPECT_EQ(debug.Text(), c.line);
    EXPECT_EQ(sprite.GetPlayer(), nullptr);
    EXPECT_FALSE(sprite.HasSurface());
    EXPECT_EQ(sprite.GetFileName(), "");
    EXPECT_EQ(sprite.GetFrameSurface(0), nullptr);
  }
  m_host.m_surfaceFactory = m_sprites.m_factory;
}

}  // namespace
