// Frames of parts whose states change every frame: 100 five-digit numerals given a new value
// (each rebuilds its characters) and 1,000 gauges given a new fill, each beside as many parts
// showing a CG set once (the floor). One iteration is one engine frame after the changes.
#include <benchmark/benchmark.h>

#include <string>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

enum class Kind { kCG, kNumeral, kGauge };

struct World {
  World(Kind kind, int count) : m_kind(kind), m_count(count) {
    for (int i = 0; i < 12; ++i) m_sprites.m_cgs["num" + std::to_string(i)] = {12, 16};
    m_sprites.m_cgs["cg"] = {60, 16};
    auto& list = m_engine.GetMainScene().GetStack().GetList();
    for (int i = 0; i < count; ++i) {
      partsengine::CGUIComponent* part = list.Get(100 + i);
      part->GetModel().m_x = float((i * 37) % 900), part->GetModel().m_y = float((i * 53) % 700);
      partsengine::CLLParts* parts = part->GetLLParts();
      if (kind == Kind::kCG) {
        dynamic_cast<partsengine::CCGSprite*>(parts->GetSprite(1))->LoadCG("cg", 0);
      } else if (kind == Kind::kNumeral) {
        partsengine::CNumeralSprite* numeral = parts->GetSpriteAs<partsengine::CNumeralSprite>(1);
        numeral->SetCGName("num%d");
        numeral->SetDigitCount(5);
      } else {
        parts->GetSpriteAs<partsengine::CHGaugeSprite>(1)->SetCGName("cg");
      }
    }
    m_engine.Frame(16, false, false);
  }

  void Frame() {
    ++m_frame;
    auto& list = m_engine.GetMainScene().GetStack().GetList();
    if (m_kind != Kind::kCG) {
      for (int i = 0; i < m_count; ++i) {
        partsengine::CLLParts* parts = list.Find(100 + i)->GetLLParts();
        if (m_kind == Kind::kNumeral)
          parts->GetSpriteAs<partsengine::CNumeralSprite>(1)->SetValue((m_frame * 7 + i) % 100000);
        else
          parts->GetSpriteAs<partsengine::CHGaugeSprite>(1)->SetValue(float((m_frame + i) % 100),
                                                                      100.0f);
      }
    }
    m_engine.Frame(16, false, false);
  }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_sprites;
  partsengine::CGUIEngine m_engine;
  Kind m_kind;
  int m_count;
  int m_frame = 0;
};

void Run(benchmark::State& state, Kind kind) {
  World world(kind, int(state.range(0)));
  for (auto _ : state) world.Frame();
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_CGSetOnce(benchmark::State& state) { Run(state, Kind::kCG); }
void BM_NumeralsChanging(benchmark::State& state) { Run(state, Kind::kNumeral); }
void BM_GaugesChanging(benchmark::State& state) { Run(state, Kind::kGauge); }

// The stand-in keeps every sprite it ever made, so the rebuilding numerals run a fixed count.
BENCHMARK(BM_CGSetOnce)->Arg(100)->Iterations(300);
BENCHMARK(BM_NumeralsChanging)->Arg(100)->Iterations(300);
BENCHMARK(BM_CGSetOnce)->Arg(1000);
BENCHMARK(BM_GaugesChanging)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
