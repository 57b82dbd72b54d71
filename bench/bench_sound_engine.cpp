// Process CPU of the sound engine's channels playing for 5 s on SDL's dummy audio driver (32
// channels, whole and streamed, half of them fading), beside the bare mixer's 32 voices pulled
// by the same driver.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "iface/services.h"
#include "sound/direct_sound.h"
#include "sound/mixer.h"
#include "sound/sound_channel.h"
#include "support/sound_writer.h"

namespace {

constexpr int kChannels = 32;
constexpr auto kRun = std::chrono::seconds(5);

// Counts milliseconds from the object's own construction, so it starts near 0; the uint32_t wraps
// after about 49.7 days.
class SteadyTimer : public ITimer {
 public:
  uint32_t GetTime() override {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - m_base)
                        .count());
  }

 private:
  std::chrono::steady_clock::time_point m_base = std::chrono::steady_clock::now();
};

double ProcessCpuSeconds() {
  timespec t{};
  // This clock adds up all threads of the process, so mixing done on an audio thread counts while
  // the calling thread sleeps.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs for kRun and reports the process CPU used as a share of one core.
template <class Setup>
void MeasureCpu(benchmark::State& state, Setup setup) {
  // The last argument, 0, keeps a driver already chosen in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
    // setup returns the function that undoes it. Both run outside the two clock readings, so only
    // the playing is counted: 0.25 s of CPU over 5 s gives 5 percent.
    auto teardown = setup();
    const double cpu0 = ProcessCpuSeconds();
    std::this_thread::sleep_for(kRun);
    const double cpu = ProcessCpuSeconds() - cpu0;
    teardown();
    state.counters["cpu_percent"] = cpu / std::chrono::duration<double>(kRun).count() * 100.0;
  }
}

void BM_EngineChannels(benchmark::State& state) {
  const std::vector<uint8_t> wav = omrtest::MakeWav(
      omrtest::WavSpec().Pcm(omrtest::PcmBytes(omrtest::SinePcm(2, 44100, 10 * 44100, 440.0))));
  // Outlives the device and pool that are given its address, as teardown runs inside MeasureCpu.
  SteadyTimer timer;
  MeasureCpu(state, [&] {
    auto* device = new CDirectSound(host::CreateSDLAudioDevice());
    device->Init(&timer, &timer);
    auto* pool = new CSoundChannelList();
    pool->SetFactory(device, &timer);
    device->Release();
    for (int i = 0; i < kChannels; ++i) {
      CSoundChannel* channel = pool->CreateChannel(i % 2 == 1);
      channel->OpenMemory(wav.data(), int(wav.size()));
      channel->Player()->SetLoop(0);
      channel->Player()->Play();
      // Picks channels 0, 1, 4, 5 and so on: 16 of the 32, half even and half odd, so both kinds
      // of channel fade. The last argument is then 0, 1, 4 or 5.
      if (i % 4 < 2) channel->Player()->Fade(5000, 0.1f, false, i % 8);
    }
    return [pool] { delete pool; };
  });
}
BENCHMARK(BM_EngineChannels)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_BareMixerVoices(benchmark::State& state) {
  MeasureCpu(state, [] {
    auto* mixer = new sound::CMixer();
    const sound::VoiceFormat format{2, 16, 44100};
    // Ten seconds of 44100 frames at 4 bytes each (two 16-bit channels): 1,764,000 bytes.
    const uint32_t bytes = 10 * 44100 * 4;
    for (int i = 0; i < kChannels; ++i) {
      sound::VoiceHandle v = mixer->CreateVoice(format, bytes);
      sound::LockedRegion r;
      mixer->Lock(v, 0, 0, &r);
      for (uint32_t k = 0; k < r.bytes1; ++k) r.part1[k] = uint8_t(k * 7 + uint32_t(i));
      mixer->Play(v, true);
    }
    std::unique_ptr<host::AudioDevice> device = host::CreateSDLAudioDevice();
    device->Open(mixer);
    // The closure takes over the device, which is closed and deleted before the mixer because it
    // was opened on that mixer and pulls from it.
    return [mixer, d = device.release()] {
      d->Close();
      delete d;
      delete mixer;
    };
  });
}
BENCHMARK(BM_BareMixerVoices)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
