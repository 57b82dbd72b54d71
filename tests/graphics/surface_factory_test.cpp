// The surface factory: sizes, pitch and alignment, refusals, kinds, reference counts, the
// shelf of released pixel blocks, the decoded-picture wrapper and the component global.
#include "graphics/surface_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "graphics/cg_surface.h"
#include "graphics/graphics_components.h"
#include "graphics/surface.h"

namespace {

RefPtr<ISurfaceFactory> NewFactory() {
  return RefPtr<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory());
}

TEST(SurfaceFactoryTest, PitchAlignmentAndZeroFill) {
  auto factory = NewFactory();
  struct Case {
    int width, height, pitch;
  };
  for (const Case& c :
       {Case{1, 1, 16}, Case{4, 2, 16}, Case{5, 1, 32}, Case{100, 3, 400}, Case{101, 7, 416}}) {
    SCOPED_TRACE(c.width);
    auto s = RefPtr<ISurface>::Adopt(factory->CreateSurface(c.width, c.height, 32));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetPitch(), c.pitch);
    EXPECT_EQ(s->GetWidth(), c.width);
    EXPECT_EQ(s->GetHeight(), c.height);
    EXPECT_EQ(s->GetBitsPerPixel(), 32);
    EXPECT_EQ(s->GetAlphaPitch(), 0);
    const uint8_t* origin = s->GetPixelAddress(0, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(origin) % 8, 0u);
    EXPECT_EQ(s->GetPixelAddress(1, 1), origin + 4 + c.pitch);
    // Every byte of every row, padding included, starts at zero.
    for (int i = 0; i < c.pitch * c.height; ++i) ASSERT_EQ(origin[i], 0) << i;
  }
}

TEST(SurfaceFactoryTest, KindsSetTheirFlags) {
  auto factory = NewFactory();
  auto both = RefPtr<ISurface>::Adopt(factory->CreateSurface(3, 2, 32));
  auto pixel = RefPtr<ISurface>::Adopt(factory->CreatePixelSurface(3, 2, 32));
  auto alpha = RefPtr<ISurface>::Adopt(factory->CreateAlphaSurface(3, 2));
  ASSERT_TRUE(both && pixel && alpha);
  EXPECT_TRUE(both->HasPixel() && both->HasAlpha());
  EXPECT_TRUE(pixel->HasPixel());
  EXPECT_FALSE(pixel->HasAlpha());
  EXPECT_FALSE(alpha->HasPixel());
  EXPECT_TRUE(alpha->HasAlpha());
  EXPECT_EQ(alpha->GetBitsPerPixel(), 32);
  EXPECT_EQ(alpha->GetPitch(), 16);
  for (ISurface* s : {both.get(), pixel.get(), alpha.get()})
    EXPECT_EQ(s->GetAlphaAddress(0, 0), nullptr);
}

TEST(SurfaceFactoryTest, RefusesBadSizesAndDepths) {
  auto factory = NewFactory();
  EXPECT_EQ(factory->CreatePixelSurface(10, 10, 24), nullptr);
  EXPECT_EQ(factory->CreateSurface(10, 10, 8), nullptr);
  EXPECT_EQ(factory->CreateSurface(0, 10, 32), nullptr);
  EXPECT_EQ(factory->CreateSurface(10, 0, 32), nullptr);
  EXPECT_EQ(factory->CreateAlphaSurface(-1, 5), nullptr);
  // Sizes whose byte counts overflow 32 bits, or whose buffer passes 2^31 - 1 bytes: refused
  // before anything is allocated.
  EXPECT_EQ(factory->CreateSurface(0x40000000, 1, 32), nullptr);  // width × 4 wraps to 0
  EXPECT_EQ(factory->CreateSurface(0x7FFFFFFF, 1, 32), nullptr);
  EXPECT_EQ(factory->CreatePixelSurface(65536, 65536, 32), nullptr);  // pitch × height = 2^34
  EXPECT_EQ(factory->CreateAlphaSurface(65536, 8192), nullptr);       // 2^31 + 40 bytes
  // pitch × height would pass 2^63 here: refused before multiplying.
  EXPECT_EQ(factory->CreateSurface(INT32_MAX, INT32_MAX, 32), nullptr);
  EXPECT_EQ(surfacefactory::CreateSurfaceToFill(factory.get(), INT32_MAX, INT32_MAX,
                                                surfacefactory::SurfaceKind::kAlphaOnly),
            nullptr);
}

// A surface a decoder fills itself has the factory's layout and kind; only its pixels are left
// unwritten, its row padding still reads zero.
TEST(SurfaceFactoryTest, SurfaceToFillKeepsLayoutAndZeroPadding) {
  using surfacefactory::SurfaceKind;
  auto factory = NewFactory();
  struct Case {
    SurfaceKind kind;
    bool pixel, alpha;
  };
  for (const Case& c :
       {Case{SurfaceKind::kPixelAndAlpha, true, true}, Case{SurfaceKind::kPixelOnly, true, false},
        Case{SurfaceKind::kAlphaOnly, false, true}}) {
    auto s =
        RefPtr<ISurface>::Adopt(surfacefactory::CreateSurfaceToFill(factory.get(), 101, 7, c.kind));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetPitch(), 416);
    EXPECT_EQ(s->HasPixel(), c.pixel);
    EXPECT_EQ(s->HasAlpha(), c.alpha);
    const uint8_t* origin = s->GetPixelAddress(0, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(origin) % 8, 0u);
    for (int y = 0; y < 7; ++y)
      for (int i = 404; i < 416; ++i) ASSERT_EQ(origin[y * 416 + i], 0) << y << " " << i;
  }
}

TEST(SurfaceFactoryTest, ReferenceCountsCountUnderTheirLock) {
  auto* factory = new surfacefactory::CSurfaceFactory();
  ISurface* s = factory->CreateSurface(2, 2, 32);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->AddRef(), 2);
  EXPECT_EQ(s->AddRef(), 3);
  EXPECT_EQ(s->Release(), 2);
  EXPECT_EQ(s->Release(), 1);
  // The surface outlives its factory.
  EXPECT_EQ(factory->AddRef(), 2);
  EXPECT_EQ(factory->Release(), 1);
  EXPECT_EQ(factory->Release(), 0);
  s->GetPixelAddress(1, 1)[0] = 7;
  EXPECT_EQ(s->Release(), 0);  // deleted here (the leak checker would see it otherwise)
}

/* A look rebuilt at one size (a 120 x 32 button whose label changes) takes back the block its
 * last surface gave up, zero-filled again, whatever was allocated meanwhile; a surface of another
 * byte size does not take it. */
TEST(SurfaceFactoryTest, ASurfaceOfTheSameSizeTakesBackAReleasedBlock) {
  auto factory = NewFactory();
  constexpr int64_t kBytes = 480 * 32 + surfacefactory::CSurface::kSpareBytes;
  ISurface* first = factory->CreatePixelSurface(120, 32, 32);
  ASSERT_NE(first, nullptr);
  uint8_t* const block = first->GetPixelAddress(0, 0);
  for (int32_t y = 0; y < 32; ++y) std::fill_n(first->GetPixelAddress(0, y), 480, uint8_t(0xAB));
  EXPECT_EQ(first->Release(), 0);
  // A block of the same bytes asked for meanwhile gets no say in it.
  auto other = std::make_unique<uint8_t[]>(size_t(kBytes));
  auto smaller = RefPtr<ISurface>::Adopt(factory->CreateSurface(119, 31, 32));
  ASSERT_TRUE(smaller);
  EXPECT_NE(smaller->GetPixelAddress(0, 0), block);

  for (auto kind :
       {surfacefactory::SurfaceKind::kPixelAndAlpha, surfacefactory::SurfaceKind::kPixelOnly}) {
    auto again = RefPtr<ISurface>::Adopt(surfacefactory::CSurface::Create(120, 32, kind));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetPixelAddress(0, 0), block);
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t i = 0; i < 480; ++i) ASSERT_EQ(again->GetPixelAddress(0, y)[i], 0) << y;
    std::fill_n(again->GetPixelAddress(0, 0), 4, uint8_t(0xCD));
  }
}

TEST(SurfaceFactoryTest, CGSurfaceForwardsAndOwnsItsSurface) {
  auto factory = NewFactory();
  ISurface* inner = factory->CreatePixelSurface(5, 3, 32);
  ASSERT_NE(inner, nullptr);
  inner->AddRef();  // the test's own reference, to watch the wrapper's
  auto* cg = new decodecg::CCGSurface();
  EXPECT_EQ(cg->GetX(), 0);
  EXPECT_EQ(cg->GetY(), 0);
  cg->SetSurface(inner);
  cg->SetOrigin(-4, 9);
  EXPECT_EQ(cg->GetX(), -4);
  EXPECT_EQ(cg->GetY(), 9);
  EXPECT_EQ(cg->GetWidth(), 5);
  EXPECT_EQ(cg->GetHeight(), 3);
  EXPECT_EQ(cg->GetPitch(), 32);
  EXPECT_EQ(cg->GetBitsPerPixel(), 32);
  EXPECT_EQ(cg->GetPixelAddress(2, 1), inner->GetPixelAddress(2, 1));
  EXPECT_EQ(cg->GetAlphaAddress(0, 0), nullptr);
  EXPECT_TRUE(cg->HasPixel());
  EXPECT_FALSE(cg->HasAlpha());
  EXPECT_FALSE(cg->ReservedQuery(1));

  EXPECT_EQ(cg->AddRef(), 2);
  EXPECT_EQ(cg->Release(), 1);
  EXPECT_EQ(cg->Release(), 0);  // deleted: the wrapped surface lost the wrapper's reference
  EXPECT_EQ(inner->AddRef(), 2);
  EXPECT_EQ(inner->Release(), 1);
  EXPECT_EQ(inner->Release(), 0);
}

TEST(SurfaceFactoryTest, ComponentGlobal) {
  surfacefactory::ReleaseSurfaceFactory();
  EXPECT_EQ(surfacefactory::GetSurfaceFactory(), nullptr);
  ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());
  ISurfaceFactory* first = surfacefactory::GetSurfaceFactory();
  ASSERT_NE(first, nullptr);
  // The lookup's reference is the caller's: the global still holds one.
  EXPECT_EQ(first->AddRef(), 3);
  EXPECT_EQ(first->Release(), 2);
  ISurface* kept = first->CreateSurface(1, 1, 32);
  first->Release();
  // Re-creating replaces the factory; surfaces made by the old one live on.
  ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());
  auto second = RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
  ASSERT_TRUE(second);
  EXPECT_EQ(kept->GetPitch(), 16);
  EXPECT_EQ(kept->Release(), 0);
  second = nullptr;
  surfacefactory::ReleaseSurfaceFactory();
  EXPECT_EQ(surfacefactory::GetSurfaceFactory(), nullptr);
}

}  // namespace
