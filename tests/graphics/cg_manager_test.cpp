// The CG manager: start-up, the cache, the lookup order over the development folders and the
// archive, DCF chains, the information helper and the CGManager library.
#include "graphics/cg_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cg_rig.h"
#include "iface/library_slots.h"
#include "platform/codepage.h"
#include "platform/string_wrapper.h"
#include "support/dcf_writer.h"
#include "support/message_capture.h"
#include "support/picture_writers.h"
#include "surface_util.h"

namespace {

using cgmanager::CCGCache;
using omrtest::GetPixel;
using omrtest::Rgba;
using omrtest::SolidRgba;

std::vector<uint8_t> RedQnt(int w = 32, int h = 32) {
  return omrtest::Qnt(w, h, SolidRgba(w, h, 200, 0, 0, 128));
}

// A DCF whose every block comes from the base.
std::vector<uint8_t> DcfOver(const std::string& base, int w = 32, int h = 32) {
  omrtest::DcfWriter dcf;
  dcf.baseName = base;
  dcf.picture = omrtest::Qnt(w, h, SolidRgba(w, h, 0, 0, 200, 128));
  dcf.SetBlocks(w, h, 1);
  return dcf.Build();
}

TEST(CGCacheTest, NewestEntryStaysAndEvictsOlderOnes) {
  surfacefactory::CreateSurfaceFactory();
  RefPtr<ISurfaceFactory> factory =
      RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
  RefPtr<CCGCache> cache = RefPtr<CCGCache>::Adopt(new CCGCache(cgmanager::kCacheLimit));
  auto make = [&](int w, int h) {
    return RefPtr<ISurface>::Adopt(factory->CreateSurface(w, h, 32));
  };
  RefPtr<ISurface> a = make(512, 512), b = make(512, 512);  // 1 MiB each
  ASSERT_TRUE(cache->Add("a", a.get()));
  ASSERT_TRUE(cache->Add("b", b.get()));
  EXPECT_FALSE(cache->Add("b", a.get()));  // a present name is refused
  EXPECT_EQ(cache->GetBytes(), 2u << 20);
  // Found names come back with a reference; case matters.
  RefPtr<ISurface> found = RefPtr<ISurface>::Adopt(cache->Find("a"));
  EXPECT_EQ(found.get(), a.get());
  EXPECT_EQ(cache->Find("A"), nullptr);
  // A CG over 16 MiB alone is kept and evicts every older entry.
  RefPtr<ISurface> huge = make(2100, 2048);
  ASSERT_GT(CCGCache::SizeOf(huge.get()), cgmanager::kCacheLimit);
  ASSERT_TRUE(cache->Add("huge", huge.get()));
  EXPECT_EQ(cache->GetCount(), 1u);
  EXPECT_EQ(cache->GetBytes(), CCGCache::SizeOf(huge.get()));
  EXPECT_EQ(cache->Find("a"), nullptr);
  // Eviction drops the least recently used: after a hit on "c", "d" pushes out "huge" only.
  RefPtr<ISurface> c = make(1024, 1024), d = make(1024, 1024);
  ASSERT_TRUE(cache->Add("c", c.get()));
  EXPECT_EQ(cache->GetCount(), 1u);  // huge + c exceed the limit: huge goes
  ASSERT_TRUE(cache->Add("d", d.get()));
  EXPECT_EQ(cache->GetCount(), 2u);
  cache = nullptr;
  factory = nullptr;
  surfacefactory::ReleaseSurfaceFactory();
}

TEST(CGManagerTest, ArchiveLookupCachesAndComposesDcf) {
  omrtest::CGRig rig;
  omrtest::ZpkWriter archive;
  archive.Add("bg01.qnt", RedQnt());
  archive.Add("ev01", DcfOver("bg01"));
  archive.Add("tiny", std::vector<uint8_t>{'Q', 'N', 'T'});
  rig.WriteArchive(archive);
  ASSERT_TRUE(rig.Start());

  RefPtr<ISurface> bg = rig.Load("bg01");
  ASSERT_TRUE(bg);
  EXPECT_EQ(rig.Load("bg01").get(), bg.get());  // the cache's object
  RefPtr<ISurface> ev = rig.Load("ev01");
  ASSERT_TRUE(ev);
  EXPECT_NE(ev.get(), bg.get());
  EXPECT_EQ(GetPixel(ev.get(), 31, 31), (Rgba{200, 0, 0, 128}));
  EXPECT_FALSE(rig.Load("tiny"));
  EXPECT_FALSE(rig.Load("missing"));
  EXPECT_TRUE(rig.Manager().ExistsCG("EV01"));
  EXPECT_FALSE(rig.Manager().ExistsCG("missing"));
}

TEST(CGManagerTest, DcfBaseChainsBackToItselfGiveNull) {
  omrtest::CGRig rig;
  omrtest::ZpkWriter archive;
  archive.Add("self", DcfOver("self"));
  archive.Add("loop_a", DcfOver("loop_b"));
  archive.Add("loop_b", DcfOver("LOOP_A.dcf"));  // the same entry by another spelling
  archive.Add("bg01", RedQnt());
  archive.Add("mid", DcfOver("bg01"));
  archive.Add("top", DcfOver("mid"));  // a chain that ends is fine
  rig.WriteArchive(archive);
  ASSERT_TRUE(rig.Start());
  EXPECT_FALSE(rig.Load("self"));
  EXPECT_FALSE(rig.Load("loop_a"));
  EXPECT_FALSE(rig.Load("loop_b"));
  RefPtr<ISurface> top = rig.Load("top");
  ASSERT_TRUE(top);
  EXPECT_EQ(GetPixel(top.get(), 0, 0), (Rgba{200, 0, 0, 128}));
}

// Each picture of a chain decodes its base first: a chain of 64 DCF pictures loads, a longer one
// (a hostile archive could hold thousands) fails instead of exhausting the stack.
TEST(CGManagerTest, DcfChainsLongerThanSixtyFourFail) {
  omrtest::CGRig rig;
  omrtest::ZpkWriter archive;
  archive.Add("c0", RedQnt());
  for (int i = 1; i <= 65; ++i)
    archive.Add("c" + std::to_string(i), DcfOver("c" + std::to_string(i - 1)));
  rig.WriteArchive(archive);
  ASSERT_TRUE(rig.Start());
  EXPECT_FALSE(rig.Load("c65"));
  RefPtr<ISurface> top = rig.Load("c64");
  ASSERT_TRUE(top);
  EXPECT_EQ(GetPixel(top.get(), 0, 0), (Rgba{200, 0, 0, 128}));
}

// The pictures of a chain wait for their bases at once: past the chain's byte budget the chain
// fails like one past the length cap; pictures already in the cache hold nothing meanwhile.
TEST(CGManagerTest, DcfChainsPastTheirByteBudgetFail) {
  omrtest::CGRig rig;
  omrtest::ZpkWriter archive;
  archive.Add("c0", RedQnt(64, 64));
  for (int i = 1; i <= 4; ++i)
    archive.Add("c" + std::to_string(i), DcfOver("c" + std::to_string(i - 1), 64, 64));
  rig.WriteArchive(archive);
  ASSERT_TRUE(rig.Start());
  rig.Manager().SetDcfChainBudget(3 * 64 * 64 * 4);  // three pictures waiting
  EXPECT_FALSE(rig.Load("c4"));
  RefPtr<ISurface> three = rig.Load("c3");
  ASSERT_TRUE(three);
  EXPECT_EQ(GetPixel(three.get(), 5, 5), (Rgba{200, 0, 0, 128}));
  EXPECT_TRUE(rig.Load("c4"));  // c3 comes from the cache now
}

TEST(CGManagerTest, DevelopmentFoldersInDebugMode) {
  omrtest::CGRig rig;
  omrtest::ZpkWriter archive;
  archive.Add("bg01", RedQnt());
  archive.Add("bg02", RedQnt());
  rig.WriteArchive(archive);
  const std::string first = "DebugData/01_First/CG/";
  rig.Write(first + "bg01.png", omrtest::BuildPng(8, 4, 2, 8, std::vector<uint8_t>(8 * 4 * 3, 9)));
  rig.Write(first + "sub/BG01.qnt", RedQnt(16, 16));
  rig.Write(first + "ch01.qnt", omrtest::Qnt(4, 2, SolidRgba(4, 2, 10, 20, 30), true, false));
  rig.Write(first + "SP/ch01.bmp", omrtest::Bmp8(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
  rig.Write(first + "SP/sp_only.qnt", RedQnt());
  rig.Write("DebugData/02_Last/CG/late.qnt", RedQnt(16, 8));
  rig.Write("DebugData/02_Last/CG/bg02.qnt", RedQnt(16, 8));

  omrtest::DebugCapture debug;
  ASSERT_TRUE(rig.Start(true));
  // The sub-folder's duplicate is reported once, at start-up, and ignored.
  const std::string duplicate = "デバッグＣＧフォルダ内で重複が発生しています【bg01】\n";
  EXPECT_EQ(debug.Pieces(), std::vector<std::string>{duplicate});

  RefPtr<ISurface> bg = rig.Load("bg01");  // the first folder wins over the archive
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->GetWidth(), 8);
  EXPECT_EQ(rig.Load("bg02")->GetWidth(), 32);  // the archive wins over the last folder
  ASSERT_TRUE(rig.Load("late"));
  EXPECT_TRUE(rig.Manager().ExistsCG("LATE.png"));
  EXPECT_FALSE(rig.Manager().ExistsCG("sp_only"));  // "sp" holds companions, not CGs

  // Colour from the CG, alpha from the companion.
  RefPtr<ISurface> ch = rig.Load("ch01");
  ASSERT_TRUE(ch);
  EXPECT_TRUE(ch->HasPixel() && ch->HasAlpha());
  EXPECT_EQ(GetPixel(ch.get(), 0, 0), (Rgba{10, 20, 30, 1}));
  EXPECT_EQ(GetPixel(ch.get(), 3, 1), (Rgba{10, 20, 30, 8}));
  EXPECT_EQ(debug.Pieces().size(), 1u);
}

TEST(CGManagerTest, CompanionNeedsAMatchingPictureAndAPlainName) {
  omrtest::CGRig rig;
  const std::string first = "DebugData/01_First/CG/";
  rig.Write(first + "a/ch01.qnt", omrtest::Qnt(4, 2, SolidRgba(4, 2, 10, 20, 30), true, false));
  rig.Write(first + "a/sp/ch01.bmp", omrtest::Bmp8(2, 2, {1, 2, 3, 4}));  // another size
  rig.Write(first + "a/ch02.qnt", omrtest::Qnt(4, 2, SolidRgba(4, 2, 10, 20, 30), true, false));
  rig.Write(first + "a/sp/ch02.bmp", {'B', 'M'});  // undecodable
  rig.Write(first + "b/ev01.qnt", omrtest::Qnt(4, 2, SolidRgba(4, 2, 1, 2, 3), true, false));
  // A name with '/' still finds "ev01" (its extension is ".x/sub"), but as a companion path it
  // would reach into other folders: such a name gets none.
  rig.Write(first + "b/sp/ev01.x/sub.bmp", omrtest::Bmp8(4, 2, std::vector<uint8_t>(8, 77)));
  rig.Write(first + "b/sp/ev01.bmp", omrtest::Bmp8(4, 2, std::vector<uint8_t>(8, 66)));
  ASSERT_TRUE(rig.Start(true));
  EXPECT_FALSE(rig.Load("ch01"));
  EXPECT_FALSE(rig.Load("ch02"));
  RefPtr<ISurface> plain = rig.Load("ev01.x/sub");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->HasAlpha());
  RefPtr<ISurface> withAlpha = rig.Load("ev01");
  ASSERT_TRUE(withAlpha);
  EXPECT_EQ(GetPixel(withAlpha.get(), 0, 0), (Rgba{1, 2, 3, 66}));
}

TEST(CGManagerTest, FolderLinksBackUpTheTreeAreNotScannedAgain) {
  omrtest::CGRig rig;
  rig.Write("DebugData/01_First/CG/bg01.qnt", RedQnt());
  rig.Write("elsewhere/ch01.qnt", RedQnt());
  const std::filesystem::path cg = rig.Host() / "DebugData" / "01_First" / "CG";
  std::filesystem::create_directory_symlink(".", cg / "again");  // a loop
  std::filesystem::create_directory_symlink(rig.Host() / "elsewhere", cg / "linked");
  omrtest::DebugCapture debug;
  ASSERT_TRUE(rig.Start(true));
  // Scanning through the loop would register every file again, one duplicate line each time.
  EXPECT_TRUE(debug.Pieces().empty());
  EXPECT_TRUE(rig.Load("bg01"));
  EXPECT_TRUE(rig.Manager().ExistsCG("ch01"));  // a link elsewhere is still scanned
}

TEST(CGManagerTest, DevelopmentFoldersAreIgnoredOutsideDebugMode) {
  omrtest::CGRig rig;
  rig.Write("DebugData/01_First/CG/bg01.qnt", RedQnt());
  ASSERT_TRUE(rig.Start(false));
  EXPECT_FALSE(rig.Load("bg01"));
  EXPECT_FALSE(rig.Manager().ExistsCG("bg01"));
}

TEST(CGManagerTest, StartUpAndRefusedArchive) {
  {
    omrtest::CGRig rig;
    std::vector<uint8_t> broken = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h'};
    rig.Write("codeCG.zpk", broken);
    omrtest::MessageCapture boxes;
    EXPECT_TRUE(rig.Start());  // start-up goes on
    ASSERT_EQ(boxes.Count(), 1u);
    const std::string path = platform::ToUtf8(rig.Game() + "\\codeCG.zpk");
    EXPECT_EQ(boxes.LastText(), "CGZPKファイル【 " + path + " 】の読み込みに失敗しました");
  }
  {
    omrtest::CGRig rig;  // no archive is no error
    omrtest::MessageCapture boxes;
    EXPECT_TRUE(rig.Start());
    EXPECT_EQ(boxes.Count(), 0u);
  }
  for (const char* missing :
       {"{C7E47939-262B-432F-8187-880656470CDC}", "{6219FD92-CC7F-44EA-85ED-C629EA0C15E8}"}) {
    omrtest::CGRig rig;
    rig.m_system.m_missing.insert(missing);
    EXPECT_FALSE(rig.Start()) << missing;
    EXPECT_FALSE(rig.Load("bg01"));
  }
  EXPECT_FALSE(cgmanager::InitCGManager());  // no manager
}

TEST(CGManagerTest, InfoAndLibraryCalls) {
  omrtest::CGRig rig;
  omrtest::ZpkWriter archive;
  archive.Add("bg01", omrtest::Qnt(64, 48, SolidRgba(64, 48, 1, 2, 3, 4)));
  rig.WriteArchive(archive);
  ASSERT_TRUE(rig.Start());

  int32_t out[5] = {-1, -2, -3, -4, -5};
  EXPECT_FALSE(cgmanager::GetCGInfo("missing", &out[0], &out[1], &out[2], &out[3], &out[4]));
  EXPECT_EQ(std::vector<int32_t>(out, out + 5), (std::vector<int32_t>{-1, -2, -3, -4, -5}));

  // The library: function 0 asks for existence, 1 for the information; a position the table
  // lacks fails the call.
  const hll::LibraryTable& library = cgmanager::CGManagerLibrary();
  common::CStringWrapper missing("missing"), bg01("bg01");
  auto call = [&](int32_t function, IString* name, bool withOutputs) {
    std::vector<intptr_t> slots(26, 0);
    slots[0] = hll::FromPointer(name);
    if (withOutputs)
      for (int i = 0; i < 5; ++i) slots[size_t(i) + 1] = hll::FromPointer(&out[i]);
    intptr_t result = -7;
    const bool ran = library.Call(function, slots.data(), &result);
    return ran ? hll::Int(&result, 0) : -100;
  };
  EXPECT_EQ(call(0, &missing, false), 0);
  EXPECT_EQ(call(0, &bg01, false), 1);
  EXPECT_EQ(call(1, &missing, true), 0);
  EXPECT_EQ(std::vector<int32_t>(out, out + 5), (std::vector<int32_t>{-1, -2, -3, -4, -5}));
  EXPECT_EQ(call(2, &bg01, true), -100);
  EXPECT_EQ(rig.Manager().GetCache()->GetCount(), 0u);

  EXPECT_EQ(call(1, &bg01, true), 1);
  EXPECT_EQ(std::vector<int32_t>(out, out + 5), (std::vector<int32_t>{64, 48, 32, 1, 1}));

  // Whole files from disk: no cache, no archive.
  rig.Write("pictures/one.bmp", omrtest::Bmp32(3, 2, SolidRgba(3, 2, 1, 2, 3)));
  rig.Write("pictures/empty.bmp", {});
  RefPtr<ISurface> file =
      RefPtr<ISurface>::Adopt(cgmanager::LoadImageFile(rig.Game() + "\\pictures\\one.bmp"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetWidth(), 3);
  EXPECT_EQ(cgmanager::LoadImageFile(rig.Game() + "\\pictures\\empty.bmp"), nullptr);
  EXPECT_EQ(cgmanager::LoadImageFile(rig.Game() + "\\pictures\\none.bmp"), nullptr);
  EXPECT_EQ(rig.Manager().GetCache()->GetCount(), 1u);
  EXPECT_EQ(rig.Manager().GetCache()->GetCount(), 1u);
}

}  // namespace
