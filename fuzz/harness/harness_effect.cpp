// The particle-effect harness: the input is a ".3de" text, loaded without a resource manager (no
// texture files). Whatever the outcome, every emitter read must keep its list sizes, and the
// frame-range and lookup queries must answer.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine3d/core/error_queue.h"
#include "engine3d/render/particles/particle_effect.h"
#include "harness/harness.h"

namespace omrfuzz {

namespace {

[[noreturn]] void Failed(const char* why) {
  std::fprintf(stderr, "effect_3de: %s\n", why);
  std::abort();
}

void CheckEmitters(murlengine::CParticleEffect& effect) {
  const auto count = int32_t(effect.GetEmitterCount());
  for (int32_t i = 0; i < count; ++i) {
    murlengine::CEmitter* emitter = effect.GetEmitter(i);
    if (!emitter) Failed("an emitter inside the count is missing");
    if (emitter->m_frameRefTarget.empty() || emitter->m_revolveAngleX.size() < 2 ||
        emitter->m_revolveDistanceZ.size() < 2)
      Failed("a list below its least size");
    if (effect.FindEmitter(emitter->m_name) > i) Failed("an emitter is not found by its name");
    int32_t first = 0, last = 0;
    emitter->GetFrameRange(first, last);
    (void)emitter->GetPosition(float(first));
  }
  int start = 0, end = 0;
  effect.GetFrameRange(start, end);
  effect.GetLoopFrames(start, end);
}

}  // namespace

int RunEffect3de(const uint8_t* data, size_t size) {
  auto* effect = new murlengine::CParticleEffect("fuzz\\effect", "");
  const int32_t before = effect->GetRevision();
  const bool loaded = effect->LoadText(data, size, nullptr);
  if (loaded != (effect->GetRevision() == before + 1)) Failed("revision out of step with loading");
  CheckEmitters(*effect);
  if (effect->InsertEmitter(int32_t(effect->GetEmitterCount()))) {
    effect->EraseEmitter(0);
    CheckEmitters(*effect);
  }
  effect->Release();
  murlengine::FlushErrors();
  return 0;
}

}  // namespace omrfuzz
