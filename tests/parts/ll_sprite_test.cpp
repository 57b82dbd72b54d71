// Parts sprites in the sprite engine's numbering: numbers are taken at the first picture (the
// lowest free one), kept while the handle shows a picture, never shared, released with the
// handle, and a script's own sprite at the same number neither frees the handle's sprite nor is
// freed by it. The CG sprite's record carries its name, variant and surface area.
#include "parts/sprites/ll_sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "parts/core/ll_parts.h"
#include "parts/sprites/cg_sprite.h"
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

}  // namespace
