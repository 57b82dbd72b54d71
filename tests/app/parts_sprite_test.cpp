// The parts engine draws its CG sprites as the sprite engine's numbered sprites: the runtime's
// component binds the adapter for the engine's life; a part's CG, draw order, place, alpha and
// visibility land in the sprite engine's current list under numbers the script does not use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/components.h"
#include "app/parts_input_adapter.h"
#include "app/parts_sprite_adapter.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/gui_view.h"
#include "parts/core/parts_component.h"
#include "parts/sprites/sprite.h"
#include "sprite/sprite_rig.h"
#include "sprite/tesk_engine.h"
#include "support/zpk_writer.h"

namespace {

// A one-colour CG of the size.
std::vector<uint8_t> PlainQnt(int32_t width, int32_t height, uint8_t red) {
  std::vector<uint8_t> rgba;
  for (int32_t i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {red, 0, 0, 255});
  return omrtest::Qnt(width, height, rgba);
}

class PartsSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    omrtest::ZpkWriter archive;
    archive.Add("lower.qnt", PlainQnt(20, 10, 10));
    archive.Add("upper.qnt", PlainQnt(8, 6, 200));
    m_rig.m_cg.WriteArchive(archive);
    m_rig.m_graphEngineAnswered = false;  // nothing is rendered here
    ASSERT_TRUE(m_rig.Start());
    ASSERT_TRUE(partsengine::PartsEngineWithSpritesComponent().create(ComponentContext{}));
    m_engine = partsengine::GetPartsEngine();
    ASSERT_NE(m_engine, nullptr);
  }
  void TearDown() override { partsengine::PartsEngineWithSpritesComponent().destroy(); }

  void Part(int32_t number, const char* cg, float x, float y, int32_t z) {
    auto* part = m_engine->GetMainScene().GetStack().GetList().Get(number);
    part->GetModel().m_x = x, part->GetModel().m_y = y, part->GetModel().m_z = z;
    for (int32_t state = 1; state <= 3; ++state) {
      auto* cgSprite = dynamic_cast<partsengine::ISpriteCG*>(part->GetLLParts()->GetSprite(state));
      ASSERT_TRUE(cgSprite && cgSprite->LoadCG(cg, 0)) << cg;
    }
  }
  std::vector<int32_t> Numbers() {
    std::vector<int32_t> numbers;
    for (const auto& [number, sprite] : m_rig.Model().Current().Entries())
      numbers.push_back(number);
    return numbers;
  }
  // The shown sprites with a picture, lowest z first: width, x, y, alpha.
  std::vector<std::vector<int32_t>> Shown() {
    std::vector<tarvolin::CSprite*> shown;
    for (const auto& [number, sprite] : m_rig.Model().Current().Entries())
      if (sprite->m_show && sprite->GetSurface()) shown.push_back(sprite);
    std::stable_sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->m_z < b->m_z; });
    std::vector<std::vector<int32_t>> out;
    for (auto* s : shown) out.push_back({s->m_width, int32_t(s->m_x), int32_t(s->m_y), s->m_alpha});
    return out;
  }

  omrtest::SpriteRig m_rig;
  partsengine::CGUIEngine* m_engine = nullptr;
};

TEST_F(PartsSpriteTest, PartsDrawAsTheSpriteEnginesSpritesWhileTheEngineLives) {
  EXPECT_NE(dynamic_cast<partsengine::CTarvolinSpriteWrapper*>(partsengine::GetPartsSpriteEngine()),
            nullptr);
  EXPECT_NE(dynamic_cast<partsengine::CTuvoInputWrapper*>(&partsengine::GetPartsInput()), nullptr);

  // The script's own sprite 1, hidden; parts without pictures take no numbers.
  ASSERT_TRUE(tarvolin::SetSpriteCG(1, "lower"));
  m_rig.Model().Current().Find(1)->m_show = false;
  m_engine->GetMainScene().GetStack().GetList().Get(7);
  m_engine->Frame(16, false, false);
  EXPECT_EQ(Numbers(), std::vector<int32_t>{1});

  Part(2, "upper", 5, 3, 5);
  m_engine->GetMainScene().GetStack().GetList().Find(2)->GetModel().m_alpha = 128;
  Part(1, "lower", 0, 0, 1);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));  // three looks a part
  for (int i = 0; i < 10; ++i) m_engine->Frame(16, false, false);     // parts fade in over 100 ms
  EXPECT_EQ(Shown(), (std::vector<std::vector<int32_t>>{{20, 0, 0, 255}, {8, 5, 3, 128}}));
  for (const auto& [number, sprite] : m_rig.Model().Current().Entries()) {
    if (sprite->m_show) {
      EXPECT_EQ(sprite->m_height, sprite->m_width == 20 ? 10 : 6);
    }
  }

  // Hidden and moved: the sprites follow the parts.
  auto& list = m_engine->GetMainScene().GetStack().GetList();
  list.Find(2)->GetModel().m_show = false;
  list.Find(2)->GetModel().m_changed = true;
  list.Find(1)->GetModel().m_x = 7;
  list.Find(1)->GetModel().m_changed = true;
  m_engine->Frame(16, false, false);
  EXPECT_EQ(Shown(), (std::vector<std::vector<int32_t>>{{20, 7, 0, 255}}));

  // The engine's end deletes its sprites, not the script's, and unbinds the adapter.
  partsengine::PartsEngineWithSpritesComponent().destroy();
  EXPECT_EQ(Numbers(), std::vector<int32_t>{1});
  EXPECT_EQ(partsengine::GetPartsSpriteEngine(), nullptr);
  ASSERT_TRUE(partsengine::PartsEngineWithSpritesComponent().create(ComponentContext{}));
}

// A script that replaces a part's sprite number with a sprite of its own frees nothing the part
// still shows, and the part's end leaves the script's sprite in place.
// The scene's shake reaches the sprite engine's screen offset, and the motion's end clears it.
TEST_F(PartsSpriteTest, SceneShakeMovesTheSpriteEnginesScreenOffset) {
  partsengine::CGUIScene& scene = m_engine->GetMainScene();
  scene.AddShake(40, 40, 0, 10000);
  m_engine->BeginMotion();
  scene.SetMotionStep(50, false);
  bool moved = false;
  for (int i = 0; i < 10; ++i) {
    m_engine->Frame(16, false, false);
    moved |= m_rig.Model().m_offsetX != 0 || m_rig.Model().m_offsetY != 0;
  }
  EXPECT_TRUE(moved);
  m_engine->EndMotion();
  EXPECT_EQ(m_rig.Model().m_offsetX, 0);
  EXPECT_EQ(m_rig.Model().m_offsetY, 0);
}

TEST_F(PartsSpriteTest, AScriptSpriteAtAPartsNumberLeavesBothAlive) {
  Part(1, "lower", 0, 0, 1);
  m_engine->Frame(16, false, false);
  auto* view = m_engine->GetMainScene().GetStack().GetList().Find(1)->GetView();
  ASSERT_EQ(Numbers(), (std::vector<int32_t>{1, 2, 3}));
  tarvolin::CSprite* partSprite = m_rig.Model().Current().Find(1);
  partSprite->AddRef();  // watched across the script's change

  ASSERT_TRUE(tarvolin::DeleteSprite(1));
  ASSERT_TRUE(tarvolin::SetSpriteCG(1, "upper"));  // the script's own sprite 1
  tarvolin::CSprite* scriptSprite = m_rig.Model().Current().Find(1);
  EXPECT_NE(scriptSprite, partSprite);
  EXPECT_EQ(view->GetWidth(1), 20);  // the part's sprite is alive and still its own
  EXPECT_EQ(partSprite->Release(), 1);
  m_engine->GetMainScene().GetStack().GetList().Find(1)->GetModel().m_alpha = 9;
  m_engine->GetMainScene().GetStack().GetList().Find(1)->GetModel().m_changed = true;
  m_engine->Frame(16, false, false);
  EXPECT_EQ(scriptSprite->m_alpha, 255);
  EXPECT_EQ(scriptSprite->m_width, 8);

  m_engine->DeleteParts(1);
  EXPECT_EQ(Numbers(), std::vector<int32_t>{1});
  EXPECT_EQ(m_rig.Model().Current().Find(1), scriptSprite);
}

// The wrapper finds only sprites of the map and makes none for a CG that cannot be loaded.
TEST_F(PartsSpriteTest, WrapperMakesNothingForAMissingCG) {
  partsengine::CTarvolinSpriteWrapper wrapper;
  EXPECT_EQ(wrapper.GetFreeNumber(), 1);
  EXPECT_FALSE(wrapper.SetSpriteCG(1, "missing"));
  EXPECT_EQ(wrapper.AcquireSprite(1), nullptr);
  ASSERT_TRUE(wrapper.SetSpriteCG(1, "lower"));
  partsengine::EngineSprite* sprite = wrapper.AcquireSprite(1);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(wrapper.GetFreeNumber(), 2);
  EXPECT_TRUE(wrapper.IsMapped(sprite));
  EXPECT_EQ(wrapper.GetWidth(sprite), 20);
  wrapper.DeleteSprite(1);
  EXPECT_FALSE(wrapper.IsMapped(sprite));
  EXPECT_EQ(wrapper.GetHeight(sprite), 10);  // held by the acquired reference
  wrapper.ReleaseSprite(sprite);
}

// The runtime's own list makes the parts engine with the sprites bound.
TEST(PartsSpriteListTest, TheStandardListBindsThePartsSprites) {
  std::span<const ComponentDescriptor> list = halm0::StandardComponents();
  auto parts = std::find_if(list.begin(), list.end(), [](const ComponentDescriptor& d) {
    return std::strcmp(d.name, "PartsEngine") == 0;
  });
  ASSERT_NE(parts, list.end());
  EXPECT_EQ(parts->create, partsengine::PartsEngineWithSpritesComponent().create);
  EXPECT_EQ(parts->destroy, partsengine::PartsEngineWithSpritesComponent().destroy);
}

}  // namespace
