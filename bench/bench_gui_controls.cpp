// GUI controls in the engine frame: 500 idle buttons and 500 idle check boxes with labels, beside
// the baseline of 1,500 plain parts showing the same faces (a button's face, a check box's box
// and label) as construction sprites; and 100 buttons whose label changes every frame. One
// iteration is one engine frame; the drawing states written to the sprite engine per frame are
// a counter (an idle frame writes none), and so are the sprites left to draw and their pixels:
// the controls and their baseline draw the same. The changing controls (100 buttons given new
// labels of the same size, 100 check boxes checked and unchecked) count the picture blocks
// (allocations of 4 KiB or more) a frame makes: a look rebuilt at the same size takes back the
// blocks its last build gave up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "allocation_counter.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/construction_sprite.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::CGUIButtonView;
using partsengine::CGUICheckBoxView;
using partsengine::CGUIComponent;

constexpr int kButtons = 500, kCheckBoxes = 500;

struct World {
  World() {
    m_host.m_surfaceFactory = m_sprites.m_factory;
    m_host.m_graph = &m_sprites.m_graph;
  }
  partsengine::CGUIComponentList& List() { return m_engine.GetMainScene().GetStack().GetList(); }
  CGUIComponent* Place(int32_t number, int i) {
    CGUIComponent* part = List().Get(number);
    part->GetModel().m_x = float((i * 37) % 900), part->GetModel().m_y = float((i * 53) % 700);
    return part;
  }
  CGUIButtonView* Button(int32_t number, int i, const std::string& label) {
    auto* button = dynamic_cast<CGUIButtonView*>(Place(number, i)->GetButtonView());
    button->GetModel().SetSize(120, 24);
    button->GetModel().SetText(label);
    return button;
  }
  CGUICheckBoxView* CheckBox(int32_t number, int i) {
    auto* box = dynamic_cast<CGUICheckBoxView*>(Place(number, i)->GetCheckBoxView());
    box->GetModel().SetText("Item");
    return box;
  }
  // The frame that follows the setup: every sprite gets its first drawing state.
  void Settle() { m_engine.Frame(16, false, false); }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_sprites;
  partsengine::CGUIEngine m_engine;
};

void Run(benchmark::State& state, World& world) {
  world.Settle();
  const int64_t before = world.m_sprites.m_placeWrites;
  for (auto _ : state) world.m_engine.Frame(16, false, false);
  state.counters["reapplies_per_frame"] = double(world.m_sprites.m_placeWrites - before) /
                                          double(std::max<int64_t>(state.iterations(), 1));
  double sprites = 0, pixels = 0;
  for (const auto& [number, sprite] : world.m_sprites.m_map) {
    if (!sprite->show || sprite->alpha <= 0) continue;
    sprites += 1;
    pixels += double(sprite->width) * double(sprite->height);
  }
  state.counters["sprites_drawn"] = sprites;
  state.counters["pixels_drawn"] = pixels;
}

void BM_IdleControls(benchmark::State& state) {
  World world;
  for (int i = 0; i < kButtons; ++i) world.Button(1 + i, i, "OK");
  for (int i = 0; i < kCheckBoxes; ++i) world.CheckBox(1001 + i, i);
  Run(state, world);
  state.SetItemsProcessed(int64_t(state.iterations()) * (kButtons + kCheckBoxes));
}
BENCHMARK(BM_IdleControls)->Unit(benchmark::kMillisecond);

// The same faces on plain parts: the steps of a made button and check box copied into the
// construction sprites of states 1-3 (the label: state 1), then the models deleted.
void CopyFace(partsengine::CGUIControlView* control, size_t internal, CGUIComponent* plain,
              int32_t states) {
  auto* view = dynamic_cast<partsengine::CGUIPartsView*>(plain->GetPartsView());
  for (int32_t s = 1; s <= states; ++s) {
    partsengine::CConstructionSprite* source =
        control->GetInternalView(internal)
            ->GetLLParts()
            .GetSpriteAs<partsengine::CConstructionSprite>(s);
    if (!source || !view->ClearConstructionProcesses(s)) continue;
    partsengine::CConstructionSprite* target =
        view->GetLLParts().GetSpriteAs<partsengine::CConstructionSprite>(s);
    target->m_steps = source->m_steps;
    target->Build();
  }
}

void BM_PlainFacesBaseline(benchmark::State& state) {
  World world;
  CGUIButtonView* button = world.Button(9000, 0, "OK");
  CGUICheckBoxView* box = world.CheckBox(9001, 1);
  for (int i = 0; i < kButtons; ++i) CopyFace(button, 0, world.Place(1 + i, i), 3);
  for (int i = 0; i < kCheckBoxes; ++i) {
    CopyFace(box, 0, world.Place(1001 + i, i), 3);
    CopyFace(box, 1, world.Place(2001 + i, i), 1);
  }
  world.List().Delete(9000);
  world.List().Delete(9001);
  Run(state, world);
  state.SetItemsProcessed(int64_t(state.iterations()) * (kButtons + 2 * kCheckBoxes));
}
BENCHMARK(BM_PlainFacesBaseline)->Unit(benchmark::kMillisecond);

// The picture blocks a frame made, over the measured loop.
void CountBlocks(benchmark::State& state, uint64_t before) {
  state.counters["picture_blocks_per_frame"] = double(benchrig::LargeAllocationCount() - before) /
                                               double(std::max<int64_t>(state.iterations(), 1));
}

// 100 buttons given one of ten labels each frame: every one rebuilds its three faces.
void BM_ButtonLabelsChanging(benchmark::State& state) {
  World world;
  CGUIButtonView* buttons[100];
  for (int i = 0; i < 100; ++i) buttons[i] = world.Button(1 + i, i, "OK");
  world.Settle();
  int frame = 0;
  std::string labels[10];
  for (int i = 0; i < 10; ++i) labels[i] = "Label " + std::to_string(i);
  const uint64_t before = benchrig::LargeAllocationCount();
  for (auto _ : state) {
    const std::string& label = labels[++frame % 10];
    for (CGUIButtonView* button : buttons) button->GetModel().SetText(label);
    world.m_engine.Frame(16, false, false);
  }
  CountBlocks(state, before);
  state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(BM_ButtonLabelsChanging)->Unit(benchmark::kMillisecond);

// 100 check boxes checked and unchecked each frame: every one rebuilds its box.
void BM_CheckBoxesToggling(benchmark::State& state) {
  World world;
  CGUICheckBoxView* boxes[100];
  for (int i = 0; i < 100; ++i) boxes[i] = world.CheckBox(1 + i, i);
  world.Settle();
  bool checked = false;
  const uint64_t before = benchrig::LargeAllocationCount();
  for (auto _ : state) {
    checked = !checked;
    for (CGUICheckBoxView* box : boxes) box->GetModel().SetChecked(checked);
    world.m_engine.Frame(16, false, false);
  }
  CountBlocks(state, before);
  state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(BM_CheckBoxesToggling)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
