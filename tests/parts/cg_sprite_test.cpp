// Parts drawn as CG sprites through the sprite engine: draw order, drawn alpha and place, and a
// click on the upper of two overlapping parts, with the engine made by its descriptor.
#include <gtest/gtest.h>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/sprites/sprite.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/scripted_input.h"

namespace {

using Drawn = omrtest::FakeSpriteEngine::Drawn;

struct CGWorld {
  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_sprites;
  omrtest::ScriptedPartsInput m_input;
  partsengine::CGUIEngine* m_engine = nullptr;

  CGWorld() {
    m_sprites.m_cgs = {{"lower", {200, 100}}, {"upper", {100, 100}}};
    partsengine::PartsEngineComponent().create(ComponentContext{});
    m_engine = partsengine::GetPartsEngine();
  }
  ~CGWorld() { partsengine::PartsEngineComponent().destroy(); }

  partsengine::CGUIComponent* Part(int32_t number, const char* cg, float x, float y, int32_t z) {
    auto* part = m_engine->GetMainScene().GetStack().GetList().Get(number);
    part->GetModel().m_x = x, part->GetModel().m_y = y, part->GetModel().m_z = z;
    part->GetModel().m_clickAllowed = true;
    for (int32_t state = 1; state <= 3; ++state) {
      auto* cgSprite = dynamic_cast<partsengine::ISpriteCG*>(part->GetLLParts()->GetSprite(state));
      EXPECT_TRUE(cgSprite && cgSprite->LoadCG(cg, 0)) << cg;
    }
    return part;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) m_engine->Frame(16, false, false);
  }
};

TEST(CGSprites, UpperPartDrawsAboveWithItsAlphaAndTakesTheClick) {
  CGWorld world;
  world.Part(2, "upper", 50, 20, 5)->GetModel().m_alpha = 128;
  world.Part(1, "lower", 0, 0, 1);
  world.m_input.m_valid = false;
  world.Frames(10);  // parts fade in over 100 ms
  EXPECT_EQ(world.m_sprites.Capture(),
            (std::vector<Drawn>{{"lower", 0, 0, 255}, {"upper", 50, 20, 128}}));

  auto& scene = world.m_engine->GetMainScene();
  scene.SetInputEnabled(true);
  world.m_input.m_valid = true;
  world.m_input.MoveTo(60, 30);  // over both
  world.Frames(2);
  world.m_input.Press(1);
  world.Frames(1);
  world.m_input.Lift(1);
  world.Frames(1);
  std::vector<int32_t> clicked;
  for (const auto& message : scene.GetMessageList().GetMainQueue())
    if (message->GetKind() == 5) clicked.push_back(message->GetSender());
  // The input object's own release (no sender), then the click of the upper part only.
  EXPECT_EQ(clicked, (std::vector<int32_t>{0, 2}));

  // Hidden, or moved: the capture follows the part.
  auto& list = scene.GetStack().GetList();
  list.Find(2)->GetModel().m_show = false;
  list.Find(1)->GetModel().m_x = 7;
  list.Find(1)->GetModel().m_changed = true;
  list.Find(2)->GetModel().m_changed = true;
  world.Frames(1);
  EXPECT_EQ(world.m_sprites.Capture(), (std::vector<Drawn>{{"lower", 7, 0, 255}}));
}

// The roots and parts without a picture take no sprite numbers, whatever the frames do.
TEST(CGSprites, PartsWithoutPicturesTakeNoSpriteNumbers) {
  CGWorld world;
  world.m_input.m_valid = false;
  auto& list = world.m_engine->GetMainScene().GetStack().GetList();
  list.Get(4)->GetModel().m_x = 3;
  world.Frames(3);
  EXPECT_TRUE(world.m_sprites.m_map.empty());
  world.Part(5, "lower", 0, 0, 1);
  world.Frames(1);
  EXPECT_EQ(world.m_sprites.m_map.size(), 3u);  // one per state look
  world.m_engine->DeleteParts(5);
  EXPECT_TRUE(world.m_sprites.m_map.empty());
  EXPECT_EQ(world.m_sprites.Live(), 0);
}

}  // namespace
