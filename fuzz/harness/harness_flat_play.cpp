// The FLAT playback harness: a FLAT file (FlatInput) that reads is played for 120 frames by a
// player over the sprite-engine stand-in and recording sound sets, with seeks back and forth, a
// restart, replacements, a pause and hit tests on the way.
#include <string>
#include <vector>

#include "harness/cg_decoder.h"
#include "harness/harness.h"
#include "parts/sprites/engine_objects.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_proxy_data.h"
#include "parts/sprites/flat/flat_view.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace omrfuzz {

namespace {

void Play(partsengine::CFlatData& data, omrtest::FakeSpriteEngine& sprites,
          partsengine::CSoundManager& sounds) {
  partsengine::CFlatProxyData proxy(&sprites);
  auto* player = new partsengine::CFlatView(&sprites, &sounds, &proxy);
  player->SetData(&data);
  player->m_scaleX = 1.5f, player->m_rotateZ = 20.0f;
  std::vector<std::string> names;
  data.GetCGNames(names);
  for (int32_t frame = 0; frame < 120; ++frame) {
    player->AddTime(frame % 7 == 6 ? 100 : 33);
    if (frame == 20) player->SetCurrentFrame(player->GetFrame() + 40);
    if (frame == 40) player->SetCurrentFrame(2);
    if (frame == 50) player->JumpToLabel("label");
    if (frame == 60 && !names.empty()) {
      proxy.SetCGPair(names.front(), "cg");
      player->GetRootView()->ApplyCGProxy(names.front());
    }
    if (frame == 70) player->Restart();
    if (frame == 80) player->m_paused = true;
    if (frame == 85) player->m_paused = false;
    if (frame == 90) player->Replay();
    player->Update();
    if (frame % 10 == 5) player->HitTest(frame, frame / 2, frame % 20 == 5);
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
