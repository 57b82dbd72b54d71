// Texture atlases: where surfaces are placed, which atlases take them, the shrinking at the end,
// the texture-coordinate transforms and the atlas pictures.
#include "engine3d/core/combine_surface.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "graphics/graph.h"
#include "graphics/surface_factory.h"

// Found by argument lookup from the assertions.
namespace murlengine {

// The free-cell checks compare whole vectors through this operator, so a list matches only if it
// holds the same cells in the same order.
bool operator==(const CRect& a, const CRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// GoogleTest calls this when an assertion fails; without it a rectangle would be printed as raw
// bytes.
void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

}  // namespace murlengine

namespace {

using murlengine::CCombineSurface;
using murlengine::CCombineSurfaceList;
using murlengine::CRect;

// A surface of any size, even below 1 × 1, that only answers its size and kind; counts its
// references so that a test sees the atlas hold and release them.
class SizeOnlySurface : public ISurface {
 public:
  SizeOnlySurface(int32_t w, int32_t h, bool pixel = true, bool alpha = true)
      : m_w(w), m_h(h), m_pixel(pixel), m_alpha(alpha) {}
  int AddRef() override { return ++m_refs; }
  // Only counts and never deletes, because the test surfaces live on the stack.
  int Release() override { return --m_refs; }
  // There are no pixels behind this surface, so the tests using it place and finish atlases but
  // never build a picture from them.
  uint8_t* GetPixelAddress(int32_t, int32_t) override { return nullptr; }
  uint8_t* GetAlphaAddress(int32_t, int32_t) override { return nullptr; }
  int32_t GetWidth() override { return m_w; }
  int32_t GetHeight() override { return m_h; }
  int32_t GetBitsPerPixel() override { return 32; }
  int32_t GetPitch() override { return m_w * 4; }
  int32_t GetAlphaPitch() override { return 0; }
  bool HasPixel() override { return m_pixel; }
  bool HasAlpha() override { return m_alpha; }
  // Starts at the test's own reference: 2 means one holder besides the test, and 1 means that
  // holder has let go.
  int m_refs = 1;

 private:
  int32_t m_w, m_h;
  bool m_pixel, m_alpha;
};

const CRect& CellOf(const CCombineSurface& atlas, size_t index) {
  return atlas.GetSurfaces()[index]->GetCell();
}

TEST(CombineSurface, CellsAreTakenAndQuarteredInTheirOrder) {
  SizeOnlySurface first(256, 256), second(256, 256), tall(100, 300);
  {
    // The inner scope destroys the atlas before the reference counts are read at the end.
    CCombineSurface atlas(1024, 1024);
    ASSERT_TRUE(atlas.Add(&first));
    EXPECT_EQ(first.m_refs, 2);
    EXPECT_EQ(CellOf(atlas, 0), CRect(0, 0, 256, 256));
    // A cell is quartered while the surface fits a quarter of it: 256 fits 512, then 256, but not
    // 128. Each split leaves its right, lower and lower right quarters at the end of the list, so
    // the 512 cells come before the 256 ones.
    EXPECT_EQ(atlas.GetFreeCells(), (std::vector<CRect>{{512, 0, 512, 512},
                                                        {0, 512, 512, 512},
                                                        {512, 512, 512, 512},
                                                        {256, 0, 256, 256},
                                                        {0, 256, 256, 256},
                                                        {256, 256, 256, 256}}));
    ASSERT_TRUE(atlas.Add(&second));
    // The 512 cells stand earlier in the list and would also hold it, yet the 256 cell is used up
    // first.
    EXPECT_EQ(CellOf(atlas, 1), CRect(256, 0, 256, 256));
    // 300 is above half of 512: the cell is taken whole.
    ASSERT_TRUE(atlas.Add(&tall));
    EXPECT_EQ(CellOf(atlas, 2), CRect(512, 0, 512, 512));
    EXPECT_EQ(
        atlas.GetFreeCells(),
        (std::vector<CRect>{
            {0, 512, 512, 512}, {512, 512, 512, 512}, {0, 256, 256, 256}, {256, 256, 256, 256}}));
    EXPECT_FALSE(atlas.Add(&first)) << "already held";
  }
  // Back at the test's own reference: the atlas gave up its hold, and the refused second Add left
  // none behind.
  EXPECT_EQ(first.m_refs, 1);
  EXPECT_EQ(tall.m_refs, 1);
}

TEST(CombineSurface, AtlasesRefuseWhatTheyCannotTake) {
  // The limit is half the atlas in each direction: 513 is one pixel over half of 1024, while 512
  // is exactly on it.
  SizeOnlySurface both(64, 64), pixelOnly(64, 64, true, false), wide(513, 10), full(512, 512);
  SizeOnlySurface noWidth(0, 16), noHeight(16, 0), negative(-4, 16);
  CCombineSurfaceList list(1024, 1024);
  ASSERT_TRUE(list.Add(&both));
  // Too wide for any atlas of the size: no new atlas is kept.
  EXPECT_FALSE(list.Add(&wide));
  EXPECT_EQ(list.GetCount(), 1u);
  // Below 1 × 1 the quartering would not end.
  for (SizeOnlySurface* s : {&noWidth, &noHeight, &negative}) EXPECT_FALSE(list.Add(s));
  EXPECT_EQ(list.GetCount(), 1u);
  // Another kind goes to a new atlas.
  ASSERT_TRUE(list.Add(&pixelOnly));
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.IndexOf(&both), 0);
  EXPECT_EQ(list.IndexOf(&pixelOnly), 1);
  EXPECT_EQ(list.IndexOf(&wide), -1);
  EXPECT_TRUE(list.Contains(&pixelOnly));
  EXPECT_FALSE(list.Contains(&noWidth));
  // Exactly half the atlas still fits.
  EXPECT_TRUE(list.Add(&full));
  // The surface lands in the older atlas of its own kind, which still has whole 512 cells, and not
  // in the newest one, whose kind differs.
  EXPECT_EQ(list.IndexOf(&full), 0);
}

TEST(CombineSurface, FinishShrinksToPowersOfTwoAndDropsLoneSurfaces) {
  SizeOnlySurface a(200, 100), b(200, 100), big(256, 256), small(128, 128),
      lone(64, 64, true, false);
  CCombineSurfaceList list(1024, 512);
  ASSERT_TRUE(list.Add(&a));
  ASSERT_TRUE(list.Add(&b));
  ASSERT_TRUE(list.Add(&lone));
  // Cells keep the atlas's 2 : 1 shape: 1024 × 512 gives 512 × 256, then 256 × 128. A further
  // split to 128 × 64 could not hold 200 × 100.
  EXPECT_EQ(CellOf(list.GetAt(0), 1), CRect(256, 0, 256, 128));
  CCombineSurface square(1024, 1024);
  ASSERT_TRUE(square.Add(&big));
  ASSERT_TRUE(square.Add(&small));
  EXPECT_EQ(CellOf(square, 1), CRect(256, 0, 128, 128));

  list.Finish();
  square.Finish();
  ASSERT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(lone.m_refs, 1) << "the dropped atlas released its surface";
  EXPECT_FALSE(list.Contains(&lone));
  // The two cells of 256 × 128 lie side by side and end at x 512 and y 128, already powers of two,
  // so the size drops from 1024 × 512 to just that.
  EXPECT_EQ(list.GetAt(0).GetWidth(), 512);
  EXPECT_EQ(list.GetAt(0).GetHeight(), 128);
  // Finishing also gives up the free cells, since most of them lie outside the shrunk size.
  EXPECT_TRUE(list.GetAt(0).GetFreeCells().empty());
  EXPECT_EQ(square.GetWidth(), 512);  // cells end at x 384
  EXPECT_EQ(square.GetHeight(), 256);

  float su = 0, ou = 0, sv = 0, ov = 0;
  ASSERT_TRUE(list.GetTexCoordTransform(&b, su, ou, sv, ov));
  // Scale is the surface's own size, not its cell's, over the shrunk atlas: 200 / 512 and 100 /
  // 128. The offset is the cell's corner, 256 / 512 and 0 / 128. Measured against the size before
  // Finish, all but the zero offset would be wrong.
  EXPECT_FLOAT_EQ(su, 0.390625f);
  EXPECT_FLOAT_EQ(ou, 0.5f);
  EXPECT_FLOAT_EQ(sv, 0.78125f);
  EXPECT_FLOAT_EQ(ov, 0.0f);
  EXPECT_FALSE(list.GetTexCoordTransform(&lone, su, ou, sv, ov));
}

// Fills every byte of the surface from its position, so that each pixel differs.
void Paint(ISurface* s, uint8_t seed) {
  // While y is below 4, y * 4 + b stays under 16, so no two bytes of one small picture are equal.
  for (int32_t y = 0; y < s->GetHeight(); ++y)
    for (int32_t x = 0; x < s->GetWidth(); ++x)
      for (int b = 0; b < 4; ++b) s->GetPixelAddress(x, y)[b] = uint8_t(seed + x * 16 + y * 4 + b);
}

TEST(CombineSurface, CreateSurfaceCopiesEachSurfaceWholeAndZeroesTheRest) {
  ISurfaceFactory* factory = new surfacefactory::CSurfaceFactory();
  graph::CGraph graph;
  ISurface* one = factory->CreateSurface(2, 2, 32);
  ISurface* two = factory->CreateSurface(3, 1, 32);
  // Seeds 1 and 101 give the bytes 1 to 24 and 101 to 136: the pictures share no value with each
  // other or with the zeroed rest.
  Paint(one, 1);
  Paint(two, 101);
  CCombineSurface atlas(8, 8);
  ASSERT_TRUE(atlas.Add(one));
  ASSERT_TRUE(atlas.Add(two));
  // A width of 3 is above half of 4, so the 4 × 4 cell is taken whole although the picture covers
  // only 3 × 1 of it. The remainder must come out as zeros.
  ASSERT_EQ(CellOf(atlas, 1), CRect(4, 0, 4, 4));
  ISurface* made = atlas.CreateSurface(factory, &graph);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->HasPixel());
  EXPECT_TRUE(made->HasAlpha());
  ASSERT_EQ(made->GetWidth(), 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const uint8_t* want = nullptr;
      if (x < 2 && y < 2) want = one->GetPixelAddress(x, y);
      if (x >= 4 && x < 7 && y < 1) want = two->GetPixelAddress(x - 4, y);
      const uint8_t zero[4] = {0, 0, 0, 0};
      if (!want) want = zero;
      const uint8_t* got = made->GetPixelAddress(x, y);
      EXPECT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(want, want + 4))
          << x << ", " << y;
    }
  made->Release();

  ISurface* pixels = factory->CreatePixelSurface(4, 4, 32);
  CCombineSurface pixelAtlas(16, 16);
  ASSERT_TRUE(pixelAtlas.Add(pixels));
  ISurface* pixelMade = pixelAtlas.CreateSurface(factory, &graph);
  ASSERT_NE(pixelMade, nullptr);
  EXPECT_FALSE(pixelMade->HasAlpha());
  pixelMade->Release();
  EXPECT_EQ(CCombineSurface(16, 16).CreateSurface(factory, &graph), nullptr) << "no kind yet";

  // Both atlases still hold their surfaces here and let go at the end of the scope; these calls
  // give up only the test's own references.
  pixels->Release();
  one->Release();
  two->Release();
  factory->Release();
}

}  // namespace
