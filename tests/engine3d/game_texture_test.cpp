// Game textures: the shared cache and its purge, reduced copies at each level, the box filter,
// animated frame lists, CG textures, the size warnings, and level changes that fail or race a
// worker.
#include "engine3d/core/game_texture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/crc.h"
#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/resource_manager.h"
#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/graphics_components.h"
#include "platform/path_resolver.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/resource_fakes.h"
#include "support/engine3d/vqr_writer.h"
#include "support/message_capture.h"
#include "support/picture_writers.h"
#include "support/temp_home.h"

namespace {

using murlengine::CGameTexture;
using murlengine::CGameTextureList;
using murlengine::CGameTextureManager;
using murlengine::CResourceManager;
using murlengine::SizeWarning;
using omrtest::VqrEntry;
using Bytes = std::vector<uint8_t>;

// PNG colour type 2 at 8 bits takes three bytes a pixel, so 4 x 4 needs 48 bytes. The cast comes
// first so that the whole product is worked out in size_t. One grey fills the picture because the
// tests here check sizes, not colours.
Bytes Png(int w, int h, uint8_t grey = 100) {
  return omrtest::BuildPng(w, h, 2, 8, Bytes(size_t(w) * h * 3, grey));
}

struct Size {
  int w = 0, h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};
// Lets a failed EXPECT_EQ print "128 x 64" instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.w << " x " << s.h; }
// A null surface gives 0 x 0, so the tables below can say "no reduced copy" with an empty Size.
Size SizeOf(ISurface* s) { return s ? Size{s->GetWidth(), s->GetHeight()} : Size{}; }
Size SizeOf(const RefPtr<ISurface>& s) { return SizeOf(s.get()); }

class GameTextureTest : public omrtest::ErrorQueueTest {
 protected:
  // The refusing factory wraps the real one through a plain pointer, so m_real has to be filled
  // first and has to outlive it. The resource manager is not made here: each test writes its files
  // and then calls Make.
  void SetUp() override {
    ErrorQueueTest::SetUp();
    surfacefactory::CreateSurfaceFactory();
    m_real = RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
    m_factory = std::make_unique<omrtest::RefusingSurfaceFactory>(m_real.get());
    m_base = platform::HostToGamePath(m_dir.Path().string());
  }
  void TearDown() override {
    // The manager works through the factory, the graph and the debug mode of this fixture, so it
    // goes before the surface factory is released.
    m_resources.reset();
    surfacefactory::ReleaseSurfaceFactory();
    ErrorQueueTest::TearDown();
  }

  // A resource manager over the test's folder (debug mode on) with its texture manager.
  CGameTextureManager& Make() {
    m_resources = std::make_unique<CResourceManager>(m_factory.get(), &m_graph,
                                                     new decodecg::CDecodeCG, &m_debug);
    // The second path is the folder WriteLoose fills. EXPECT rather than ASSERT, because a
    // function that returns a value cannot use the ASSERT macros.
    EXPECT_TRUE(m_resources->Init(m_base, m_base + "\\DebugData\\01_First\\3D"));
    auto textures = std::make_unique<CGameTextureManager>();
    textures->SetResourceManager(m_resources.get());
    // The texture manager gets its resource manager before it is moved in. The local pointer is
    // empty after the move, so the reference returned is fetched from the new owner.
    m_resources->SetGameTextureManager(std::move(textures));
    return *m_resources->GetGameTextureManager();
  }
  void WriteLoose(const std::string& name, const Bytes& bytes) {
    std::string rel = "DebugData/01_First/3D/" + name;
    // Names come with the game's backslashes. Turned into slashes they split into folders on any
    // host: "CG\\CG00003.png" becomes a file in a folder CG, which create_directories makes below.
    for (char& c : rel)
      if (c == '\\') c = '/';
    const auto path = m_dir.Path() / rel;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when the helper returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void WriteArchive(std::vector<VqrEntry> entries) {
    omrtest::VqrArchive archive;
    archive.entries = std::move(entries);
    std::filesystem::create_directories(m_dir.Path() / "Data");
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded.
    ASSERT_TRUE(omrtest::SaveVqr(m_dir.Path() / "Data" / "3DData.qzr", omrtest::MakeVqr(archive)));
  }
  omrtest::TempDir m_dir;
  std::string m_base;
  RefPtr<ISurfaceFactory> m_real;
  // Stands between the manager and the real factory, so a test can have one chosen surface request
  // fail.
  std::unique_ptr<omrtest::RefusingSurfaceFactory> m_factory;
  graph::CGraph m_graph;
  omrtest::FakeDebugMode m_debug{true};
  // Declared last, so it is destroyed before the members it points to.
  std::unique_ptr<CResourceManager> m_resources;
};

// GetTexture returns a raw pointer with a reference that belongs to the caller. This test releases
// by hand, so that it can follow the count through each purge.
TEST_F(GameTextureTest, OneTexturePerKeyPurgedOnceOnlyTheCacheHoldsIt) {
  WriteLoose("a.png", Png(4, 4));
  WriteLoose("b.png", Png(4, 4));
  CGameTextureManager& m = Make();
  CGameTexture* first = m.GetTexture("a.png", "", SizeWarning::kOn);
  CGameTexture* second = m.GetTexture("a.png", "", SizeWarning::kOn);
  ASSERT_TRUE(first);
  EXPECT_EQ(second, first);
  // One reference for the cache and one for each of the two GetTexture calls.
  EXPECT_EQ(first->GetRefCount(), 3);
  EXPECT_EQ(first->GetName(), "a.png");
  EXPECT_EQ(first->GetNameCRC(), murlengine::NameCRC("a.png"));
  // The alpha picture is part of the key, so the same colour picture with an alpha picture is a
  // second entry, "a.png+b.png".
  CGameTexture* withAlpha = m.GetTexture("a.png", "b.png", SizeWarning::kOn);
  ASSERT_TRUE(withAlpha);
  EXPECT_NE(withAlpha, first);
  EXPECT_TRUE(m.HasKey("a.png"));
  EXPECT_TRUE(m.HasKey("a.png+b.png"));
  EXPECT_EQ(m.GetCount(), 2u);
  // A missing picture caches nothing.
  EXPECT_EQ(m.GetTexture("none.png", "", SizeWarning::kOn), nullptr);
  EXPECT_EQ(m.GetCount(), 2u);

  first->Release();
  m.PurgeUnused();
  EXPECT_EQ(m.GetCount(), 2u);  // still held once
  // The count goes from 2 to 1, the cache's own reference, and the next purge drops the entry.
  // From there on first and second point to nothing, so only the key is asked for.
  second->Release();
  m.PurgeUnused();
  EXPECT_FALSE(m.HasKey("a.png"));
  EXPECT_TRUE(m.HasKey("a.png+b.png"));
  EXPECT_EQ(withAlpha->GetRefCount(), 2);
  withAlpha->Release();
  EXPECT_EQ(Reported(), "");
}

// Level n halves each side n times and stops at 1: 256 x 128 gives 128 x 64 at level 1 and 64 x 32
// at level 2. A CG texture has a base level of -1, so it gets its first copy at manager level 2. A
// total of 0 or less makes no copy.
TEST_F(GameTextureTest, ReducedCopiesFollowTheLevel) {
  WriteLoose("wide.png", Png(256, 128));
  WriteLoose("dot.png", Png(1, 1));
  WriteLoose("CG\\CG00003.png", Png(64, 64));
  CGameTextureManager& m = Make();
  RefPtr<CGameTexture> wide =
      RefPtr<CGameTexture>::Adopt(m.GetTexture("wide.png", "", SizeWarning::kOn));
  RefPtr<CGameTexture> dot =
      RefPtr<CGameTexture>::Adopt(m.GetTexture("dot.png", "", SizeWarning::kOn));
  RefPtr<CGameTexture> cg = RefPtr<CGameTexture>::Adopt(m.GetCGTexture(3));
  ASSERT_TRUE(wide && dot && cg);

  struct Case {
    int32_t level;
    Size wide, dot, cg;  // the reduced copies; 0 x 0 for none
  };
  // The levels go up and down so that copies are released as well as made. Levels 40 and INT_MAX
  // are beyond the width of a 32-bit shift, and INT_MIN plus the CG base level of -1 would not fit
  // in 32 bits.
  const Case cases[] = {
      {1, {128, 64}, {1, 1}, {}},
      {0, {}, {}, {}},
      {2, {64, 32}, {1, 1}, {32, 32}},
      {40, {1, 1}, {1, 1}, {1, 1}},
      {INT_MAX, {1, 1}, {1, 1}, {1, 1}},
      {-3, {}, {}, {}},
      {INT_MIN, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(m.SetMipLevel(c.level));
    // The manager gives back the level as it was set, even a negative or huge one; the limits
    // apply only when a copy's size is worked out.
    EXPECT_EQ(m.GetMipLevel(), c.level);
    EXPECT_EQ(SizeOf(wide->GetReducedSurface()), c.wide);
    EXPECT_EQ(SizeOf(dot->GetReducedSurface()), c.dot);
    EXPECT_EQ(SizeOf(cg->GetReducedSurface()), c.cg);
    // Without a copy the picture itself is drawn.
    for (CGameTexture* t : {wide.get(), dot.get(), cg.get()}) {
      // Compares pointers, not sizes: at level 1 the 1 x 1 picture has a copy of its own size,
      // which a size check could not tell from the original.
      ISurface* expected = t->GetReducedSurface() ? t->GetReducedSurface()
                                                  : static_cast<ISurface*>(t->GetResourceSurface());
      EXPECT_EQ(t->GetSurface().get(), expected);
    }
  }
  // A texture made later takes the manager's level.
  ASSERT_TRUE(m.SetMipLevel(1));
  WriteLoose("late.png", Png(8, 8));
  RefPtr<CGameTexture> late =
      RefPtr<CGameTexture>::Adopt(m.GetTexture("late.png", "", SizeWarning::kOn));
  // 8 halved once is 4. A texture that started at level 0 whatever the manager's level would draw
  // at 8 x 8 here.
  EXPECT_EQ(SizeOf(late->GetSurface()), (Size{4, 4}));
}

// The destination is the first argument and the source the second. Each of the four bytes of a
// pixel is averaged by itself.
TEST(ResampleBox, AveragesByOverlapArea) {
  // 3 x 1 to 1 x 1: the plain average, rounded down.
  omrtest::DepthSurface row(3, 1, 32, true, true);
  // By channel: 61 / 3 gives 20, 1 / 3 gives 0, 765 / 3 gives 255 and 4 / 3 gives 1. The first and
  // last would show a filter that picks one pixel, the last also one that rounds up.
  const uint8_t values[3][4] = {{10, 0, 255, 1}, {20, 0, 255, 1}, {31, 1, 255, 2}};
  for (int x = 0; x < 3; ++x)
    for (int c = 0; c < 4; ++c) row.GetPixelAddress(x, 0)[c] = values[x][c];
  omrtest::DepthSurface one(1, 1, 32, true, true);
  ASSERT_TRUE(murlengine::ResampleBox(&one, &row));
  EXPECT_EQ(Bytes(one.GetPixelAddress(0, 0), one.GetPixelAddress(0, 0) + 4),
            (Bytes{20, 0, 255, 1}));

  // 5 x 3 to 2 x 1: destination pixel 0 takes columns 0, 1, 2 with weights 2, 2, 1 and pixel 1
  // columns 2, 3, 4 with weights 1, 2, 2, every row with weight 1; each sum over 15.
  omrtest::DepthSurface source(5, 3, 32, true, true);
  // The values wrap at 256, which makes the channels uneven: channel 3 at column 2, row 1 is 74 +
  // 11 + 180 = 265, stored as 9.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 4; ++c)
        source.GetPixelAddress(x, y)[c] = uint8_t(37 * x + 11 * y + 60 * c);
  omrtest::DepthSurface two(2, 1, 32, true, true);
  ASSERT_TRUE(murlengine::ResampleBox(&two, &source));
  // First byte: each row gives 2 x 0 + 2 x 37 + 1 x 74 = 148, three rows 444, and the row term
  // adds 11 x (0 + 1 + 2) x 5 = 165. 609 / 15 is 40.6, cut to 40.
  EXPECT_EQ(Bytes(two.GetPixelAddress(0, 0), two.GetPixelAddress(0, 0) + 8),
            (Bytes{40, 100, 160, 186, 129, 189, 147, 70}));

  // A 24-bit destination is refused even though the source is a valid 32-bit one.
  omrtest::DepthSurface deep24(2, 1, 24, true, false);
  EXPECT_FALSE(murlengine::ResampleBox(&deep24, &source));
}

TEST(FrameNames, NumberBeforeTheLowerCasedExtension) {
  // Only the extension is put in lower case. A dot in a folder name does not start an extension, a
  // name without one still gets a closing dot, and an empty name stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"fire.PNG", "fire[2].png"},
      {"fx\\fire.Png", "fx\\fire[2].png"},
      {"plain", "plain[2]."},
      {"dir.v2\\plain", "dir.v2\\plain[2]."},
      {"", ""},
  };
  for (const auto& [name, frame] : cases) EXPECT_EQ(murlengine::MakeFrameName(name, 2), frame);
}

TEST_F(GameTextureTest, AnimatedTexturesLoadFramesUntilOneIsMissing) {
  WriteLoose("fire.PNG", Png(4, 4));
  WriteLoose("fire[1].png", Png(4, 4));
  WriteLoose("mask.png", Png(4, 4));
  // Frame 2 lies in the archive while frame 1 is a loose file, so one list takes its frames from
  // both places. There is no frame 3, and that ends the list without a report.
  WriteArchive({VqrEntry::Stored("fire[2].png", Png(4, 4))});
  CGameTextureManager& m = Make();
  CGameTextureList list;
  ASSERT_TRUE(list.Load("fire.PNG", "", &m));
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.GetAt(2)->GetName(), "fire[2].png");
  std::set<CGameTexture*> collected;
  list.CollectTextures(collected);
  EXPECT_EQ(collected.size(), 3u);
  // The alpha picture has no frames: only the first texture.
  ASSERT_TRUE(list.Load("fire.PNG", "mask.png", &m));
  EXPECT_EQ(list.GetCount(), 1u);
  // Empty names are no failure: the load succeeds and leaves an empty list, replacing what the
  // list held before.
  EXPECT_TRUE(list.Load("", "", &m));
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(Reported(), "");

  // Only a missing first picture is an error. The message names the alpha picture too when one was
  // asked for.
  EXPECT_FALSE(list.Load("smoke.png", "", &m));
  EXPECT_EQ(Reported(), "テクスチャ【 smoke.png 】\nの読み込みに失敗しました\n");
  EXPECT_FALSE(list.Load("smoke.png", "mask.png", &m));
  EXPECT_EQ(Reported(), "テクスチャ【 smoke.png 】\n【 mask.png 】\nの読み込みに失敗しました\n");
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(GameTextureTest, CGTexturesAndSizeWarnings) {
  // The number is padded to five digits in the file name but not in the cache key, "CGTexture/12".
  // A width of 100 is no power of two, so a normal texture of this size would draw a warning.
  WriteArchive({VqrEntry::Stored("CG\\CG00012.png", Png(100, 64))});
  WriteLoose("odd.png", Png(100, 64));
  CGameTextureManager& m = Make();
  CGameTexture* cg = m.GetCGTexture(12);
  ASSERT_TRUE(cg);
  EXPECT_TRUE(m.HasKey("CGTexture/12"));
  EXPECT_EQ(cg->GetName(), "");
  EXPECT_EQ(cg->GetNameCRC(), 0u);
  // This offset is added to the manager's level, so at level 1 a CG picture still draws at full
  // size.
  EXPECT_EQ(cg->GetBaseLevel(), -1);
  EXPECT_EQ(m.GetCGTexture(13), nullptr);
  EXPECT_EQ(Reported(), "");  // no size warning for CG pictures
  cg->Release();

  CGameTexture* warned = m.GetTexture("odd.png", "", SizeWarning::kOn);
  ASSERT_TRUE(warned);
  EXPECT_EQ(Reported(), "テクスチャ [odd.png]\nは２の累乗尺寸ではありません\n");
  warned->Release();
  // The cache still holds the texture after the release, and a hit would return it without a new
  // size check. Clearing makes the next call load again, so the silence below is due to kOff.
  m.Clear();
  CGameTexture* quiet = m.GetTexture("odd.png", "", SizeWarning::kOff);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(Reported(), "");
  quiet->Release();
  m.Clear();  // a normal texture shares the colour texture's key
  CGameTexture* normal = m.GetNormalTexture("odd.png", "");
  ASSERT_TRUE(normal);
  EXPECT_EQ(Reported(), "法線テクスチャ [odd.png]\nは２の累乗尺寸ではありません\n");
  normal->Release();
}

TEST_F(GameTextureTest, AFailedCopyKeepsTheManagersLevel) {
  for (const char* name : {"a.png", "b.png", "c.png"}) WriteLoose(name, Png(8, 8));
  CGameTextureManager& m = Make();
  std::vector<RefPtr<CGameTexture>> held;
  for (const char* name : {"a.png", "b.png", "c.png"})
    held.push_back(RefPtr<CGameTexture>::Adopt(m.GetTexture(name, "", SizeWarning::kOn)));
  m_factory->made = 0;
  // Counted from 0, the third copy asked for is refused. The textures are reached in the order a,
  // b, c, so a and b change level and c does not.
  m_factory->refuse = 3;
  EXPECT_FALSE(m.SetMipLevel(1));
  // The manager takes the new level only when every texture has followed, so after a failure
  // single textures can be ahead of it.
  EXPECT_EQ(m.GetMipLevel(), 0);
  EXPECT_EQ(held[0]->GetManagerLevel(), 1);
  EXPECT_EQ(held[1]->GetManagerLevel(), 1);
  EXPECT_EQ(SizeOf(held[1]->GetSurface()), (Size{4, 4}));
  // The texture that failed keeps its level and draws at full size; asked again, the level
  // change reaches it.
  EXPECT_EQ(held[2]->GetManagerLevel(), 0);
  EXPECT_EQ(held[2]->GetReducedSurface(), nullptr);
  EXPECT_EQ(SizeOf(held[2]->GetSurface()), (Size{8, 8}));
  EXPECT_TRUE(m.SetMipLevel(1));
  EXPECT_EQ(SizeOf(held[2]->GetSurface()), (Size{4, 4}));
  // A copy lost on the way from level 1 to 2 leaves the picture itself to draw.
  m_factory->made = 0;
  m_factory->refuse = 1;
  EXPECT_FALSE(m.SetMipLevel(2));
  EXPECT_EQ(m.GetMipLevel(), 1);
  // The texture keeps level 1 although its copy is gone, so the level alone does not tell whether
  // a reduced copy exists.
  EXPECT_EQ(held[0]->GetManagerLevel(), 1);
  EXPECT_EQ(held[0]->GetReducedSurface(), nullptr);
  EXPECT_EQ(SizeOf(held[0]->GetSurface()), (Size{8, 8}));
}

// Textures are loaded and purged on one thread while the other changes the level. A texture made
// in the middle of a change must not be left at the old level.
TEST_F(GameTextureTest, WorkerLoadsWhileTheLevelChanges) {
  const int kNames = 8;
  for (int i = 0; i < kNames; ++i) WriteLoose("t" + std::to_string(i) + ".png", Png(16, 16));
  CGameTextureManager& m = Make();
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  std::thread worker([&] {
    for (int i = 0; !stop; ++i) {
      CGameTexture* t =
          m.GetTexture("t" + std::to_string(i % kNames) + ".png", "", SizeWarning::kOn);
      if (!t)
        ++failures;
      else
        t->Release();
      // Purging now and then empties the cache of unused textures, so the worker keeps loading
      // anew instead of only finding cached ones.
      if (i % 16 == 0) m.PurgeUnused();
    }
  });
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(m.SetMipLevel(i % 3));
  stop = true;
  worker.join();
  EXPECT_EQ(failures, 0);
  const int32_t final = m.GetMipLevel();
  // The last level set is 999 % 3 = 0, so every texture below must be at level 0 and draw at 16 x
  // 16.
  EXPECT_EQ(final, 999 % 3);
  for (int i = 0; i < kNames; ++i) {
    RefPtr<CGameTexture> t = RefPtr<CGameTexture>::Adopt(
        m.GetTexture("t" + std::to_string(i) + ".png", "", SizeWarning::kOn));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetManagerLevel(), final);
    EXPECT_EQ(SizeOf(t->GetSurface()), (Size{16 >> final, 16 >> final}));
  }
}

// A reader on another thread keeps the surface it was handed alive while level changes release
// and remake the reduced copy (the sanitizer build sees a read of a released copy).
TEST_F(GameTextureTest, TheSurfaceHandedOutOutlivesALevelChange) {
  WriteLoose("t.png", Png(16, 16));
  CGameTextureManager& m = Make();
  RefPtr<CGameTexture> t = RefPtr<CGameTexture>::Adopt(m.GetTexture("t.png", "", SizeWarning::kOn));
  ASSERT_TRUE(t);
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<uint32_t> sink{0};
  std::thread reader([&] {
    while (!stop) {
      // The RefPtr holds a reference of its own for the whole read. With a plain pointer, a level
      // change could release the copy between two rows.
      const RefPtr<ISurface> surface = t->GetSurface();
      if (!surface) continue;
      // Every row of the copy in hand is still there to read.
      uint32_t sum = 0;
      // Reads the last pixel of each row, so the far end of the buffer is touched at 16, 8 or 4
      // pixels a side.
      for (int32_t y = 0; y < surface->GetHeight(); ++y)
        sum += surface->GetPixelAddress(surface->GetWidth() - 1, y)[0];
      // Adding to an atomic gives the reads a visible result, so the compiler cannot drop them.
      sink += sum;
      ++reads;
    }
  });
  bool changed = true;
  // Goes past 2000 changes if the reader is slow, so that at least 500 reads overlap them.
  // SetMipLevel stands before the && so that it still runs after an earlier failure.
  for (int i = 0; i < 2000 || reads < 500; ++i) changed = m.SetMipLevel(i % 3) && changed;
  stop = true;
  reader.join();
  EXPECT_TRUE(changed);
  EXPECT_GT(reads, 0);
}

}  // namespace
