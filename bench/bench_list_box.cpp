// List boxes in the engine: a 10,000-item list edited at both ends (append, insert at the front,
// remove at the front, remove the last) through the list box, with and without its view
// rebuilding, beside the same edits on a bare std::vector<std::string>; one wheel notch with the
// engine frame that follows; and a frame of 50 idle list boxes, whose drawing states written to
// the sprite engine per frame are a counter (an idle frame writes none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/gui/parts_view.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::CGUIComponent;
using partsengine::CGUIListBoxModel;
using partsengine::CGUIListBoxView;

constexpr int kItems = 10000, kIdleBoxes = 50;

std::string Item(int i) { return "item " + std::to_string(i); }

struct World {
  World() {
    m_host.m_surfaceFactory = m_sprites.m_factory;
    m_host.m_graph = &m_sprites.m_graph;
  }
  partsengine::CGUIComponentList& List() { return m_engine.GetMainScene().GetStack().GetList(); }
  CGUIListBoxView* Box(int32_t number, int i, int items) {
    CGUIComponent* part = List().Get(number);
    part->GetModel().m_x = float((i * 37) % 800), part->GetModel().m_y = float((i * 53) % 600);
    auto* box = dynamic_cast<CGUIListBoxView*>(part->GetListBoxView());
    // One rebuild for the whole fill, as a loader does it.
    box->GetModel().DetachChangeListener();
    for (int k = 0; k < items; ++k) box->GetModel().AddItem(Item(k));
    box->GetModel().AttachChangeListener(box);
    return box;
  }
  void Frame() { m_engine.Frame(16, false, false); }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_sprites;
  partsengine::CGUIEngine m_engine;
};

// One iteration: the four edits, leaving the list as it was.
template <typename Append, typename InsertFront, typename RemoveFront, typename RemoveLast>
void Edit(benchmark::State& state, Append append, InsertFront insert, RemoveFront removeFront,
          RemoveLast removeLast) {
  const std::string text = "new item";
  for (auto _ : state) {
    append(text);
    insert(text);
    removeFront();
    removeLast();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 4);
}

void BM_BareVectorEdits(benchmark::State& state) {
  std::vector<std::string> items;
  for (int k = 0; k < kItems; ++k) items.push_back(Item(k));
  Edit(
      state, [&](const std::string& t) { items.push_back(t); },
      [&](const std::string& t) { items.insert(items.begin(), t); },
      [&] { items.erase(items.begin()); }, [&] { items.pop_back(); });
  benchmark::DoNotOptimize(items.data());
}
BENCHMARK(BM_BareVectorEdits);

// The model alone: what the edits cost before any look is rebuilt.
void BM_ListBoxModelEdits(benchmark::State& state) {
  CGUIListBoxModel model;
  for (int k = 0; k < kItems; ++k) model.AddItem(Item(k));
  Edit(
      state, [&](const std::string& t) { model.AddItem(t); },
      [&](const std::string& t) { model.InsertItem(0, t); }, [&] { model.RemoveItem(0); },
      [&] { model.RemoveItem(model.GetItemCount() - 1); });
}
BENCHMARK(BM_ListBoxModelEdits);

// Through a shown list box: every edit rebuilds its look at once.
void BM_ListBoxViewEdits(benchmark::State& state) {
  World world;
  CGUIListBoxView* box = world.Box(1, 0, kItems);
  world.Frame();
  CGUIListBoxModel& model = box->GetModel();
  Edit(
      state, [&](const std::string& t) { model.AddItem(t); },
      [&](const std::string& t) { model.InsertItem(0, t); }, [&] { model.RemoveItem(0); },
      [&] { model.RemoveItem(model.GetItemCount() - 1); });
}
BENCHMARK(BM_ListBoxViewEdits);

// One notch down (up again at the end) and the frame that shows the rows it scrolled to.
void BM_WheelNotchFrame(benchmark::State& state) {
  World world;
  CGUIListBoxView* box = world.Box(1, 0, kItems);
  world.Frame();
  int32_t down = 1;
  for (auto _ : state) {
    if (box->GetTop() == 0) down = 1;
    if (box->GetTop() >= kItems - 9) down = -1;
    box->OnWheel(nullptr, down < 0 ? 1 : 0, down > 0 ? 1 : 0);
    world.Frame();
  }
  state.counters["top"] = double(box->GetTop());
}
BENCHMARK(BM_WheelNotchFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleListBoxesFrame(benchmark::State& state) {
  World world;
  for (int i = 0; i < kIdleBoxes; ++i) world.Box(1 + i, i, 20);
  world.Frame();
  const int64_t before = world.m_sprites.m_placeWrites;
  for (auto _ : state) world.Frame();
  state.counters["reapplies_per_frame"] = double(world.m_sprites.m_placeWrites - before) /
                                          double(std::max<int64_t>(state.iterations(), 1));
  state.SetItemsProcessed(int64_t(state.iterations()) * kIdleBoxes);
}
BENCHMARK(BM_IdleListBoxesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
