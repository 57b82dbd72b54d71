// Plain CG parts drawn through the sprite engine: 1,000 and 5,000 parts (none or 5 % of them
// moving each frame), one parts-engine frame plus one sprite-engine frame on the sprite scene
// rig with the parts engine's sprite wrapper bound, beside the same sprites set straight in the
// sprite engine (the same share moved) and drawn by the same sprite-engine frame. Figures in ms
// per frame; the parts figure should stay within 1.3 times the direct one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/parts_sprite_adapter.h"
#include "gl_sprite_scene_rig.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/sprites/sprite.h"

namespace {

using namespace benchrig;

// The sprite engine's frame, read back so the rasteriser's work counts.
bool DrawFrame(Rig& rig) {
  return rig.Engine().UpdateFrame() && rig.engine->BeginFrame() &&
         rig.engine->SetBackBufferTarget() && rig.engine->ClearAll(0, 1.0f) &&
         rig.engine->DrawListeners() && rig.engine->EndFrame() && rig.Finish();
}

// n parts, run r = (i / kRun) at z r showing texture r % 8 in its normal state.
bool MakeParts(partsengine::CGUIEngine& engine, int32_t n) {
  auto& list = engine.GetMainScene().GetStack().GetList();
  for (int32_t i = 0; i < n; ++i) {
    partsengine::CGUIComponent* part = list.Get(i + 1);
    const int32_t run = i / kRun;
    auto* cg = dynamic_cast<partsengine::ISpriteCG*>(part->GetLLParts()->GetSprite(1));
    if (!cg || !cg->LoadCG("t" + std::to_string(run % kTextures), 0)) return false;
    int32_t x, y;
    Place(i, &x, &y);
    part->GetModel().m_x = float(x), part->GetModel().m_y = float(y);
    part->GetModel().m_z = run;
  }
  return true;
}

void BM_PartsFrameAndDraw(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ready) return state.SkipWithError("no GL device");
  partsengine::CTarvolinSpriteWrapper wrapper;
  partsengine::SetPartsSpriteEngine(&wrapper);
  {
    auto engine = std::make_unique<partsengine::CGUIEngine>();
    const int32_t n = int32_t(state.range(0)), moving = n * int32_t(state.range(1)) / 100;
    if (!MakeParts(*engine, n)) {
      state.SkipWithError("no scene");
    } else {
      auto& list = engine->GetMainScene().GetStack().GetList();
      for (int i = 0; i < 12; ++i) engine->Frame(16, false, false);  // parts fade in
      int32_t step = 0;
      for (auto _ : state) {
        ++step;
        for (int32_t number = 1; number <= moving; ++number) {
          partsengine::CGUIModel& model = list.Find(number)->GetModel();
          model.m_y = float(step % 7 + number % 700);
          model.m_changed = true;
        }
        engine->Frame(16, false, false);
        if (!DrawFrame(rig)) {
          state.SkipWithError("frame failed");
          break;
        }
      }
    }
  }
  partsengine::SetPartsSpriteEngine(nullptr);
  state.SetLabel(std::to_string(state.range(1)) + " % moving");
}
BENCHMARK(BM_PartsFrameAndDraw)
    ->Args({1000, 0})
    ->Args({1000, 5})
    ->Args({5000, 0})
    ->Args({5000, 5})
    ->Unit(benchmark::kMillisecond);

void BM_DirectSpritesDraw(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ready) return state.SkipWithError("no GL device");
  const int32_t n = int32_t(state.range(0)), moving = n * int32_t(state.range(1)) / 100;
  if (!rig.MakeScene(n)) return state.SkipWithError("no scene");
  int32_t step = 0;
  for (auto _ : state) {
    ++step;
    for (int32_t number = 1; number <= moving; ++number)
      rig.Model().Current().Find(number)->m_y = float(step % 7 + number % 700);
    if (!DrawFrame(rig)) return state.SkipWithError("frame failed");
  }
  rig.MakeScene(0);
  state.SetLabel(std::to_string(state.range(1)) + " % moving");
}
BENCHMARK(BM_DirectSpritesDraw)
    ->Args({1000, 0})
    ->Args({1000, 5})
    ->Args({5000, 0})
    ->Args({5000, 5})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
