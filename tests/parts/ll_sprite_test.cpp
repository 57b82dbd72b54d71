// Parts sprites in the sprite engine's numbering: numbers are taken at the first picture (the
// lowest free one), kept while the handle shows a picture, never shared, released with the
// handle, and a script's own sprite at the same number neither frees the handle's sprite nor is
// freed by it. The CG sprite's record carries its name, variant and surface area.
#include "parts/sprites/ll_sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "parts/core/ll_parts.h"
#include "parts/core/projection.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::CCGSprite;
using partsengine::CLLSprite;

class LLSpriteTest : public ::testing::Test {
 protected:
  LLSpriteTest() { m_engine.m_cgs = {{"a", {20, 10}}, {"b", {8, 6}}}; }
  omrtest::FakeSpriteEngine m_engine;
};

TEST_F(LLSpriteTest, NumbersAreTakenAtTheFirstPictureAndNeverShared) {
  m_engine.ScriptSprite(1, "script");
  m_engine.ScriptSprite(3, "script");
  CLLSprite first(&m_engine), second(&m_engine), third(&m_engine);
  EXPECT_EQ(first.GetNumber(), -1);  // no picture, no number
  EXPECT_EQ(m_engine.m_map.size(), 2u);

  EXPECT_FALSE(first.LoadCG("missing"));  // a failed first load takes nothing
  EXPECT_EQ(first.GetNumber(), -1);
  EXPECT_EQ(m_engine.m_map.size(), 2u);

  ASSERT_TRUE(first.LoadCG("a"));
  ASSERT_TRUE(second.LoadCG("a"));  // the same CG, its own number
  ASSERT_TRUE(third.LoadCG("b"));
  EXPECT_EQ(std::vector<int32_t>({first.GetNumber(), second.GetNumber(), third.GetNumber()}),
            std::vector<int32_t>({2, 4, 5}));
  ASSERT_TRUE(first.LoadCG("b"));  // a second CG keeps the number
  EXPECT_EQ(first.GetNumber(), 2);
  EXPECT_EQ(first.GetWidth(), 8);
  EXPECT_FALSE(first.LoadCG("missing"));  // a failed load keeps the picture
  EXPECT_EQ(m_engine.Find(2)->cg, "b");

  second.ReleaseSprite();  // released: the number is free for the next picture
  EXPECT_EQ(m_engine.Find(4), nullptr);
  EXPECT_EQ(second.GetNumber(), -1);
  CLLSprite fourth(&m_engine);
  ASSERT_TRUE(fourth.LoadCG("a"));
  EXPECT_EQ(fourth.GetNumber(), 4);
  EXPECT_TRUE(fourth.LoadCG(""));  // an empty name releases too
  EXPECT_EQ(m_engine.Find(4), nullptr);
  EXPECT_EQ(m_engine.Live(), 4);  // the two script sprites, first and third
}

TEST_F(LLSpriteTest, AScriptSpriteAtTheNumberDoesNotFreeTheHandlesSprite) {
  auto handle = std::make_unique<CLLSprite>(&m_engine);
  ASSERT_TRUE(handle->LoadCG("a"));
  ASSERT_EQ(handle->GetNumber(), 1);
  partsengine::EngineSprite* held = m_engine.Find(1);

  // The script puts its own sprite under the number: the handle's sprite lives on by its own
  // reference, and the handle still answers from it.
  partsengine::EngineSprite* script = m_engine.ScriptSprite(1, "script");
  EXPECT_EQ(held->refs, 1);
  EXPECT_EQ(handle->GetWidth(), 20);
  handle->SetAlpha(7);  // reaches the handle's sprite, not the script's
  EXPECT_EQ(held->alpha, 7);
  EXPECT_EQ(script->alpha, 255);

  // A new picture goes to a free number, never into the script's sprite.
  ASSERT_TRUE(handle->LoadCG("b"));
  EXPECT_EQ(handle->GetNumber(), 2);
  EXPECT_EQ(script->cg, "script");
  EXPECT_EQ(held->refs, 0);  // the old one is destroyed with the handle's reference

  // A script that deletes the number and another handle taking it: no sharing either.
  m_engine.DeleteSprite(2);
  CLLSprite other(&m_engine);
  ASSERT_TRUE(other.LoadCG("a"));
  EXPECT_EQ(other.GetNumber(), 2);
  ASSERT_TRUE(handle->LoadCG("a"));
  EXPECT_EQ(handle->GetNumber(), 3);
  EXPECT_EQ(m_engine.Find(2)->cg, "a");

  // Releasing a handle whose number the script took over leaves the script's sprite alone.
  m_engine.ScriptSprite(3, "script 3");
  handle.reset();
  ASSERT_NE(m_engine.Find(3), nullptr);
  EXPECT_EQ(m_engine.Find(3)->cg, "script 3");
  EXPECT_EQ(m_engine.Find(1), script);
  EXPECT_EQ(m_engine.Live(), 3);  // the two script sprites and the other handle's
}

TEST_F(LLSpriteTest, CGSpriteHasNoSurfaceUntilItsFirstCG) {
  CCGSprite sprite(&m_engine);
  std::vector<int32_t> numbers;
  sprite.CollectSurfaceNumbers(numbers);
  EXPECT_EQ(numbers, std::vector<int32_t>{-1});
  EXPECT_FALSE(sprite.HasSurface());
  EXPECT_EQ(sprite.GetWidth(), 0);
  sprite.SetZ(4);  // nothing to write into
  EXPECT_TRUE(m_engine.m_map.empty());

  ASSERT_TRUE(sprite.LoadCG("a", 0));
  EXPECT_TRUE(sprite.HasSurface());
  EXPECT_FALSE(m_engine.Find(1)->show);  // hidden until the part's drawing state reaches it
  EXPECT_FALSE(sprite.LoadCG("b", 3));   // a variant that fails leaves the CG set, not stored
  EXPECT_EQ(m_engine.Find(1)->cg, "b");
  EXPECT_EQ(sprite.GetCGName(), "a");
  EXPECT_TRUE(sprite.LoadCG("", 5));  // an empty name releases the picture
  EXPECT_FALSE(sprite.HasSurface());
  EXPECT_TRUE(m_engine.m_map.empty());

  // A CG sprite whose number a script took over shows its next CG under a new number, hidden
  // until the part's drawing state reaches it.
  ASSERT_TRUE(sprite.LoadCG("a", 0));
  m_engine.ScriptSprite(1, "script");
  ASSERT_TRUE(sprite.LoadCG("b", 0));
  ASSERT_NE(m_engine.Find(2), nullptr);
  EXPECT_FALSE(m_engine.Find(2)->show);
  EXPECT_TRUE(m_engine.Find(1)->show);
}

/* The state record: clip flag, slot count 4, then each slot's type and its CG sprite's record
 * (name, variant, surface area). */
TEST_F(LLSpriteTest, PartRecordsCarryTheCGsAndRedrawThemOnLoading) {
  partsengine::CLLPartsFactory factory;
  factory.RegisterSpriteMaker([this](int32_t type, partsengine::CLLPartsFactory*) {
    return type == 11 ? new CCGSprite(&m_engine) : nullptr;
  });
  partsengine::CLLParts parts(&factory);

  fileimage::CFileImageMaker fresh;
  ASSERT_TRUE(parts.WriteBinary(fresh));
  std::vector<uint8_t> expected = {1, 4, 0, 0, 0};  // clip flag, slot count
  for (int slot = 0; slot < 4; ++slot) {
    expected.insert(expected.end(), {11, 0, 0, 0, 0});  // type, empty name
    expected.insert(expected.end(), 20, 0);             // variant and area
  }
  EXPECT_EQ(fresh.GetImage(), expected);

  auto* cg = dynamic_cast<CCGSprite*>(parts.GetSprite(2));
  ASSERT_TRUE(cg && cg->LoadCG("b", 0));
  cg->SetSurfaceArea(1, 2, 3, 4);
  cg->SetSurfaceArea(-1, 0, 0, 0);  // refused
  fileimage::CFileImageMaker saved;
  ASSERT_TRUE(parts.WriteBinary(saved));
  const std::vector<uint8_t> image = saved.GetImage();

  partsengine::CLLParts loaded(&factory);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(loaded.ReadBinary(7, in));
  EXPECT_EQ(in.GetRemaining(), 0u);
  auto* back = dynamic_cast<CCGSprite*>(loaded.GetSprite(2));
  ASSERT_NE(back, nullptr);
  int32_t area[4] = {};
  back->GetSurfaceArea(area[0], area[1], area[2], area[3]);
  EXPECT_EQ(back->GetCGName(), "b");
  EXPECT_EQ(std::vector<int32_t>(area, area + 4), std::vector<int32_t>({1, 2, 3, 4}));
  EXPECT_EQ(back->GetWidth(), 8);  // the CG is drawn again, under a number of its own
  EXPECT_EQ(m_engine.m_map.size(), 2u);

  // A CG that no longer exists, and images cut short or with more than four slots, fail.
  m_engine.m_cgs.erase("b");
  partsengine::CLLParts gone(&factory);
  fileimage::CFileImageAnalyser again(image.data(), image.size());
  EXPECT_FALSE(gone.ReadBinary(7, again));
  m_engine.m_cgs["b"] = {8, 6};
  for (size_t cut : {size_t(3), size_t(40), image.size() - 1}) {
    partsengine::CLLParts shortRead(&factory);
    fileimage::CFileImageAnalyser part(image.data(), cut);
    EXPECT_FALSE(shortRead.ReadBinary(7, part)) << cut;
  }
  std::vector<uint8_t> five = image;
  five[1] = 5;
  fileimage::CFileImageAnalyser tooMany(five.data(), five.size());
  EXPECT_FALSE(partsengine::CLLParts(&factory).ReadBinary(7, tooMany));
}

/* ===== pictures, variants and hit tests on real surfaces ===== */

// RGBA rows: the left half opaque red, the right half alpha 0.
std::vector<uint8_t> HalfRed(int32_t w, int32_t h) {
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      rgba.insert(rgba.end(), {uint8_t(x < w / 2 ? 255 : 0), 0, 0, uint8_t(x < w / 2 ? 255 : 0)});
  return rgba;
}

class LLSpritePixels : public ::testing::Test {
 protected:
  LLSpritePixels() {
    m_host.m_surfaceFactory = m_engine.m_factory;
    m_host.m_graph = &m_engine.m_graph;
    // 2 x 2 with one alpha per corner: 10 top-left, 20 top-right, 30, 40 below.
    m_engine.AddPicture("quad", 2, 2, {0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40});
    m_engine.AddPicture("file.png", 2, 2, {0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40});
    m_engine.AddPicture("half", 20, 10, HalfRed(20, 10));
    m_engine.AddPicture("pt01", 100, 50, HalfRed(100, 50));
    m_engine.AddPicture("opaque", 20, 10, std::vector<uint8_t>(20 * 10 * 4, 255));
    m_engine.AddPicture("colour only", 20, 10, std::vector<uint8_t>(20 * 10 * 4, 0), false);
  }
  static int32_t Alpha(const CLLSprite& s, int32_t x, int32_t y) {
    return s.GetSurface()->GetPixelAddress(x, y)[3];
  }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_engine;
};

TEST_F(LLSpritePixels, VariantsMirrorFlipOrFailWithTheCGLeftSet) {
  const struct {
    bool file;
    const char* name;
    int32_t variant;
    bool result;
    int32_t topLeftAlpha;  // -1: no picture
  } cases[] = {
      {false, "quad", 0, true, 10},     {false, "quad", 1, true, 20},
      {false, "quad", 2, true, 30},     {false, "quad", 3, false, 10},
      {false, "quad", 4, false, 10},  // a CG name has no smooth stretch: unstretched
      {false, "quad", 9, false, 10},    {true, "file.png", 1, true, 20},
      {true, "file.png", 2, true, 30},  {true, "file.png", 4, false, 10},
      {true, "file.png", 3, false, 10}, {false, "", 3, true, -1},
      {false, "missing", 0, false, -1},
  };
  for (const auto& c : cases) {
    CLLSprite handle(&m_engine);
    const bool got = c.file ? handle.LoadCGFileWithVariant(c.name, c.variant)
                            : handle.LoadCGWithVariant(c.name, c.variant);
    EXPECT_EQ(got, c.result) << c.name << " " << c.variant;
    ASSERT_EQ(handle.HasSprite(), c.topLeftAlpha >= 0) << c.name << " " << c.variant;
    if (!handle.HasSprite()) continue;
    EXPECT_EQ(handle.GetWidth(), 2) << c.variant;
    EXPECT_EQ(Alpha(handle, 0, 0), c.topLeftAlpha) << c.name << " " << c.variant;
  }
  // The mirrored copy is the sprite's own: the loaded CG itself is unchanged.
  CLLSprite mirrored(&m_engine), plain(&m_engine);
  ASSERT_TRUE(mirrored.LoadCGWithVariant("quad", 1));
  ASSERT_TRUE(plain.LoadCG("quad"));
  EXPECT_EQ(Alpha(plain, 0, 0), 10);

  // Without the surface factory, mirror, flip and stretch refuse.
  m_host.m_surfaceFactory = nullptr;
  CLLSprite bare(&m_engine);
  ASSERT_TRUE(bare.LoadCG("quad"));
  EXPECT_FALSE(bare.MirrorHorizontal());
  EXPECT_FALSE(bare.FlipVertical());
  EXPECT_FALSE(bare.Stretch(4, 4));
  EXPECT_EQ(Alpha(bare, 0, 0), 10);
}

TEST_F(LLSpritePixels, StretchesAndSurfaces) {
  CLLSprite handle(&m_engine);
  EXPECT_FALSE(handle.Stretch(4, 4));  // no sprite yet
  ASSERT_TRUE(handle.LoadCG("quad"));
  ASSERT_TRUE(handle.Stretch(4, 6));
  EXPECT_EQ(handle.GetWidth(), 4);
  EXPECT_EQ(handle.GetHeight(), 6);
  EXPECT_EQ(Alpha(handle, 3, 5), 40);  // nearest sample of the bottom-right pixel
  ASSERT_TRUE(handle.StretchSmooth(8, 8));
  EXPECT_EQ(handle.GetWidth(), 8);
  EXPECT_FALSE(handle.StretchSmooth(0, 8));
  EXPECT_EQ(handle.GetWidth(), 8);
  ASSERT_NE(handle.GetWritableSurface(), nullptr);
}

TEST_F(LLSpritePixels, FailedPicturesKeepOrGiveUpTheSprite) {
  CLLSprite handle(&m_engine);
  // No sprite before: the number tried is not left behind.
  EXPECT_FALSE(handle.SetSurface(nullptr));
  EXPECT_FALSE(handle.CreatePixelSurface(0, 5));
  EXPECT_FALSE(handle.CreateText(""));
  EXPECT_TRUE(m_engine.m_map.empty());
  EXPECT_FALSE(handle.HasSprite());

  // CreateFilled refuses sizes of 0 and keeps the picture; otherwise a new sprite each time.
  ASSERT_TRUE(handle.LoadCG("quad"));
  partsengine::EngineSprite* first = m_engine.Find(1);
  EXPECT_FALSE(handle.CreateFilled(0, 10, 1, 2, 3, 4));
  EXPECT_EQ(m_engine.Find(1), first);
  EXPECT_EQ(handle.GetWidth(), 2);
  CLLSprite other(&m_engine);
  ASSERT_TRUE(other.LoadCG("quad"));  // number 2
  const uint32_t generation = handle.GetGeneration();
  ASSERT_TRUE(handle.CreateFilled(10, 10, 1, 2, 3, 4));
  EXPECT_EQ(handle.GetGeneration(), generation + 1);
  EXPECT_EQ(first->refs, 0);  // the old sprite is gone
  EXPECT_EQ(handle.GetWidth(), 10);
  EXPECT_EQ(Alpha(handle, 9, 9), 4);
  EXPECT_NE(handle.GetNumber(), other.GetNumber());

  // A height below 1 changes nothing; a width below 1 fails and gives up the sprite.
  EXPECT_FALSE(handle.CreatePixelSurface(5, 0));
  EXPECT_TRUE(handle.HasSprite());
  EXPECT_FALSE(handle.CreatePixelSurface(0, 5));
  EXPECT_FALSE(handle.HasSprite());
  ASSERT_TRUE(handle.CreateText("abc"));
  EXPECT_EQ(handle.GetWidth(), 24);
  EXPECT_FALSE(handle.SetSurface(nullptr));
  EXPECT_FALSE(handle.HasSprite());
  EXPECT_EQ(m_engine.m_map.size(), 1u);  // only the other handle's

  // Rectangles of a CG and files; empty names release.
  ASSERT_TRUE(handle.LoadCGRect("half", {8, 0, 100, 3}));
  EXPECT_EQ(handle.GetWidth(), 12);
  EXPECT_EQ(handle.GetHeight(), 3);
  EXPECT_EQ(Alpha(handle, 1, 0), 255);
  EXPECT_EQ(Alpha(handle, 2, 0), 0);
  EXPECT_FALSE(handle.LoadCGFile("nowhere.png"));
  EXPECT_EQ(handle.GetWidth(), 12);
  EXPECT_TRUE(handle.LoadCGFile(""));
  EXPECT_FALSE(handle.HasSprite());
}

TEST_F(LLSpritePixels, PlainHitTest) {
  CLLSprite handle(&m_engine);
  EXPECT_FALSE(handle.HitTest(0, 0, false));  // no sprite
  const struct {
    const char* cg;
    partsengine::CRect area;
    int32_t x, y;
    bool pixelTest, hit;
  } cases[] = {
      {"half", {}, 9, 5, false, false},  // the sprite sits at 10.7: column 10 is its first
      {"half", {}, 10, 5, false, true},
      {"half", {}, 29, 14, false, true},
      {"half", {}, 30, 5, false, false},
      {"half", {}, 10, 15, false, false},
      {"half", {}, 12, 5, true, true},   // opaque half
      {"half", {}, 25, 5, true, false},  // transparent half
      {"half", {0, 0, 5, 0}, 14, 5, false, true},
      {"half", {0, 0, 5, 0}, 15, 5, false, false},  // five columns ...
      {"half", {0, 0, 5, 0}, 12, 14, false, true},  // ... and every row
      {"half", {0, 0, 0, 3}, 25, 7, false, true},
      {"half", {0, 0, 0, 3}, 12, 8, false, false},
      {"half", {10, 0, 5, 5}, 11, 5, true, false},  // the area's pixels are the transparent ones
      // An area reaching past the surface: its pixels outside the surface are no hit.
      {"opaque", {18, 0, 5, 0}, 11, 5, true, true},
      {"opaque", {18, 0, 5, 0}, 12, 5, true, false},
      {"colour only", {}, 25, 5, true, true},  // no alpha plane: opaque
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(handle.LoadCG(c.cg));
    handle.SetPosition(10.7f, 5.2f);
    handle.SetSurfaceArea(c.area);
    EXPECT_EQ(handle.HitTest(c.x, c.y, c.pixelTest), c.hit)
        << c.cg << " area " << c.area.m_x << "," << c.area.m_width << "," << c.area.m_height
        << " at " << c.x << ", " << c.y << (c.pixelTest ? " pixel" : "");
  }
}

// Dash pieces are cut from the engine's dash line (the fake's column x has red x): the start
// from column 0 of a 2w line, the middle from column w of a 3w line, the end from column w of a
// 2w line; the temporary line's number is given back, and sizes below 1 make nothing.
TEST_F(LLSpritePixels, DashPiecesCutFromTheEnginesLine) {
  const struct {
    bool (CLLSprite::*make)(int32_t, int32_t);
    int32_t firstColumn;
  } cases[] = {
      {&CLLSprite::CreateDashStart, 0},
      {&CLLSprite::CreateDashMiddle, 8},
      {&CLLSprite::CreateDashEnd, 8},
  };
  for (const auto& c : cases) {
    CLLSprite piece(&m_engine);
    ASSERT_TRUE((piece.*c.make)(8, 16));
    EXPECT_EQ(piece.GetWidth(), 8);
    EXPECT_EQ(piece.GetHeight(), 16);
    const uint8_t* first = piece.GetSurface()->GetPixelAddress(0, 5);
    const uint8_t* last = piece.GetSurface()->GetPixelAddress(7, 5);
    EXPECT_EQ(first[0], c.firstColumn);
    EXPECT_EQ(last[0], c.firstColumn + 7);
    EXPECT_EQ(first[1], 5);
    EXPECT_EQ(last[3], 255);
    EXPECT_EQ(m_engine.m_map.size(), 1u);  // only the piece's own number stays
  }
  const int32_t dashes = m_engine.m_dashes;
  CLLSprite none(&m_engine);
  EXPECT_FALSE(none.CreateDashMiddle(0, 16));
  EXPECT_FALSE(none.CreateDashEnd(8, -1));
  EXPECT_FALSE(none.CreateDashStart(INT32_MAX, 16));  // the line would not fit an int32
  EXPECT_EQ(m_engine.m_dashes, dashes);
  EXPECT_EQ(none.GetNumber(), -1);
}

}  // namespace
