// The particle-effect harness: the input is a ".3de" text, loaded without a resource manager (no
// texture files). Whatever the outcome, every emitter read must keep its list sizes, and the
// frame-range and lookup queries must answer. An effect that loads is saved (into memory), and
// the saved text must load and save again to the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/render/particles/particle_effect.h"
#include "harness/harness.h"
#include "platform/file_image.h"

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
    if (emitter->m_frameRefTarget.empty() || emitter->Details().m_revolveAngleX.size() < 2 ||
        emitter->Details().m_revolveDistanceZ.size() < 2)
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

// The text SaveText writes, built the same way but kept in memory; false when it refuses.
bool SavedText(murlengine::CParticleEffect& effect, std::vector<uint8_t>& out) {
  fileimage::CFileImageMaker maker;
  effect.WriteLoopFrames(maker);
  for (int32_t i = 0; i < int32_t(effect.GetEmitterCount()); ++i)
    if (!murlengine::CParticleEffect::WriteObject(maker, *effect.GetEmitter(i))) return false;
  out = maker.GetImage();
  return true;
}

// A string long enough that a line holding it passes the writer's 16 KB line limit.
bool HoldsOverlongText(murlengine::CParticleEffect& effect) {
  constexpr size_t kLong = 16384 - 64;
  for (int32_t i = 0; i < int32_t(effect.GetEmitterCount()); ++i) {
    const murlengine::CEmitter& e = *effect.GetEmitter(i);
    if (e.m_name.size() > kLong || e.Details().m_polygonName.size() > kLong ||
        e.Details().m_targetName.size() > kLong || e.m_textureFrames[0].size() > kLong)
      return true;
  }
  return false;
}

void CheckRoundTrip(murlengine::CParticleEffect& effect) {
  std::vector<uint8_t> saved;
  if (!SavedText(effect, saved)) {
    if (!HoldsOverlongText(effect)) Failed("a loaded effect does not save");
    return;
  }
  auto* back = new murlengine::CParticleEffect("fuzz\\effect", "");
  if (!back->LoadText(saved.data(), saved.size(), nullptr)) Failed("a saved effect does not load");
  if (back->GetEmitterCount() != effect.GetEmitterCount()) Failed("the emitter count changed");
  int start = 0, end = 0, backStart = 0, backEnd = 0;
  if (effect.GetLoopFrames(start, end) != back->GetLoopFrames(backStart, backEnd) ||
      start != backStart || end != backEnd)
    Failed("the loop frames changed");
  std::vector<uint8_t> again;
  if (!SavedText(*back, again) || again != saved) Failed("a reloaded effect saves other bytes");
  back->Release();
}

}  // namespace

int RunEffect3de(const uint8_t* data, size_t size) {
  auto* effect = new murlengine::CParticleEffect("fuzz\\effect", "");
  const int32_t before = effect->GetRevision();
  const bool loaded = effect->LoadText(data, size, nullptr);
  if (loaded != (effect->GetRevision() == before + 1)) Failed("revision out of step with loading");
  CheckEmitters(*effect);
  if (loaded) CheckRoundTrip(*effect);
  if (effect->InsertEmitter(int32_t(effect->GetEmitterCount()))) {
    effect->EraseEmitter(0);
    CheckEmitters(*effect);
  }
  effect->Release();
  murlengine::FlushErrors();
  return 0;
}

}  // namespace omrfuzz
