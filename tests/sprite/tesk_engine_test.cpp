// The sprite engine: start-up, the sprite lists, the sprite functions, draw plug-ins, the surface
// lookup and the frame counter.
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/cg_manager.h"
#include "sprite/sprite_rig.h"
#include "support/zpk_writer.h"

namespace {

using omrtest::GetPixel;
using omrtest::Rgba;
using tarvolin::CSprite;

// A 100 × 10 CG whose pixel in column x has red x, green 7, blue 9, alpha 255.
std::vector<uint8_t> ColumnQnt() {
  std::vector<uint8_t> rgba;
  // Pixels go in row by row, four bytes each. Since x stays below 100 the cast to a byte loses
  // nothing, so a pixel's red value tells which CG column it came from.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 100; ++x) rgba.insert(rgba.end(), {uint8_t(x), 7, 9, 255});
  return omrtest::Qnt(100, 10, rgba);
}

// A started rig with "bg01" (the column CG) in the archive.
class SpriteEngineTest : public ::testing::Test {
 protected:
  // The archive is written before the rig starts. A failed assertion here makes gtest skip the
  // test body, so the tests may use the engine without checking for it.
  void SetUp() override {
    omrtest::ZpkWriter archive;
    archive.Add("bg01.qnt", ColumnQnt());
    m_rig.m_cg.WriteArchive(archive);
    ASSERT_TRUE(m_rig.Start());
  }
  omrtest::SpriteRig m_rig;
};

TEST(SpriteListTest, FreeNumberIsTheLowestGapFromOne) {
  struct Case {
    std::vector<int32_t> numbers;
    int32_t free;
  };
  // The search counts up from 1 and stops at the first number not in the list: {1, 2, 3, 7} gives
  // 4 although 7 is taken, and {2, 3} gives 1.
  const Case cases[] = {{{1, 2, 3, 7}, 4},
                        {{2, 3}, 1},
                        {{}, 1},
                        {{1}, 2},
                        // Numbers below 1 never hide 1 itself.
                        {{-5, 1, 2}, 3},
                        {{0, 1, 3}, 2},
                        {{-1, 0, 2}, 1}};
  for (const Case& c : cases) {
    tarvolin::CSpriteList list;
    for (int32_t n : c.numbers) list.Insert(new CSprite(n));
    EXPECT_EQ(list.GetFreeNumber(), c.free) << ::testing::PrintToString(c.numbers);
  }
}

// The list remembers how far it is filled: asking, erasing and filling in any order still gives
// the lowest gap.
TEST(SpriteListTest, FreeNumberFollowsErasesAndRefills) {
  tarvolin::CSpriteList list;
  // Each new sprite takes the number the list has just offered, so six rounds fill 1 to 6 and the
  // next offer is 7.
  for (int32_t i = 0; i < 6; ++i) list.Insert(new CSprite(list.GetFreeNumber()));
  EXPECT_EQ(list.GetFreeNumber(), 7);
  list.Erase(3);
  EXPECT_EQ(list.GetFreeNumber(), 3);
  // Filling the gap at 3 must carry the answer past 4, 5 and 6, which are still held, straight to
  // 7.
  list.Insert(new CSprite(3));
  EXPECT_EQ(list.GetFreeNumber(), 7);
  // Two gaps are open at once. The lower one is offered first; once 1 is filled again, the answer
  // must pass 2 to 5 and stop at 6, not return to 7.
  list.Erase(1);
  list.Erase(6);
  EXPECT_EQ(list.GetFreeNumber(), 1);
  list.Insert(new CSprite(1));
  EXPECT_EQ(list.GetFreeNumber(), 6);
  list.Clear();
  // With the list cleared, a fill mark left over from the earlier six sprites would give a wrong
  // number here; 2 alone leaves 1 free.
  list.Insert(new CSprite(2));
  EXPECT_EQ(list.GetFreeNumber(), 1);
}

TEST(SpriteEngineStartTest, EachRequiredServiceIsNeeded) {
  const GUID required[] = {kGuidWindow,      kGuidTimer, kGuidHalm0Ini,         kGuidHalmxPath,
                           kGuidSetCallback, kGuidGraph, kGuidDrawPluginManager};
  for (const GUID& guid : required) {
    omrtest::SpriteRig rig;
    // The CG part is started alone, not the whole rig, so that the test itself can create the
    // engine with one service missing and see the start fail. The service has to be marked missing
    // before InitTeskEngine looks for it.
    ASSERT_TRUE(rig.m_cg.Start());
    rig.System().m_missing.insert(omrtest::GuidText(guid));
    tarvolin::CreateTeskEngine(&rig);
    EXPECT_FALSE(tarvolin::InitTeskEngine()) << omrtest::GuidText(guid);
    EXPECT_FALSE(tarvolin::GetTeskEngine()->IsStarted());
  }
  // The loop's rigs have gone out of scope by now, so this also depends on no engine outliving its
  // rig.
  EXPECT_FALSE(tarvolin::InitTeskEngine());  // no engine at all
}

TEST_F(SpriteEngineTest, StartPublishesTheLookupAndAnswersTheManager) {
  EXPECT_EQ(m_rig.m_registry.m_services.size(), 2u);
  IInterface* lookup = m_rig.m_registry.m_services[omrtest::GuidText(kGuidChangeNumToISurface)];
  EXPECT_NE(lookup, nullptr);
  EXPECT_EQ(m_rig.m_registry.m_services[omrtest::GuidText(kGuidChangeNumToISurface2)], lookup);
  EXPECT_EQ(m_rig.System().m_finalizers.size(), 1u);

  void* manager = tarvolin::QueryInterface(kGuidDrawD3DPluginManager);
  EXPECT_EQ(manager, m_rig.Engine().PluginManager());
  // The graph is a service the engine needs from others, so the engine does not answer for it.
  EXPECT_EQ(tarvolin::QueryInterface(kGuidGraph), nullptr);
  // The component's supplier row answers the same object.
  const ComponentDescriptor& descriptor = tarvolin::TeskEngineComponent();
  ASSERT_EQ(descriptor.supplierRows.size(), 1u);
  EXPECT_EQ(descriptor.supplierRows[0].answer(), manager);
  // The teardown's first phase: the registry no longer names the lookup and got its reference
  // back, while the engine still stands.
  descriptor.letGo();
  EXPECT_EQ(m_rig.m_registry.m_services[omrtest::GuidText(kGuidChangeNumToISurface)], nullptr);
  EXPECT_EQ(m_rig.m_registry.m_refCount, 1);
  EXPECT_EQ(descriptor.supplierRows[0].answer(), manager);
  // letGo has already given the registry's reference back. The deletion must not release it a
  // second time, which is why the count is expected to be 1 again below.
  tarvolin::DeleteTeskEngine();
  // The row looks the manager up at the time of the call, so it follows the engine's deletion
  // instead of handing out an old pointer.
  EXPECT_EQ(descriptor.supplierRows[0].answer(), nullptr);
  // Nor after the engine went.
  EXPECT_EQ(m_rig.m_registry.m_services[omrtest::GuidText(kGuidChangeNumToISurface)], nullptr);
  EXPECT_EQ(m_rig.m_registry.m_services[omrtest::GuidText(kGuidChangeNumToISurface2)], nullptr);
  EXPECT_EQ(m_rig.m_registry.m_refCount, 1);
}

TEST_F(SpriteEngineTest, CGRectIsClippedToTheCG) {
  // Horizontally the rectangle spans -10 to 20, which leaves columns 0 to 19 and a width of 20;
  // vertically it spans 2 to 102, cut at 10, which leaves 8 rows.
  ASSERT_TRUE(tarvolin::SetSpriteCGRect(1, "bg01", -10, 2, 30, 100));
  CSprite* sprite = m_rig.Model().Current().Find(1);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->m_width, 20);
  EXPECT_EQ(sprite->m_height, 8);
  // Red equal to x shows that the part left of the CG was cut away, not that the picture was
  // shifted or padded.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(GetPixel(sprite->GetSurface(), x, 0).r, x);

  struct Case {
    int32_t x, y, w, h;
  };
  // The first two start exactly on the right and bottom edges, and the third ends exactly at
  // column 0, so none overlaps the CG. INT32_MAX + INT32_MAX does not fit in 32 bits, so the
  // clipping must not wrap round; INT32_MIN + INT32_MAX is -1, still left of the CG.
  const Case refused[] = {{100, 0, 5, 5},
                          {0, 10, 5, 5},
                          {-5, 0, 5, 5},
                          {0, 0, 0, 5},
                          {INT32_MAX, 0, INT32_MAX, 5},
                          {INT32_MIN, 0, INT32_MAX, 5}};
  for (const Case& c : refused)
    EXPECT_FALSE(tarvolin::SetSpriteCGRect(2, "bg01", c.x, c.y, c.w, c.h)) << c.x << " " << c.w;
  EXPECT_FALSE(tarvolin::SetSpriteCGRect(2, "missing", 0, 0, 5, 5));
  // A refused call must not leave an empty sprite behind under the number it was given.
  EXPECT_EQ(m_rig.Model().Current().Find(2), nullptr);
}

TEST_F(SpriteEngineTest, WritableSurfaceCopiesACachedCGOnce) {
  ASSERT_TRUE(tarvolin::SetSpriteCG(1, "bg01"));
  ISurface* cached = m_rig.Model().Current().Find(1)->GetSurface();
  auto* lookup = dynamic_cast<IChangeNumToISurface2*>(
      m_rig.m_registry.m_services[omrtest::GuidText(kGuidChangeNumToISurface2)]);
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->GetSurfaceNoCopy(1), cached);

  ISurface* writable = lookup->GetSurface(1);
  ASSERT_NE(writable, nullptr);
  EXPECT_NE(writable, cached);
  EXPECT_EQ(lookup->GetSurface(1), writable);  // the sprite now owns it alone
  EXPECT_EQ(GetPixel(writable, 42, 3), (Rgba{42, 7, 9, 255}));
  // Changing the copy and then loading the CG again shows that the cached picture keeps its pixels
  // for other users.
  omrtest::SetPixel(writable, 42, 3, Rgba{0, 0, 0, 0});
  RefPtr<ISurface> again = m_rig.m_cg.Load("bg01");
  EXPECT_EQ(again.get(), cached);
  EXPECT_EQ(GetPixel(again.get(), 42, 3), (Rgba{42, 7, 9, 255}));
  EXPECT_EQ(lookup->GetSurface(99), nullptr);
  EXPECT_EQ(lookup->GetSurfaceNoCopy(99), nullptr);
}

TEST_F(SpriteEngineTest, SnapshotKeepsDeletedSpritesDrawable) {
  ASSERT_TRUE(tarvolin::CreateSpriteFilled(3, 4, 2, 10, 20, 30, 40));
  // These values are set before the snapshot so that the comparisons below can tell a copied field
  // from a default one. After the deletion the test reads the snapshot's own sprite, not this
  // pointer.
  CSprite* sprite = m_rig.Model().Current().Find(3);
  sprite->m_x = 5;
  sprite->m_z = 2;
  sprite->m_alpha = 77;
  ASSERT_TRUE(m_rig.Engine().TakeSnapshot());
  ASSERT_TRUE(tarvolin::DeleteSprite(3));
  EXPECT_TRUE(tarvolin::DeleteSprite(3));  // true also when missing
  EXPECT_EQ(m_rig.Model().Current().Find(3), nullptr);

  CSprite* copy = m_rig.Model().Snapshot().Find(3);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_number, 3);
  EXPECT_EQ(copy->m_x, 5);
  EXPECT_EQ(copy->m_z, 2);
  EXPECT_EQ(copy->m_alpha, 77);
  EXPECT_EQ(copy->m_width, 4);
  ASSERT_NE(copy->GetSurface(), nullptr);
  EXPECT_EQ(GetPixel(copy->GetSurface(), 3, 1), (Rgba{10, 20, 30, 40}));

  // Switching snapshots off empties the list; taking one is then a no-op that answers true.
  ASSERT_TRUE(tarvolin::CreateSpritePixelOnly(4, 2, 2));
  EXPECT_TRUE(m_rig.Engine().SetSnapshotEnabled(false));
  EXPECT_TRUE(m_rig.Model().Snapshot().Entries().empty());
  // Sprite 4 exists at this point, so a snapshot that still copied would show up in the list.
  EXPECT_TRUE(m_rig.Engine().TakeSnapshot());
  EXPECT_TRUE(m_rig.Model().Snapshot().Entries().empty());
}

TEST_F(SpriteEngineTest, SurfaceFunctionsCreateTheSpriteAndRefuseBadInput) {
  EXPECT_FALSE(tarvolin::SetSpriteCG(1, "missing"));
  EXPECT_FALSE(tarvolin::CreateSpriteFilled(1, 0, 5, 1, 2, 3, 4));
  EXPECT_FALSE(tarvolin::CreateSpritePixelOnly(1, 5, -1));
  // A size from a script or a control's look is bounded as a picture is (a side of 16,384, 2^26
  // pixels): a combo box a million pixels high makes no surface of that size.
  struct Size {
    int32_t width, height;
  };
  // 16384 x 16384 keeps both sides within the bound but has 2^28 pixels, so it fails on the pixel
  // count; the other sizes fail on a side.
  for (Size size : {Size{16385, 1}, Size{200, 1000000}, Size{16384, 16384}, Size{INT32_MAX, 2}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    EXPECT_FALSE(tarvolin::CreateSpritePixelOnly(1, size.width, size.height));
    EXPECT_FALSE(tarvolin::CreateSpriteFilled(1, size.width, size.height, 1, 2, 3, 4));
  }
  EXPECT_FALSE(tarvolin::SetSpriteCGFile(1, "nothing.qnt"));
  EXPECT_TRUE(m_rig.Model().Current().Entries().empty());
  ASSERT_TRUE(tarvolin::CreateSpritePixelOnly(6, 16384, 1));  // the bound itself is allowed
  ASSERT_TRUE(tarvolin::DeleteSprite(6));

  ASSERT_TRUE(tarvolin::CreateSpritePixelOnly(5, 3, 2));
  ISurface* surface = m_rig.Model().Current().Find(5)->GetSurface();
  EXPECT_TRUE(surface->HasPixel());
  EXPECT_FALSE(surface->HasAlpha());
  ASSERT_TRUE(tarvolin::SetSpriteCG(2, "bg01"));
  const int32_t* numbers = nullptr;
  int32_t count = 0;
  tarvolin::GetSpriteNumberList(&numbers, &count);
  ASSERT_EQ(count, 2);
  // Sprite 5 was created before sprite 2, so this order shows that the list goes by number and not
  // by creation.
  EXPECT_EQ(numbers[0], 2);
  EXPECT_EQ(numbers[1], 5);
}

TEST_F(SpriteEngineTest, SavedSpriteReadsBackAndFailedSavesLeaveNothing) {
  ASSERT_TRUE(tarvolin::CreateSpriteFilled(1, 6, 3, 1, 2, 3, 200));
  const std::string target = m_rig.m_cg.Game() + "\\saved.qnt";
  // Neither 0 nor 2 names a sprite. The third save has a valid sprite but a folder that does not
  // exist, and saving must not create it.
  EXPECT_FALSE(tarvolin::SaveSpriteCG(0, target));
  EXPECT_FALSE(tarvolin::SaveSpriteCG(2, target));
  EXPECT_FALSE(tarvolin::SaveSpriteCG(1, m_rig.m_cg.Game() + "\\no folder\\saved.qnt"));
  EXPECT_FALSE(std::filesystem::exists(m_rig.m_cg.Host() / "no folder"));

  ASSERT_TRUE(tarvolin::SaveSpriteCG(1, target));
  ASSERT_TRUE(tarvolin::SetSpriteCGFile(4, target));
  ISurface* read = m_rig.Model().Current().Find(4)->GetSurface();
  EXPECT_EQ(read->GetWidth(), 6);
  EXPECT_EQ(GetPixel(read, 5, 2), (Rgba{1, 2, 3, 200}));
  size_t files = 0;
  // The saved picture counts 1, .zpk archives count 0 and any other entry counts 1, so a leftover
  // file would raise the total to 2.
  for (const auto& entry : std::filesystem::directory_iterator(m_rig.m_cg.Host()))
    files += entry.path().filename() == "saved.qnt" ? 1
             : entry.path().extension() == ".zpk"   ? 0
                                                    : 1;
  EXPECT_EQ(files, 1u);  // no temporary file left beside it
}

TEST_F(SpriteEngineTest, PluginsBindOnlyToExistingSpritesAndGoAtFinalize) {
  IDrawD3DPluginManager* manager = m_rig.Engine().PluginManager();
  // The plug-in lives on the stack with a count of 1, so every reference the engine takes must be
  // given back before the test ends. Binding raises it to 2, the snapshot to 3, and detaching
  // everywhere brings it back to 1.
  omrtest::CountingPlugin plugin;
  EXPECT_FALSE(manager->SetPlugin(8, &plugin));
  EXPECT_EQ(m_rig.Model().Current().Find(8), nullptr);
  EXPECT_FALSE(manager->RemovePlugin(8));
  // GetSprite creates the sprite when it is missing, while Find and SetPlugin do not.
  m_rig.Model().GetSprite(8);
  EXPECT_FALSE(manager->SetPlugin(8, nullptr));
  ASSERT_TRUE(manager->SetPlugin(8, &plugin));
  EXPECT_TRUE(manager->HasPlugin(8));
  EXPECT_EQ(plugin.m_refCount, 2);
  ASSERT_TRUE(m_rig.Engine().TakeSnapshot());
  EXPECT_EQ(plugin.m_refCount, 3);  // the snapshot shares it
  EXPECT_TRUE(manager->DetachEverywhere(&plugin));
  EXPECT_EQ(plugin.m_refCount, 1);
  EXPECT_FALSE(manager->HasPlugin(8));

  ASSERT_TRUE(manager->SetPlugin(8, &plugin));
  ASSERT_TRUE(m_rig.Engine().TakeSnapshot());
  m_rig.System().RunFinalizers();
  EXPECT_EQ(plugin.m_refCount, 1);
  m_rig.System().RunFinalizers();  // a second run reaches nothing
  // True although the finalizers already dropped the plug-in: the answer depends on the sprite
  // existing, unlike the call above made before sprite 8 was there.
  EXPECT_TRUE(manager->RemovePlugin(8));
}

TEST_F(SpriteEngineTest, CaptureNeedsASurfaceAndAGraphEngine) {
  // The conditions are met one at a time, so each refusal has a single cause: no sprite, no
  // surface, no graph engine, then a capture that fails.
  EXPECT_FALSE(tarvolin::CaptureScreenToSprite(1));
  m_rig.Model().GetSprite(1);
  EXPECT_FALSE(tarvolin::CaptureScreenToSprite(1));  // no surface
  ASSERT_TRUE(tarvolin::SetSpriteCG(1, "bg01"));
  m_rig.m_graphEngineAnswered = false;
  EXPECT_FALSE(tarvolin::CaptureScreenToSprite(1));
  m_rig.m_graphEngineAnswered = true;
  m_rig.m_graphEngine.m_captureWorks = false;
  EXPECT_FALSE(tarvolin::CaptureScreenToSprite(1));
  m_rig.m_graphEngine.m_captureWorks = true;
  ASSERT_TRUE(tarvolin::CaptureScreenToSprite(1));
  EXPECT_EQ(GetPixel(m_rig.Model().Current().Find(1)->GetSurface(), 50, 5), (Rgba{1, 2, 3, 4}));
  // The frame went into a private copy, not into the cached CG.
  EXPECT_EQ(GetPixel(m_rig.m_cg.Load("bg01").get(), 50, 5), (Rgba{50, 7, 9, 255}));
}

TEST_F(SpriteEngineTest, RenderModeAcceptsOnlyKnownModes) {
  EXPECT_TRUE(m_rig.Engine().SetRenderMode(0));
  EXPECT_FALSE(m_rig.Engine().SetRenderMode(2));
  EXPECT_FALSE(m_rig.Engine().SetRenderMode(-1));
  // The refused modes must leave the accepted one in place.
  EXPECT_EQ(m_rig.Engine().m_renderMode, 0);
  EXPECT_TRUE(m_rig.Engine().BuildScene());  // mode 0 builds nothing and succeeds
}

TEST(FrameCounterTest, StaysZeroUntilTheFirstSecond) {
  omrtest::FakeMainSystem system;
  tarvolin::CFPS fps;
  fps.SetClock(&system);
  fps.Restart();
  // Ten ticks fall at 0 to 900 ms. With the one at 1250 ms that makes eleven, and 11 x 1000 / 1250
  // = 8.8.
  for (uint32_t t = 0; t < 1000; t += 100) {
    system.m_time = t;
    fps.Tick();
    EXPECT_EQ(fps.GetFPS(), 0.0f) << t;
  }
  system.m_time = 1250;
  fps.Tick();  // eleven frames in 1250 ms
  EXPECT_FLOAT_EQ(fps.GetFPS(), 8.8f);
  // Only 50 ms into the new window the last rate still stands; had the old window gone on, twelve
  // frames in 1300 ms would give about 9.2.
  system.m_time = 1300;
  fps.Tick();
  EXPECT_FLOAT_EQ(fps.GetFPS(), 8.8f);  // a new window has begun
}

}  // namespace
