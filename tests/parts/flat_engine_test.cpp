// The FLAT engine over a generated game folder: places searched in order, the FLAT archive named
// from the code file, sound-effect files, the shared cache and its purge, and names that must not
// leave the development folders.
#include "parts/sprites/flat/flat_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/zpk_factory.h"
#include "graphics/decode_cg.h"
#include "graphics/graphics_components.h"
#include "parts/sprites/flat/flat_data.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "support/cg_fixtures.h"
#include "support/fake_main_system.h"
#include "support/flat_writer.h"
#include "support/memory_limited_child.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"
#include "support/temp_home.h"
#include "support/zpk_writer.h"

namespace {

using namespace omrtest;
using partsengine::CFlatData;
using partsengine::CFlatEngine;

// A FLAT whose frame rate tells where it came from.
FlatBytes Marked(int32_t fps) {
  FlatFile file;
  file.header.fps = fps;
  return file.Build();
}

const char* kFirst = "DebugData/01_First/Flat/";
const char* kLast = "DebugData/02_Last/Flat/";

struct EngineWorld {
  TempDir m_dir;
  std::string m_oldBase = filesystem::GetProcessBaseFolder();
  FakePartsHost m_host;
  FakeMainSystem::Ini m_ini;
  FakeMainSystem m_debug;  // its debug-mode answer only
  zpkfactory::CZPKFactory* m_archives = new zpkfactory::CZPKFactory();
  CFlatEngine m_engine;

  explicit EngineWorld(bool development = true) {
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(m_dir.Path().string()));
    m_debug.m_debugMode = development;
    m_host.m_archives = m_archives, m_host.m_ini = &m_ini, m_host.m_debugMode = &m_debug;
    surfacefactory::CreateSurfaceFactory();
    decodecg::CreateDecodeCG();
    m_host.m_decoder = decodecg::GetDecodeCG();
  }
  ~EngineWorld() {
    m_engine.Release();
    m_archives->Release();
    m_host.m_decoder->Release();
    decodecg::ReleaseDecodeCG();
    surfacefactory::ReleaseSurfaceFactory();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }
  void Write(const std::string& relative, const FlatBytes& bytes) {
    ASSERT_TRUE(WriteGameFile(m_dir.Path(), relative, bytes)) << relative;
  }
  void WriteArchive(const ZpkWriter& archive, const char* name = "codeFlat.zpk") {
    ASSERT_TRUE(archive.Save(m_dir.Path() / name));
  }
  // The caller's reference, adopted.
  RefPtr<CFlatData> Load(const std::string& name) {
    return RefPtr<CFlatData>::Adopt(m_engine.Load(name));
  }
  int32_t LoadedFps(const std::string& name) {
    RefPtr<CFlatData> data = Load(name);
    return data ? data->m_framesPerSecond : -1;
  }
};

TEST(FlatEngine, NamesOfOneKeyShareOneObjectUntilTheLastHolderLetsGo) {
  EngineWorld world;
  world.Write(std::string(kFirst) + "anim.flat", Marked(1));
  world.Write(std::string(kFirst) + "other.flat", Marked(2));
  ASSERT_TRUE(world.m_engine.Init());

  RefPtr<CFlatData> first = world.Load("ANIM.flat");
  RefPtr<CFlatData> second = world.Load("Anim.fla");
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->GetRefCount(), 3);  // two holders and the cache
  EXPECT_EQ(CFlatEngine::MakeKey("Dir.X\\Anim\x81.A.flat"), "dir.x\\anim\x81.a");

  // Held: still the cached object whatever the file now holds.
  world.Write(std::string(kFirst) + "anim.flat", Marked(9));
  EXPECT_EQ(world.Load("anim").get(), first.get());

  // Let go: the next load of anything frees it, and the name is read again.
  first = nullptr, second = nullptr;
  EXPECT_EQ(world.LoadedFps("other"), 2);
  EXPECT_EQ(world.m_engine.GetCachedCount(), 1u);
  EXPECT_EQ(world.LoadedFps("anim"), 9);

  world.m_engine.Release();
  EXPECT_EQ(world.m_engine.GetCachedCount(), 0u);
}

TEST(FlatEngine, PlacesAreSearchedFirstFolderArchiveLastFolder) {
  struct Case {
    const char* name;
    bool development, first, archive, last;
    int32_t fps;  // -1: nothing loads
  } cases[] = {
      {"all three", true, true, true, true, 1},
      {"archive before the last folder", true, false, true, true, 2},
      {"last folder alone", true, false, false, true, 3},
      {"loose files need development", false, true, true, true, 2},
      {"none without development", false, true, false, true, -1},
  };
  for (const Case& c : cases) {
    EngineWorld world(c.development);
    if (c.first) world.Write(std::string(kFirst) + "anim.flat", Marked(1));
    if (c.last) world.Write(std::string(kLast) + "anim.flat", Marked(3));
    if (c.archive) {
      ZpkWriter archive;
      archive.Add("anim.flat", Marked(2));
      world.WriteArchive(archive);
    }
    ASSERT_TRUE(world.m_engine.Init()) << c.name;
    EXPECT_EQ(world.LoadedFps("Anim.flat"), c.fps) << c.name;
    EXPECT_EQ(world.m_engine.ExistsFlat("Anim.flat"), c.fps != -1) << c.name;
  }

  // A file that does not parse, or a loose one past the size limit, passes to the next place.
  EngineWorld world;
  world.Write(std::string(kFirst) + "anim.flat", {'F', 'L', 'A', 'T'});
  world.Write(std::string(kLast) + "anim.flat", Marked(3));
  ASSERT_TRUE(world.m_engine.Init());
  EXPECT_EQ(world.LoadedFps("anim"), 3);
  std::filesystem::resize_file(world.m_dir.Path() / kLast / "anim.flat",
                               CFlatEngine::kMaxLooseFileSize + 1);
  world.Write(std::string(kFirst) + "big.flat", {'x'});
  std::filesystem::resize_file(world.m_dir.Path() / kFirst / "big.flat",
                               CFlatEngine::kMaxLooseFileSize + 1);
  world.Write(std::string(kLast) + "big.flat", Marked(4));
  EXPECT_EQ(world.LoadedFps("big"), 4);
}

TEST(FlatEngine, SoundEffectFilesAreFoundApartAndAnEmptyOneFails) {
  const FlatBytes wav = {'R', 'I', 'F', 'F', 1}, ogg = {'O', 'g', 'g', 'S'};
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, FlatBytes>> files;
    bool archiveSound;
    int sound;  // bytes of the stored sound; 0: none; -1: the FLAT does not load
  } cases[] = {
      {"none", {}, false, 0},
      {"first folder wav", {{std::string(kFirst) + "anim.wav", wav}}, true, 5},
      {"wav before ogg",
       {{std::string(kFirst) + "anim.ogg", ogg}, {std::string(kFirst) + "anim.wav", wav}},
       false,
       5},
      {"archive", {{std::string(kLast) + "anim.ogg", ogg}}, true, 3},
      {"last folder ogg", {{std::string(kLast) + "anim.ogg", ogg}}, false, 4},
      {"empty", {{std::string(kFirst) + "anim.wav", {}}}, true, -1},
  };
  for (const Case& c : cases) {
    EngineWorld world;
    for (const auto& [path, bytes] : c.files) world.Write(path, bytes);
    ZpkWriter archive;
    archive.Add("anim.flat", Marked(2));  // the FLAT from the archive, its sound from anywhere
    if (c.archiveSound) archive.Add(platform::Sys("anim／効果音.wav"), FlatBytes{1, 2, 3});
    world.WriteArchive(archive);
    ASSERT_TRUE(world.m_engine.Init()) << c.name;
    RefPtr<CFlatData> data = world.Load("anim");
    if (c.sound < 0) {
      EXPECT_FALSE(data) << c.name;
      continue;
    }
    ASSERT_TRUE(data) << c.name;
    IMemory* sound = data->FindSound("");
    EXPECT_EQ(sound ? sound->GetSize() : 0, c.sound) << c.name;
  }
}

TEST(FlatEngine, TheArchiveIsNamedFromTheCodeFileAndIsOptional) {
  EngineWorld world;
  world.m_ini.m_codeName = "game.zub";
  world.Write(std::string(kLast) + "loose.flat", Marked(3));
  ZpkWriter archive;
  archive.Add("packed.flat", Marked(2));
  world.WriteArchive(archive);  // "codeFlat.zpk": not this game's
  ASSERT_TRUE(world.m_engine.Init());
  EXPECT_TRUE(world.m_engine.ExistsFlat("LOOSE.flat"));
  EXPECT_FALSE(world.m_engine.ExistsFlat("packed.flat"));
  EXPECT_FALSE(world.Load("packed"));

  world.WriteArchive(archive, "gameFlat.zpk");
  ASSERT_TRUE(world.m_engine.Init());
  EXPECT_TRUE(world.m_engine.ExistsFlat("PACKED.flat"));
  EXPECT_EQ(world.LoadedFps("packed"), 2);

  // Without development the loose file is not looked at.
  world.m_debug.m_debugMode = false;
  ASSERT_TRUE(world.m_engine.Init());
  EXPECT_FALSE(world.m_engine.ExistsFlat("loose"));
  EXPECT_TRUE(world.m_engine.ExistsFlat("packed"));
}

// A file refused by a bound of the read budget is told on the debug output once per place, with
// the bound; a file that fails otherwise passes to the next place without a word.
TEST(FlatEngine, AFilePastABudgetBoundIsToldOncePerPlace) {
  using partsengine::CFlatReadBudget;
  FlatFile layers;
  FlatLayer picture("p", "");
  picture.keys.resize(1);
  layers.root = std::vector<FlatLayer>(size_t(CFlatReadBudget::kMaxLayers) + 1, picture);
  // A root timeline whose stated size passes the unpacked bound while its stream is long
  // enough for the inflate ratio: bytes that do not deflate.
  FlatBytes noise(size_t(CFlatReadBudget::kMaxUnpacked / 1000));
  uint32_t seed = 1;
  for (uint8_t& byte : noise) seed = seed * 1103515245u + 12345u, byte = uint8_t(seed >> 24);
  FlatBytes unpacked = FlatChunk("FLAT", FlatHeaderV2(FlatHeader{}));
  FlatPutBytes(unpacked,
               FlatChunk("MTLC", FlatPack(noise, uint32_t(CFlatReadBudget::kMaxUnpacked + 1))));
  struct Case {
    const char* name;
    FlatBytes bytes;
    std::string told;  // the line before the place; empty: nothing is told
  } cases[] = {
      {"layers", layers.Build(),
       "フラットファイルのレイヤー数が上限（" + std::to_string(CFlatReadBudget::kMaxLayers) +
           "）を超えています。【"},
      {"unpacked", unpacked,
       "フラットファイルの展開サイズが上限（" + std::to_string(CFlatReadBudget::kMaxUnpacked) +
           "バイト）を超えています。【"},
      {"not a FLAT", {'F', 'L', 'A', 'T'}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineWorld world;
    world.Write(std::string(kFirst) + "big.flat", c.bytes);
    world.Write(std::string(kLast) + "big.flat", Marked(3));
    ZpkWriter archive;
    archive.Add("big.flat", c.bytes);
    world.WriteArchive(archive);
    ASSERT_TRUE(world.m_engine.Init());
    DebugCapture debug;
    EXPECT_EQ(world.LoadedFps("big"), 3);
    std::vector<std::string> told;
    if (!c.told.empty())
      told = {c.told + world.m_engine.GetFirstFolderPath("big") + ".flat】\n",
              c.told + "codeFlat.zpk\\big】\n"};
    EXPECT_EQ(debug.Pieces(), told);
    world.Load("big");  // the cache let it go: read and refused again, not told again
    EXPECT_EQ(debug.Pieces(), told);
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// A file within every bound that the memory left cannot unpack (a root timeline of 64 MB of
// zeros, 64 KB packed) is told once, with the place, as a bound is, and the next place is read;
// the child ends by its own answer instead of an abort.
TEST(FlatEngine, AFileThatMemoryCannotHoldIsToldOnce) {
  FlatBytes unpacked = FlatChunk("FLAT", FlatHeaderV2(FlatHeader{}));
  FlatPutBytes(unpacked, FlatChunk("MTLC", FlatPack(FlatBytes(size_t(64) << 20, 0))));
  EngineWorld world;
  world.Write(std::string(kFirst) + "big.flat", unpacked);
  world.Write(std::string(kLast) + "big.flat", Marked(3));
  ASSERT_TRUE(world.m_engine.Init());
  const std::string end = omrtest::RunWithLittleMemory(size_t(64) << 20, [&] {
    DebugCapture debug;
    omrtest::TakeHeapLeaving(size_t(16) << 20, 256 << 10);
    if (world.LoadedFps("big") != 3) return 1;
    const std::string told = "フラットファイルを読み込むメモリが足りません。【" +
                             world.m_engine.GetFirstFolderPath("big") + ".flat】\n";
    if (debug.Pieces() != std::vector<std::string>{told}) return 2;
    world.Load("big");  // read and refused again, not told again
    return debug.Pieces().size() == 1 ? 0 : 3;
  });
  EXPECT_EQ(end, "exit 0");  // 1: not the next place; 2, 3: not told once
}
#endif

TEST(FlatEngine, NamesThatLeaveTheFlatFolderFindNothing) {
  EngineWorld world;
  world.Write("DebugData/01_First/a.flat", Marked(1));  // what "..\a" would reach
  world.Write("DebugData/01_First/Flat/a.flat", Marked(2));
  ASSERT_TRUE(world.m_engine.Init());
  for (const char* name : {"..\\a.flat", "..\\a", "\\a.flat", ".\\a", ""}) {
    EXPECT_FALSE(world.Load(name)) << name;
    EXPECT_FALSE(world.m_engine.ExistsFlat(name)) << name;
  }
  EXPECT_EQ(world.LoadedFps("A.flat"), 2);
}

}  // namespace
