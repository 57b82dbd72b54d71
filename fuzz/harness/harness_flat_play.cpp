// The FLAT playback harness: a FLAT file (FlatInput) that reads is played for 120 frames by a
// player over the sprite-engine stand-in and recording sound sets, with seeks back and forth, a
// restart, replacements, a pause and hit tests on the way, within a work budget (kWorkBudget).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "harness/cg_decoder.h"
#include "harness/harness.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_emitter_view.h"
#include "parts/sprites/flat/flat_layer_view.h"
#include "parts/sprites/flat/flat_proxy_data.h"
#include "parts/sprites/flat/flat_view.h"
#include "parts/sprites/sound_manager.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace omrfuzz {

namespace {

/* The player bounds every update, but a file can still make each one costly: a high frame rate
 * makes every update catch up on thousands of undrawn frames across the whole tree, and emitters
 * at the particle bounds build every living particle at each drawn frame. Played whole, such a
 * file takes seconds under the sanitizers and libFuzzer reports a time-out for work the player
 * bounds by design. The playback stops once the estimated work passes this budget, which keeps
 * one run well under a second; the player itself is unchanged. A layer stepped counts one; a
 * particle drawn (its state lerped, its path found or measured, its sprite placed) costs about as
 * much as kParticleWork layer steps. */
constexpr int64_t kWorkBudget = int64_t(1) << 19;
constexpr int64_t kParticleWork = 32;

struct TreeSize {
  int64_t layers = 1;  // the player's own level
  int64_t particleViews = 0;
};

// Layers and particle views alive in the tree: a step visits each layer once and no step draws
// more particles than there are views.
void Measure(const partsengine::CFlatLayerView* view, TreeSize& size) {
  if (!view) return;
  for (const partsengine::CFlatLayerGraphicView* layer : view->GetGraphicViews()) {
    ++size.layers;
    if (const partsengine::CFlatEmitterView* emitter = layer->GetEmitterView())
      size.particleViews += int64_t(emitter->GetParticleViewCount());
    Measure(layer->GetNestedView(), size);
  }
}

TreeSize Measure(const partsengine::CFlatView& player) {
  TreeSize size;
  Measure(player.GetRootView(), size);
  return size;
}

// The frame the player's time reaches, as the player reckons it.
int64_t FrameAt(int32_t time, float duration) {
  const double frame = double(float(time) / duration);
  return frame > 0x1p62 || frame < -0x1p62 ? 0 : int64_t(frame);
}

// The work of steps undrawn root frames, at most cap of them, and one drawn step.
int64_t StepWork(int64_t steps, int64_t cap, const TreeSize& size) {
  const int64_t undrawn = std::min(std::max<int64_t>(steps, 0), cap);
  return (undrawn + 1) * size.layers + size.particleViews * kParticleWork;
}

void Play(partsengine::CFlatData& data, omrtest::FakeSpriteEngine& sprites,
          partsengine::CSoundManager& sounds) {
  partsengine::CFlatProxyData proxy(&sprites);
  auto* player = new partsengine::CFlatView(&sprites, &sounds, &proxy);
  player->SetData(&data);
  player->m_scaleX = 1.5f, player->m_rotateZ = 20.0f;
  std::vector<std::string> names;
  data.GetCGNames(names);
  const float duration = 1000.0f / float(data.m_framesPerSecond);
  int64_t work = 0;
  for (int32_t frame = 0; frame < 120 && work < kWorkBudget; ++frame) {
    const int64_t before = FrameAt(player->GetTime(), duration);
    player->AddTime(frame % 7 == 6 ? 100 : 33);
    TreeSize size = Measure(*player);
    int64_t steps = FrameAt(player->GetTime(), duration) - before;
    if (frame == 20) {
      player->SetCurrentFrame(player->GetFrame() + 40);
      steps += 40;
    }
    if (frame == 40) player->SetCurrentFrame(2);
    if (frame == 50) player->JumpToLabel("label");
    if (frame == 60 && !names.empty()) {
      proxy.SetCGPair(names.front(), "cg");
      player->GetRootView()->ApplyCGProxy(names.front());
    }
    if (frame == 70) player->Restart();
    if (frame == 80) player->m_paused = true;
    if (frame == 85) player->m_paused = false;
    if (frame == 90) {
      // A replay runs up to the end frame: none is started past the budget.
      work += StepWork(player->GetEndFrame(), partsengine::CFlatView::kMaxUndrawnSteps, size);
      if (work >= kWorkBudget) break;
      player->Replay();
    }
    player->Update();
    size = Measure(*player);
    // An update caps its undrawn steps by the layers they visit.
    work += StepWork(steps, partsengine::CFlatView::kMaxUndrawnLayerSteps / size.layers, size);
    if (frame % 10 == 5) {
      player->HitTest(frame, frame / 2, frame % 20 == 5);
      work += size.layers + size.particleViews * kParticleWork;
    }
    if (frame % 30 == 0) {
      int32_t counter = 1;
      player->GetRootView()->AssignZ(counter);
      std::vector<int32_t> numbers;
      player->GetRootView()->CollectSurfaceNumbers(numbers);
      player->GetRootView()->HasSurface();
    }
  }
  player->IsAtEnd();
  player->Release();
}

}  // namespace

int RunFlatPlay(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::vector<uint8_t> input(data, data + size);
  std::vector<uint8_t> file = FlatFileOf(input);
  omrtest::FakePartsHost host;
  omrtest::FakeSpriteEngine sprites;
  omrtest::RecordingChannelSets sets;
  host.m_decoder = CGDecoder();
  host.m_surfaceFactory = sprites.m_factory;
  host.m_graph = &sprites.m_graph;
  host.m_soundSets = &sets;
  sprites.m_cgs = {{"cg", {3, 3}}};
  {
    partsengine::CSoundManager sounds;
    auto* flat = new partsengine::CFlatData();
    if (flat->Read(file.data(), int64_t(file.size()))) Play(*flat, sprites, sounds);
    flat->Release();
  }
  host.m_soundSets = nullptr;
  return 0;
}

}  // namespace omrfuzz
