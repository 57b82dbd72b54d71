// Loading a particle-effect text of 100 emitters with 20 keys in each key list, next to splitting
// the same bytes into tokens with the lexer alone, the floor under any reader of the text; and
// writing that effect's text in memory, next to printing the same numbers with snprintf into one
// buffer, the floor under any writer of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/token_file.h"
#include "engine3d/render/particles/particle_effect.h"
#include "platform/file_image.h"
#include "support/engine3d/effect_text.h"

namespace {

// Feeds four timed rows from one generated effect text. The text is built on the first call and
// then shared, and each reading row fetches it before its loop, so building it is never timed. The
// reading rows go over the same bytes, one into tokens and one into an effect object. The writing
// rows start from a second effect loaded once from that text: one turns it back into text, the
// other prints only its numbers, gathered beforehand into flat lists.
const std::string& Text() {
  static const std::string text = omrtest::LargeEffect(100, 20).Bytes();
  return text;
}

void BM_TokenizeOnly(benchmark::State& state) {
  const std::string& text = Text();
  // Declared outside the loop so that its storage can be reused from token to token and pass to
  // pass.
  std::string token;
  murlengine::TokenKind kind;
  for (auto _ : state) {
    // A new reader each pass, so that every iteration starts again at the first byte.
    murlengine::CTokenFile tokens(text.data(), text.size());
    int64_t count = 0;
    while (tokens.NextToken(token, kind)) ++count;
    benchmark::DoNotOptimize(count);
  }
  // Both reading rows count the whole text per iteration, so their bytes per second compare
  // directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TokenizeOnly)->Unit(benchmark::kMillisecond);

void BM_LoadEffect(benchmark::State& state) {
  const std::string& text = Text();
  // One object serves all iterations, so each load after the first goes into an effect that has
  // already been loaded.
  auto* effect = new murlengine::CParticleEffect("fx", "");
  for (auto _ : state) {
    if (!effect->LoadText(text.data(), text.size(), nullptr)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(effect->GetEmitterCount());
  }
  effect->Release();
  murlengine::FlushErrors();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadEffect)->Unit(benchmark::kMillisecond);

/* ===== writing ===== */

// The loaded effect, shared by the writing rows.
murlengine::CParticleEffect& Effect() {
  // Loaded on the first call and never released, so the reference stays valid to the end of the
  // process.
  static murlengine::CParticleEffect* effect = [] {
    auto* e = new murlengine::CParticleEffect("fx", "");
    e->LoadText(Text().data(), Text().size(), nullptr);
    return e;
  }();
  return *effect;
}

// Every number the writer prints for the effect: ints as themselves, floats widened to double.
struct Numbers {
  std::vector<int32_t> ints;
  // A float passed to snprintf is promoted to double anyway; widening here keeps that conversion
  // out of the timed loop.
  std::vector<double> floats;
};

// Ints and floats go to separate lists, so their order in the text is lost; only the amount of
// printing matters. With 20 keys in each list, an emitter's eight key lists give 160 ints and 360
// floats (18 per frame number across the lists).
Numbers NumbersOf(murlengine::CParticleEffect& effect) {
  Numbers n;
  int start = 0, end = 0;
  effect.GetLoopFrames(start, end);
  // This assignment replaces the whole list, so it has to come before the appends below.
  n.ints = {start, end};
  const auto f = [&n](std::initializer_list<float> values) {
    for (float v : values) n.floats.push_back(v);
  };
  const auto p = [&f](const murlengine::CParamWithRandRange& param) {
    f({param.value, param.range});
  };
  for (int32_t i = 0; i < int32_t(effect.GetEmitterCount()); ++i) {
    murlengine::CEmitter& e = *effect.GetEmitter(i);
    for (const auto& k : e.Keys().m_positionKeys) {
      n.ints.push_back(k.frame);
      f({k.value.x, k.value.y, k.value.z, k.value.auxA, k.value.auxB});
    }
    // The lists are taken by address because an initializer list of the vectors themselves would
    // copy them.
    for (const auto* list : {&e.Keys().m_sizeKeys, &e.Keys().m_sizeXKeys, &e.Keys().m_sizeYKeys})
      for (const auto& k : *list) {
        n.ints.push_back(k.frame);
        f({k.value.value});
      }
    for (const auto& k : e.Keys().m_rotateKeys) {
      n.ints.push_back(k.frame);
      f({k.value.x, k.value.y, k.value.z});
    }
    for (const auto& k : e.Keys().m_alphaKeys) {
      n.ints.push_back(k.frame);
      f({k.value.alpha});
    }
    for (const auto& k : e.Keys().m_mulColorKeys) {
      n.ints.push_back(k.frame);
      f({k.value.r, k.value.g, k.value.b});
    }
    for (const auto& k : e.Keys().m_addColorKeys) {
      n.ints.push_back(k.frame);
      f({k.value.r, k.value.g, k.value.b});
    }
    // Each of these 21 parameters adds its value and its range, 42 floats per emitter.
    for (auto* param : {&e.Details().m_startSize,
                        &e.Details().m_endSize,
                        &e.Details().m_startSizeX,
                        &e.Details().m_endSizeX,
                        &e.Details().m_startSizeY,
                        &e.Details().m_endSizeY,
                        &e.Details().m_offsetX,
                        &e.Details().m_offsetY,
                        &e.Details().m_offsetZ,
                        &e.Details().m_alphaFadeInFrames,
                        &e.Details().m_alphaFadeOutFrames,
                        &e.Details().m_speed,
                        &e.Details().m_acceleration,
                        &e.Details().m_moveDistance,
                        &e.Details().m_moveCurve,
                        &e.Details().m_startRotateX,
                        &e.Details().m_endRotateX,
                        &e.Details().m_startRotateY,
                        &e.Details().m_endRotateY,
                        &e.Details().m_startRotateZ,
                        &e.Details().m_endRotateZ})
      p(*param);
    for (const auto* column : {&e.Details().m_revolveAngleX, &e.Details().m_revolveAngleY,
                               &e.Details().m_revolveAngleZ, &e.Details().m_revolveDistanceX,
                               &e.Details().m_revolveDistanceY, &e.Details().m_revolveDistanceZ})
      for (float v : *column) f({v});
    f({e.m_spawnDistance, e.m_textureAnimeFrames, e.m_mass, e.m_airResistance, e.m_direction.x,
       e.m_direction.y, e.m_direction.z, e.m_directionAngle});
    for (int32_t v : e.Details().m_damageList) n.ints.push_back(v);
    n.ints.insert(n.ints.end(), {e.m_count, e.m_childFrames, e.m_freeFall ? 1 : 0,
                                 e.m_emitterLinkType, e.m_softFogEdge ? 1 : 0, e.m_randomSeed});
  }
  return n;
}

// The floor: each number printed once into one buffer large enough for all of them.
void BM_SnprintfNumbers(benchmark::State& state) {
  // Gathered before the loop, so that walking the effect is not part of the floor's time.
  const Numbers numbers = NumbersOf(Effect());
  // 48 bytes hold the longest case: the largest negative float under %f takes a sign, 39 digits, a
  // point and 6 decimals, 47 characters, plus the terminator. A number type with a longer printed
  // form would need more.
  std::vector<char> buffer((numbers.ints.size() + numbers.floats.size()) * 48);
  size_t length = 0;
  for (auto _ : state) {
    length = 0;
    // snprintf returns the length without the terminator, so the next number overwrites it and the
    // digits run together: 12 then 7 leaves "127".
    for (int32_t v : numbers.ints)
      length += size_t(std::snprintf(buffer.data() + length, buffer.size() - length, "%d", v));
    for (double v : numbers.floats)
      length += size_t(std::snprintf(buffer.data() + length, buffer.size() - length, "%f", v));
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["numbers"] = double(numbers.ints.size() + numbers.floats.size());
  // Only the bare numbers are counted here, so compare this row with BM_WriteEffect by time rather
  // than by bytes per second.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}
BENCHMARK(BM_SnprintfNumbers)->Unit(benchmark::kMillisecond);

// The whole text, words and layout included, as SaveText builds it before its one write.
void BM_WriteEffect(benchmark::State& state) {
  murlengine::CParticleEffect& effect = Effect();
  size_t length = 0;
  for (auto _ : state) {
    // A new maker each pass starts from an empty image, so its set-up and release are timed too,
    // while the floor above keeps one buffer.
    fileimage::CFileImageMaker maker;
    effect.WriteLoopFrames(maker);
    for (int32_t i = 0; i < int32_t(effect.GetEmitterCount()); ++i)
      if (!murlengine::CParticleEffect::WriteObject(maker, *effect.GetEmitter(i)))
        state.SkipWithError("write failed");
    // Each pass writes the same effect, so the last length stands for every iteration in the byte
    // count below.
    length = maker.GetImage().size();
    benchmark::DoNotOptimize(maker.GetImage().data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}
BENCHMARK(BM_WriteEffect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
