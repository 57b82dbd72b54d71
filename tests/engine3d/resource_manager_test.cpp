// The resource manager: names, loose files against the archive, the model, motion and picture
// caches with their purge, uncached light parameters and effects, and the lock order under a
// worker.
#include "engine3d/core/resource_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/light_param_list.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/model/motion.h"
#include "engine3d/model/motion_data.h"
#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/graphics_components.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/litp_writer.h"
#include "support/engine3d/mot_writer.h"
#include "support/engine3d/resource_fakes.h"
#include "support/engine3d/vqr_writer.h"
#include "support/message_capture.h"
#include "support/picture_writers.h"
#include "support/temp_home.h"

namespace {

using murlengine::CResourceData;
using murlengine::CResourceManager;
using murlengine::CResourceSurface;
using omrtest::FakeMotionData;
using omrtest::FakePolyData;
using omrtest::VqrEntry;
using Bytes = std::vector<uint8_t>;

// The bytes of the text without a closing zero, so the sizes checked later are the text's length.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A w × h RGB picture of one colour, or a grey one (one byte a pixel).
Bytes Png(int w, int h, Bytes pixel) {
  // PNG's colour type follows from the bytes in a pixel: 1 is grey (0), 3 is RGB (2), and anything
  // else is taken as RGBA (6), so a pixel must have 1, 3 or 4 bytes.
  const int colourType = pixel.size() == 1 ? 0 : pixel.size() == 3 ? 2 : 6;
  Bytes samples;
  for (int i = 0; i < w * h; ++i) samples.insert(samples.end(), pixel.begin(), pixel.end());
  return omrtest::BuildPng(w, h, colourType, 8, samples);
}

// Reads four bytes from the pixel's address, so the surface must have 32-bit pixels.
Bytes PixelOf(ISurface* s, int x = 0, int y = 0) {
  const uint8_t* p = s->GetPixelAddress(x, y);
  return Bytes(p, p + 4);
}

// Each test has its own folder, fake object makers and one manager at a time. The order is to
// write the archive, call Make, then use the manager; loose files may also be written later.
class ResourceManagerTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    surfacefactory::CreateSurfaceFactory();
    m_factory = RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
    m_base = platform::HostToGamePath(m_dir.Path().string());
  }
  void TearDown() override {
    m_manager.reset();
    surfacefactory::ReleaseSurfaceFactory();
    ErrorQueueTest::TearDown();
  }

  // A manager over the test's base folder; debug mode allows loose files.
  CResourceManager& Make(bool debug, bool initAnswer = true) {
    // The old manager ends before debug mode changes, so a reference from an earlier Make is dead
    // from here on.
    m_manager.reset();
    m_debug.m_on = debug;
    m_manager = std::make_unique<CResourceManager>(m_factory.get(), &m_graph,
                                                   new decodecg::CDecodeCG, &m_debug);
    EXPECT_EQ(m_manager->Init(m_base, m_base + "\\DebugData\\01_First\\3D"), initAnswer);
    return *m_manager;
  }

  std::filesystem::path Host(const std::string& gameName) {
    std::string rel = gameName;
    for (char& c : rel)
      if (c == '\\') c = '/';
    return m_dir.Path() / rel;
  }
  void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when a manager reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A loose file under the 3-D folder.
  void WriteLoose(const std::string& name, const Bytes& bytes) {
    WriteFile(Host("DebugData\\01_First\\3D\\" + name), bytes);
  }
  // Saves the archive where a manager made over this folder looks for it. Init parses its header,
  // so call this before Make; a failed save ends only this helper, not the test.
  void WriteArchive(std::vector<VqrEntry> entries) {
    omrtest::VqrArchive archive;
    archive.version = 2;
    archive.entries = std::move(entries);
    std::filesystem::create_directories(m_dir.Path() / "Data");
    ASSERT_TRUE(omrtest::SaveVqr(m_dir.Path() / "Data" / "3DData.qzr", omrtest::MakeVqr(archive)));
  }

  omrtest::TempDir m_dir;
  std::string m_base;
  RefPtr<ISurfaceFactory> m_factory;
  graph::CGraph m_graph;
  omrtest::FakeDebugMode m_debug{false};
  // While this lives the makers give fakes that keep the bytes they are loaded with, so a test can
  // see which file was read and count the loads.
  omrtest::ScopedFakeMakers m_fakes;
  std::unique_ptr<CResourceManager> m_manager;
};

// Takes over the reference the manager's getters hand out, adding none, so the object is released
// once when the RefPtr goes. Null gives an empty RefPtr.
template <class T>
RefPtr<T> Take(T* object) {
  return RefPtr<T>::Adopt(object);
}

// A model, property or effect file repeats the last part of its folder's name; a motion file has a
// name of its own. A backslash at the folder's end is not doubled.
TEST(ResourceNames, FilesFollowTheFolderRules) {
  EXPECT_EQ(CResourceManager::MakePolyPath("chr\\girl"), "chr\\girl\\girl.pol");
  EXPECT_EQ(CResourceManager::MakeOprPath("chr\\girl"), "chr\\girl\\girl.opr");
  EXPECT_EQ(CResourceManager::MakeMotionPath("chr\\girl", "walk"), "chr\\girl\\walk.mot");
  EXPECT_EQ(CResourceManager::MakeMotionPropertyPath("chr\\girl\\", "walk"), "chr\\girl\\walk.mpr");
  EXPECT_EQ(CResourceManager::MakeEffectPath("fx\\fire"), "fx\\fire\\fire.3de");
  EXPECT_EQ(CResourceManager::MakePolyPath("box"), "box\\box.pol");
}

TEST_F(ResourceManagerTest, LooseFilesShadowTheArchiveOnlyInDebugMode) {
  WriteArchive({VqrEntry::Stored("chr\\girl\\girl.pol", Text("archived")),
                VqrEntry::Stored("chr\\boy\\boy.pol", Text("archived boy")),
                VqrEntry::Stored("x.png", Png(1, 1, {1, 2, 3}))});
  WriteLoose("chr\\girl\\girl.pol", Text("loose"));
  // A folder with the model's own file name: a check that only asks whether the path exists would
  // take it for a loose file.
  std::filesystem::create_directories(Host("DebugData\\01_First\\3D\\chr\\boy\\boy.pol"));
  // Outside the 3-D folder: reached only by a name that climbs out of it.
  WriteFile(Host("DebugData\\01_First\\x.png"), Png(1, 1, {9, 9, 9}));
  const std::string absolute = m_base + "\\DebugData\\01_First\\x.png";

  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug);
    CResourceManager& m = Make(debug);
    auto girl = Take(m.GetPolyData("chr\\girl", false));
    ASSERT_TRUE(girl);
    EXPECT_EQ(static_cast<FakePolyData*>(girl.get())->m_model, Text(debug ? "loose" : "archived"));
    EXPECT_EQ(static_cast<FakePolyData*>(girl.get())->m_fileName, "chr\\girl\\girl.pol");
    // A folder is no file: the archive's model is read.
    EXPECT_FALSE(m.LooseFileExists("chr\\boy\\boy.pol"));
    auto boy = Take(m.GetPolyData("chr\\boy", false));
    ASSERT_TRUE(boy);
    EXPECT_EQ(static_cast<FakePolyData*>(boy.get())->m_model, Text("archived boy"));
    // Both names lead to the same file, which does exist, so in debug mode the refusal comes from
    // the name leaving the 3-D folder.
    for (const std::string& name : {std::string("..\\x.png"), absolute}) {
      EXPECT_FALSE(m.LooseFileExists(name)) << name;
      EXPECT_FALSE(m.Exists(name)) << name;
      EXPECT_FALSE(Take(m.GetSurface(name))) << name;
      Bytes bytes;
      EXPECT_FALSE(m.ReadLooseFile(name, bytes)) << name;
    }
    // The archive key is not a loose name: it still reads.
    auto x = Take(m.GetSurface("x.png"));
    ASSERT_TRUE(x);
    // 1, 2, 3 is the archive's picture; the file outside has 9, 9, 9. An RGB picture gets 255 as
    // its alpha.
    EXPECT_EQ(PixelOf(x.get()), (Bytes{1, 2, 3, 255}));
  }
}

TEST_F(ResourceManagerTest, ModelFilesRequiredAndOptional) {
  WriteArchive({VqrEntry::Stored("a\\a.pol", Text("model a")),
                VqrEntry::Stored("b\\b.pol", Text("model b")),
                VqrEntry::Stored("b\\b.opr", Text("props b")), VqrEntry::Stored("e\\e.pol", {}),
                VqrEntry::Stored("e\\e.opr", Text("props e"))});
  CResourceManager& m = Make(false);
  auto a = Take(m.GetPolyData("a", true));  // no properties file: loads without
  ASSERT_TRUE(a);
  EXPECT_TRUE(static_cast<FakePolyData*>(a.get())->m_properties.empty());
  EXPECT_TRUE(static_cast<FakePolyData*>(a.get())->m_merge);
  auto b = Take(m.GetPolyData("b", false));
  ASSERT_TRUE(b);
  EXPECT_EQ(static_cast<FakePolyData*>(b.get())->m_properties, Text("props b"));
  EXPECT_FALSE(Take(m.GetPolyData("missing", false)));
  EXPECT_FALSE(Take(m.GetPolyData("e", false)));  // empty model file
  // Models a and b only: the missing model and the empty one are turned down before anything is
  // loaded.
  EXPECT_EQ(m_fakes.models.loads, 2);
  // A failed load is not cached and its object is gone.
  m_fakes.models.loadAnswer = false;
  // Otherwise the next request for a would be answered from the cache and never reach the failing
  // load.
  m.GetPolyCache().Clear();
  a = nullptr;
  b = nullptr;
  EXPECT_FALSE(Take(m.GetPolyData("a", false)));
  EXPECT_EQ(m_fakes.models.alive, 0);
  EXPECT_EQ(m.GetPolyCache().GetCount(), 0u);
}

TEST_F(ResourceManagerTest, CachedModelsLiveUntilThePurgeAfterTheirLastUser) {
  WriteArchive({VqrEntry::Stored("a\\a.pol", Text("model a"))});
  CResourceManager& m = Make(false);
  auto& cache = m.GetPolyCache();
  FakePolyData* first = static_cast<FakePolyData*>(m.GetPolyData("a", false));
  ASSERT_TRUE(first);
  // A hit reads nothing and answers the same object; the merge choice of the first load holds.
  FakePolyData* again = static_cast<FakePolyData*>(m.GetPolyData("a", true));
  EXPECT_EQ(again, first);
  EXPECT_FALSE(again->m_merge);
  EXPECT_EQ(m_fakes.models.loads, 1);
  // Two from the requests and one held by the cache.
  EXPECT_EQ(first->GetRefCount(), 3);

  // Released down to the cache's reference: a candidate, deleted by the next purge.
  EXPECT_EQ(again->Release(), 2);
  // Two is not low enough: only a release that leaves the cache's reference alone makes a
  // candidate.
  EXPECT_EQ(cache.GetCandidateCount(), 0u);
  EXPECT_EQ(first->Release(), 1);
  EXPECT_EQ(cache.GetCandidateCount(), 1u);
  // Taken again before the purge: it survives and is the same object.
  FakePolyData* taken = static_cast<FakePolyData*>(m.GetPolyData("a", false));
  EXPECT_EQ(taken, first);
  // An object taken since its release has two references, so the purge must pass it over whatever
  // was marked before.
  EXPECT_EQ(cache.Purge(), 0u);
  EXPECT_EQ(m_fakes.models.alive, 1);
  taken->Release();
  EXPECT_EQ(cache.Purge(), 1u);
  EXPECT_EQ(m_fakes.models.alive, 0);
  EXPECT_EQ(cache.GetCount(), 0u);

  // After a clear, a held object keeps working and its last release deletes it; a release
  // down to one marks nothing.
  FakePolyData* held = static_cast<FakePolyData*>(m.GetPolyData("a", false));
  ASSERT_TRUE(held);
  // Three references now: the cache's and two of the test's. The clear takes one, so the next
  // release leaves 1, which belongs to the test; marking it would let a purge delete an object in
  // use.
  held->AddRef();
  m.ClearCaches();
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_EQ(held->m_model, Text("model a"));
  EXPECT_EQ(held->Release(), 1);
  EXPECT_EQ(cache.GetCandidateCount(), 0u);
  EXPECT_EQ(held->Release(), 0);
  EXPECT_EQ(m_fakes.models.alive, 0);
}

TEST_F(ResourceManagerTest, MotionsAreKeyedByFolderAndName) {
  WriteArchive({VqrEntry::Stored("chr\\girl\\walk.mot", Text("motion")),
                VqrEntry::Stored("chr\\girl\\walk.mpr", Text("keys")),
                VqrEntry::Stored("chr\\girl\\run.mot", {})});
  CResourceManager& m = Make(false);
  EXPECT_TRUE(m.MotionExists("chr\\girl", "walk"));
  auto walk = Take(m.GetMotionData("chr\\girl", "walk"));
  ASSERT_TRUE(walk);
  // The key joins folder and name with a slash, where paths use a backslash.
  EXPECT_EQ(walk->GetCacheName(), "chr\\girl/walk");
  EXPECT_EQ(static_cast<FakeMotionData*>(walk.get())->m_motion, Text("motion"));
  EXPECT_EQ(static_cast<FakeMotionData*>(walk.get())->m_properties, Text("keys"));
  // The same object again, without a second load: the count below stays 1, as the empty and the
  // missing motion never get as far as loading.
  EXPECT_EQ(Take(m.GetMotionData("chr\\girl", "walk")).get(), walk.get());
  EXPECT_FALSE(Take(m.GetMotionData("chr\\girl", "run")));   // empty
  EXPECT_FALSE(Take(m.GetMotionData("chr\\girl", "jump")));  // missing
  EXPECT_EQ(m_fakes.motions.loads, 1);
}

TEST_F(ResourceManagerTest, MotionHolderKeepsTheCachedMotionOrNothing) {
  // Puts the real motion class in place of the fake, so that the file's bytes are parsed and a bad
  // version is found.
  murlengine::GetObjectMakers().m_motionData = [](const std::string& key,
                                                  murlengine::CResourceCacheBase* cache) {
    return new murlengine::CMotionData(key, cache);
  };
  omrtest::MotSpec bad = omrtest::ChainMotion(1, 1, 1);
  bad.version = 2;
  WriteArchive(
      {VqrEntry::Stored("chr\\girl\\walk.mot", omrtest::MakeMot(omrtest::ChainMotion(3, 2, 3))),
       VqrEntry::Stored("chr\\girl\\bad.mot", omrtest::MakeMot(bad))});
  CResourceManager& m = Make(false);
  auto* holder = new murlengine::CMotion(&m);
  const auto holdsNothing = [&](const char* what) {
    EXPECT_EQ(holder->GetData(), nullptr) << what;
    EXPECT_EQ(holder->GetName(), "") << what;
    EXPECT_EQ(holder->GetBoneCount(), 0) << what;
  };
  // An empty name is a valid way to hold nothing: it succeeds, while a motion that cannot be had
  // fails and leaves the holder just as empty.
  EXPECT_TRUE(holder->SetMotion("chr\\girl", ""));
  holdsNothing("empty name");
  ASSERT_TRUE(holder->SetMotion("chr\\girl", "walk"));
  EXPECT_EQ(holder->GetName(), "walk");
  EXPECT_EQ(holder->GetBoneCount(), 3);
  ASSERT_NE(holder->GetData(), nullptr);
  EXPECT_EQ(holder->GetData()->GetCacheName(), "chr\\girl/walk");
  EXPECT_EQ(holder->GetData()->GetRefCount(), 2);  // the holder's and the cache's
  // The first round starts with the walk motion held, so it shows that a failed SetMotion does not
  // keep the old one.
  for (const char* name : {"jump", "bad"}) {
    EXPECT_FALSE(holder->SetMotion("chr\\girl", name));
    holdsNothing(name);
  }
  // The walk motion was let go: the cache alone holds it now.
  EXPECT_EQ(m.GetMotionCache().GetCandidateCount(), 1u);
  // One message for two failures: the missing motion is silent, the wrong version is reported.
  EXPECT_EQ(Reported(), "MOTファイル【 2 】には対応していません\n");
  holder->Release();
}

TEST_F(ResourceManagerTest, ArchiveStatesAndReads) {
  // No archive: Init succeeds and everything is absent.
  CResourceManager& m = Make(false);
  EXPECT_FALSE(m.Exists("a\\a.pol"));
  CResourceData data;
  // Absence is not an error here: the read succeeds with a null pointer and size 0, so callers
  // must check the data and not only the answer.
  EXPECT_TRUE(m.ReadResource("a\\a.pol", data));
  EXPECT_EQ(data.GetData(), nullptr);
  EXPECT_EQ(data.GetSize(), 0u);
  EXPECT_FALSE(Take(m.GetPolyData("a", false)));

  // A damaged entry reports itself by name in every read path.
  VqrEntry bad = VqrEntry::Zlb("bad.litp", Text("0123456789"));
  // A wrong tag on one compressed entry leaves the archive itself good, so Init succeeds and only
  // reading this entry fails.
  bad.zlbTag = "ZLX";
  WriteArchive({bad});
  CResourceManager& m2 = Make(false);
  EXPECT_FALSE(m2.ReadResource("bad.litp", data));
  EXPECT_EQ(Reported(), "VQRデータ【 bad.litp 】の取得に失敗しました\n");
  IMemory* memory = nullptr;
  EXPECT_FALSE(m2.ReadResourceMemory("bad.litp", memory));
  EXPECT_FALSE(m2.ReadArchiveEntry("bad.litp", memory));
  EXPECT_EQ(memory, nullptr);
  EXPECT_FALSE(m2.GetLightParams("bad.litp"));
  EXPECT_NE(Reported(), "");

  // A damaged archive fails Init and names itself on the debug output.
  WriteFile(m_dir.Path() / "Data" / "3DData.qzr", Text("VQR"));
  // Set up before Make, so that what Init writes is caught. The file now holds only the letters
  // VQR, which is no complete header.
  omrtest::DebugCapture debug;
  Make(false, false);
  EXPECT_EQ(debug.Text(), "VQRファイルのヘッダ解析に失敗しました。【" + PathAddSeparator(m_base) +
                              "Data\\3DData.qzr】\n");
}

TEST_F(ResourceManagerTest, LightParametersAreReadEveryTime) {
  std::vector<float> values = omrtest::LightParamDefaults();
  values[5] = 42.0f;
  WriteArchive(
      {VqrEntry::Stored("light\\day.litp", omrtest::MakeLitp(omrtest::LitpSpec().Values(values))),
       VqrEntry::Stored("light\\short.litp", Text("LIT"))});
  CResourceManager& m = Make(false);
  murlengine::CLightParamList* a = m.GetLightParams("light\\day.litp");
  murlengine::CLightParamList* b = m.GetLightParams("light\\day.litp");
  ASSERT_TRUE(a && b);
  // Not cached: each call makes a new object that the caller must release.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetValue(5), 42.0f);
  a->Release();
  b->Release();
  EXPECT_EQ(m.GetLightParams("light\\short.litp"), nullptr);
  EXPECT_EQ(m.GetLightParams("light\\none.litp"), nullptr);
}

TEST_F(ResourceManagerTest, EffectsKeepTheirSoundAndAMissingSoundIsAskedAgain) {
  WriteArchive({VqrEntry::Stored("fx\\fire\\fire.3de", Text("effect text")),
                VqrEntry::Stored("fx\\fire\\fire.wav", Text("RIFF sound")),
                VqrEntry::Stored("fx\\ice\\ice.3de", Text("ice text")),
                VqrEntry::Stored("..\\up\\up.3de", Text("climbing"))});
  // Debug mode is on so that effects get a loose path and the late sound file can be found.
  CResourceManager& m = Make(true);
  auto fire = Take(m.GetParticleEffect("fx\\fire"));
  ASSERT_TRUE(fire);
  auto* fake = static_cast<omrtest::FakeParticleEffect*>(fire.get());
  EXPECT_EQ(fake->m_text, Text("effect text"));
  // The text came from the archive, yet the path is the loose file's, where a change would be
  // saved.
  EXPECT_EQ(fake->GetFilePath(), m_base + "\\DebugData\\01_First\\3D\\fx\\fire\\fire.3de");
  IMemory* sound = fire->GetSoundData();
  ASSERT_TRUE(sound);
  EXPECT_EQ(Bytes(static_cast<uint8_t*>(sound->GetPtr()),
                  static_cast<uint8_t*>(sound->GetPtr()) + sound->GetSize()),
            Text("RIFF sound"));
  // One reference for the map and one for the effect; a second effect shares the bytes.
  auto fire2 = Take(m.GetParticleEffect("fx\\fire"));
  EXPECT_NE(fire2.get(), fire.get());
  EXPECT_EQ(fire2->GetSoundData(), sound);
  // AddRef counts itself: map, two effects and this call make 4; with the second effect gone, 3.
  EXPECT_EQ(sound->AddRef(), 4);
  sound->Release();
  fire2 = nullptr;
  EXPECT_EQ(sound->AddRef(), 3);
  sound->Release();

  auto ice = Take(m.GetParticleEffect("fx\\ice"));
  ASSERT_TRUE(ice);
  // The missing sound is not remembered as missing, so the file written next is found by the
  // following effect without a new manager.
  EXPECT_EQ(ice->GetSoundData(), nullptr);
  WriteLoose("fx\\ice\\ice.wav", Text("late sound"));
  auto ice2 = Take(m.GetParticleEffect("fx\\ice"));
  ASSERT_TRUE(ice2 && ice2->GetSoundData());
  EXPECT_EQ(ice2->GetSoundData()->GetSize(), 10);

  // An archived effect whose name climbs out of the 3-D folder has no loose file to be saved to.
  auto up = Take(m.GetParticleEffect("..\\up"));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->GetFilePath(), "");
  up = nullptr;

  // A failed text load gives null and leaves no effect behind.
  m_fakes.effects.loadAnswer = false;
  EXPECT_FALSE(Take(m.GetParticleEffect("fx\\fire")));
  EXPECT_FALSE(Take(m.GetParticleEffect("fx\\none")));
  fire = nullptr;
  ice = nullptr;
  ice2 = nullptr;
  EXPECT_EQ(m_fakes.effects.alive, 0);
}

TEST_F(ResourceManagerTest, PictureKeysShareLinkedEntriesAndSeparateCompositions) {
  WriteArchive({VqrEntry::Stored("a.png", Png(2, 2, {10, 20, 30})),
                VqrEntry::Link("alias.png", "a.png"),
                VqrEntry::Stored("b.png", Png(2, 2, {0x40}))});
  CResourceManager& m = Make(false);
  auto a = Take(m.GetSurface("a.png"));
  auto alias = Take(m.GetSurface("alias.png"));
  ASSERT_TRUE(a);
  // The link is followed before the key is made, so both names give the same object under a.png.
  EXPECT_EQ(alias.get(), a.get());
  auto withAlpha = Take(m.GetSurfaceWithAlphaFile("a.png", "b.png"));
  auto inverted = Take(m.GetSurfaceWithInvertedAlphaFile("a.png", "b.png"));
  auto fromColour = Take(m.GetSurfaceAlphaFromColour("alias.png"));
  ASSERT_TRUE(withAlpha && inverted && fromColour);
  EXPECT_EQ(withAlpha->GetCacheName(), "a.png/b.png");
  // The key is colour/alpha, with :A added for the inverted form; without the suffix the two
  // compositions would share one entry.
  EXPECT_EQ(inverted->GetCacheName(), "a.png/b.png:A");
  EXPECT_EQ(fromColour->GetCacheName(), "a.png:A");
  EXPECT_EQ(PixelOf(withAlpha.get(), 1, 1), (Bytes{10, 20, 30, 0x40}));
  // Inverting is 255 minus the value: 0x40 is 64, and 191 is 0xBF.
  EXPECT_EQ(PixelOf(inverted.get(), 1, 1), (Bytes{10, 20, 30, 0xBF}));
  EXPECT_EQ(PixelOf(fromColour.get(), 1, 1), (Bytes{10, 20, 30, 0}));  // an RGB picture
  // These are a.png and the three compositions; b.png was only an ingredient and is not kept.
  EXPECT_EQ(m.GetPictureCache().GetCount(), 4u);
  EXPECT_EQ(Take(m.GetSurfaceWithAlphaFile("alias.png", "b.png")).get(), withAlpha.get());

  // Released to the cache's reference, a picture is purged; one released after a clear is not
  // marked.
  a = nullptr;
  alias = nullptr;
  EXPECT_EQ(m.GetPictureCache().Purge(), 1u);
  CResourceSurface* held = withAlpha.Detach();
  held->AddRef();
  m.ClearCaches();
  EXPECT_EQ(held->Release(), 1);
  EXPECT_EQ(m.GetPictureCache().GetCandidateCount(), 0u);
  EXPECT_EQ(held->Release(), 0);
  EXPECT_EQ(Reported(), "");
}

TEST_F(ResourceManagerTest, PictureMessages) {
  WriteArchive({VqrEntry::Stored("c.png", Png(4, 4, {1, 2, 3})),
                VqrEntry::Stored("small.png", Png(2, 2, {0x40})),
                VqrEntry::Stored("broken.png", Text("not a picture")),
                VqrEntry::Stored("loose.png", Png(4, 4, {7}))});
  WriteLoose("lc.png", Png(4, 4, {1, 2, 3}));
  WriteLoose("lsmall.png", Png(2, 2, {0x40}));
  CResourceManager& m = Make(true);

  struct Case {
    const char* name;
    bool inverted;
    const char* colour;
    const char* alpha;
    std::string message;
  };
  // When the colour is a loose file the alpha must be loose too: loose.png lies only in the
  // archive and counts as missing. Plain and inverted composition differ in what they report, so
  // the empty messages are part of the rule.
  const Case cases[] = {
      {"loose colour, archived alpha", false, "lc.png", "loose.png",
       "アルファマップファイル【 loose.png 】が存在しませんでした\n"},
      {"loose colour, archived alpha, inverted", true, "lc.png", "loose.png",
       "アルファマップファイル【 loose.png 】が存在しませんでした\n"},
      {"sizes differ", false, "lc.png", "lsmall.png",
       "統合されるテクスチャの尺寸が一致しません。4 x 4 != 2 x 2\n"},
      {"sizes differ, inverted: silent", true, "lc.png", "lsmall.png", ""},
      {"archived sizes differ, inverted", true, "c.png", "small.png",
       "【 c.png 】\n【 small.png 】\nサーフェス統合に失敗しました\n"},
      {"archived undecodable alpha, inverted", true, "c.png", "broken.png",
       "【 broken.png 】\nＣＧの展開に失敗しました\n"},
      {"archived undecodable colour, inverted", true, "broken.png", "c.png",
       "【 broken.png 】\nＣＧの展開に失敗しました\n"},
      {"archived undecodable alpha: silent", false, "c.png", "broken.png", ""},
      {"archived alpha missing, inverted: silent", true, "c.png", "none.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CResourceSurface* s = c.inverted ? m.GetSurfaceWithInvertedAlphaFile(c.colour, c.alpha)
                                     : m.GetSurfaceWithAlphaFile(c.colour, c.alpha);
    EXPECT_EQ(s, nullptr);
    // Reading the queue empties it, so each case sees only its own message.
    EXPECT_EQ(Reported(), c.message);
  }
  EXPECT_EQ(m.GetPictureCache().GetCount(), 0u);
}

TEST_F(ResourceManagerTest, CompositionByDepthAndPlanes) {
  using omrtest::DepthSurface;
  CResourceManager& m = Make(false);
  auto alphaOf = [](ISurface* s) { return s ? int(s->GetPixelAddress(1, 1)[3]) : -1; };
  // The last two arguments give the pixel plane and the alpha plane; Fill sets the bytes of every
  // pixel.
  DepthSurface colour24(2, 2, 24, true, false);
  colour24.Fill({11, 22, 33});
  DepthSurface alpha32(2, 2, 32, true, true);
  alpha32.Fill({1, 2, 3, 0x70});
  DepthSurface alpha8(2, 2, 8, true, false);
  alpha8.Fill({0x40});
  DepthSurface alpha24(2, 2, 24, true, false);
  alpha24.Fill({0x50, 9, 9});
  DepthSurface colour32(2, 2, 32, true, true);
  colour32.Fill({0x30, 5, 6, 7});
  DepthSurface colour32NoAlpha(2, 2, 32, true, false);
  colour32NoAlpha.Fill({0x30, 5, 6, 7});
  DepthSurface empty(2, 2, 32, false, false);

  struct Case {
    const char* name;
    ISurface* made;
    Bytes pixel;  // -1 bytes are not compared
  };
  // Plain alpha comes from byte 3 of a 32-bit source with an alpha plane and from byte 0 of 8-bit
  // and 24-bit ones. The inverted forms use byte 0 even at 32 bits: alpha32 gives 255 - 1 = 254,
  // not 255 - 0x70, and colour32 gives 255 - 0x30 = 0xCF. A source without planes, or a 32-bit
  // colour without an alpha plane, counts as 255, so inverted it is 0.
  const Case cases[] = {
      {"24-bit colour + 32-bit alpha",
       m.CombineWithAlphaFile(&colour24, &alpha32),
       {11, 22, 33, 0x70}},
      {"24-bit colour + 8-bit alpha",
       m.CombineWithAlphaFile(&colour24, &alpha8),
       {11, 22, 33, 0x40}},
      {"24-bit colour + 24-bit alpha",
       m.CombineWithAlphaFile(&colour24, &alpha24),
       {11, 22, 33, 0x50}},
      {"alpha without planes: 255", m.CombineWithAlphaFile(&colour24, &empty), {11, 22, 33, 255}},
      {"inverted 8-bit alpha",
       m.CombineWithInvertedAlphaFile(&colour24, &alpha8),
       {11, 22, 33, 0xBF}},
      {"inverted 32-bit alpha: byte 0",
       m.CombineWithInvertedAlphaFile(&colour24, &alpha32),
       {11, 22, 33, 254}},
      {"inverted alpha without planes: 0",
       m.CombineWithInvertedAlphaFile(&colour24, &empty),
       {11, 22, 33, 0}},
      {"8-bit colour spreads", m.CombineWithAlphaFile(&alpha8, &alpha8), {0x40, 0x40, 0x40, 0x40}},
      {"32-bit with alpha plane", m.MakeInvertedAlphaSurface(&colour32), {0x30, 5, 6, 0xCF}},
      {"32-bit without alpha plane", m.MakeInvertedAlphaSurface(&colour32NoAlpha), {0x30, 5, 6, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.made, nullptr);
    EXPECT_EQ(PixelOf(c.made, 1, 1), c.pixel);
    // The composed surfaces were made while the table was filled, so each has to be released here.
    c.made->Release();
  }
  // No pixel plane in the source: the target is filled with 255.
  RefPtr<ISurface> target = Take(m_factory->CreateSurface(2, 2, 32));
  EXPECT_TRUE(m.CopyPixels(target.get(), &empty));
  EXPECT_EQ(PixelOf(target.get(), 1, 1), (Bytes{255, 255, 255, 255}));
  EXPECT_EQ(alphaOf(target.get()), 255);
  // Refused: a colour without pixels, a size that differs, a target that is not 32 bits.
  EXPECT_EQ(m.CombineWithAlphaFile(&empty, &alpha8), nullptr);
  EXPECT_EQ(m.MakeInvertedAlphaSurface(&empty), nullptr);
  DepthSurface wide(3, 2, 32, true, true);
  EXPECT_FALSE(m.CopyPixels(&wide, &colour24));
  // A 24-bit pixel has no fourth byte for alpha to go to, so both functions refuse the target.
  EXPECT_FALSE(murlengine::CopyAlphaFrom(&colour24, &alpha8));
  EXPECT_FALSE(murlengine::FillAlphaByte(&colour24, 1));
  EXPECT_EQ(Reported(), "");
}

// The worker's releases mark candidates while the main thread purges them, so requests, marks and
// deletions meet in many orders. A purge that deleted a model just handed out, or two locks taken
// in opposite orders, could show up here as a wrong count, a crash or a hang.
TEST_F(ResourceManagerTest, WorkerReleasesWhileTheMainThreadPurges) {
  WriteArchive({VqrEntry::Stored("a\\a.pol", Text("a")), VqrEntry::Stored("b\\b.pol", Text("b"))});
  CResourceManager& m = Make(false);
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::thread worker([&] {
    for (int i = 0; i < 10000; ++i) {
      // Two names in turn leave each model unused for a round, which gives the purge a chance to
      // delete it and force a fresh load.
      murlengine::CPolyData* data = m.GetPolyData(i % 2 ? "a" : "b", false);
      if (!data)
        ++failures;
      else
        data->Release();
    }
    done = true;
  });
  while (!done) m.GetPolyCache().Purge();
  worker.join();
  // The last release may come after the loop's last purge, so one more runs once the worker has
  // ended.
  m.GetPolyCache().Purge();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(m.GetPolyCache().GetCount(), 0u);
  EXPECT_EQ(m_fakes.models.alive, 0);
}

TEST(ResourceData, BytesComeFromTheBufferOrTheVector) {
  CResourceData none;
  EXPECT_EQ(none.GetData(), nullptr);
  EXPECT_EQ(none.GetSize(), 0u);
  CResourceData loose;
  // Bytes gives the vector itself to fill; with no memory buffer set, GetData and GetSize answer
  // from it.
  loose.Bytes() = {1, 2, 3};
  EXPECT_EQ(loose.GetData()[2], 3);
  EXPECT_EQ(loose.GetSize(), 3u);
}

}  // namespace
