// The software mixer against a plain loop mixing the same voices (conversion, resampling, gain,
// sum and clipping), and the Ogg reader against a plain ov_read loop on the same 60-second file.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "sound/mixer.h"
#include "sound/sound_data.h"
#include "support/sound_writer.h"

namespace {

constexpr int kFrames = 1024;  // one device callback

// Mixed formats; even voices stand for whole sounds (10 s), odd ones for streamed rings (1 s).
const sound::VoiceFormat kFormats[] = {
    {2, 16, 44100}, {1, 16, 22050}, {2, 8, 22050}, {1, 16, 44100}};

void BM_MixerVoices(benchmark::State& state) {
  const int voices = int(state.range(0));
  sound::CMixer mixer;
  for (int i = 0; i < voices; ++i) {
    const sound::VoiceFormat& f = kFormats[i % 4];
    const uint32_t seconds = i % 2 == 0 ? 10 : 1;
    const uint32_t bytes = seconds * uint32_t(f.rate * f.channels * f.bits / 8);
    sound::VoiceHandle v = mixer.CreateVoice(f, bytes);
    sound::LockedRegion r;
    mixer.Lock(v, 0, 0, &r);
    for (uint32_t k = 0; k < r.bytes1; ++k) r.part1[k] = uint8_t(k * 7 + i);
    mixer.Unlock(v, r);
    mixer.SetVolume(v, -300 * (i % 5));
    mixer.Play(v, true);
  }
  std::vector<int16_t> out(kFrames * 2);
  for (auto _ : state) {
    mixer.RenderAudio(kFrames, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * voices);
  state.counters["voice_blocks"] =
      benchmark::Counter(double(state.iterations()) * voices, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerVoices)->Arg(1)->Arg(8)->Arg(32)->Arg(64);

// The baseline: the same voices mixed by a plain loop doing the same work per output frame:
// each source frame converted to float (8-bit or 16-bit, mono or stereo), resampled to the
// device rate by linear interpolation (between source frames only), scaled by the voice's gain,
// summed, then rounded and clipped to 16 bits.
struct PlainVoice {
  std::vector<uint8_t> data;
  int channels, bits;
  uint32_t frames;
  uint64_t step, pos = 0;  // source frames × 65536
  float gain;
};

float PlainSample(const uint8_t* p, int bits) {
  return bits == 8 ? float((int(p[0]) - 128) * 256) : float(int16_t(uint16_t(p[0] | p[1] << 8)));
}

void BM_PlainMixOfTheSameVoices(benchmark::State& state) {
  const int voices = int(state.range(0));
  std::vector<PlainVoice> plain;
  for (int i = 0; i < voices; ++i) {
    const sound::VoiceFormat& f = kFormats[i % 4];
    const uint32_t seconds = i % 2 == 0 ? 10 : 1;
    const uint32_t frameSize = uint32_t(f.channels * f.bits / 8);
    PlainVoice v{std::vector<uint8_t>(seconds * uint32_t(f.rate) * frameSize),
                 f.channels,
                 f.bits,
                 seconds * uint32_t(f.rate),
                 (uint64_t(uint32_t(f.rate)) << 16) / 44100,
                 0,
                 sound::GainFromMillibels(-300 * (i % 5))};
    for (size_t k = 0; k < v.data.size(); ++k) v.data[k] = uint8_t(k * 7 + size_t(i));
    plain.push_back(std::move(v));
  }
  std::vector<float> acc(kFrames * 2);
  std::vector<int16_t> out(kFrames * 2);
  for (auto _ : state) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (PlainVoice& v : plain) {
      const size_t frameSize = size_t(v.channels * v.bits / 8), right = size_t(v.bits / 8);
      const uint64_t end = uint64_t(v.frames) << 16;
      for (int i = 0; i < kFrames; ++i) {
        const uint32_t frame = uint32_t(v.pos >> 16);
        const uint8_t* a = v.data.data() + frame * frameSize;
        float l = PlainSample(a, v.bits);
        float r = v.channels == 2 ? PlainSample(a + right, v.bits) : l;
        if ((v.pos & 0xFFFF) != 0) {  // between two source frames
          const uint8_t* b = v.data.data() + (frame + 1 < v.frames ? frame + 1 : 0) * frameSize;
          const float l1 = PlainSample(b, v.bits);
          const float r1 = v.channels == 2 ? PlainSample(b + right, v.bits) : l1;
          const float t = float(v.pos & 0xFFFF) * (1.0f / 65536.0f);
          l += (l1 - l) * t;
          r += (r1 - r) * t;
        }
        acc[2 * size_t(i)] += l * v.gain;
        acc[2 * size_t(i) + 1] += r * v.gain;
        v.pos += v.step;
        if (v.pos >= end) v.pos -= end;
      }
    }
    for (size_t k = 0; k < acc.size(); ++k)
      out[k] = int16_t(std::clamp(std::nearbyint(acc[k]), -32768.0f, 32767.0f));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * voices);
  state.counters["voice_blocks"] =
      benchmark::Counter(double(state.iterations()) * voices, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainMixOfTheSameVoices)->Arg(1)->Arg(8)->Arg(32)->Arg(64);

const std::vector<uint8_t>& SixtySeconds() {
  static const std::vector<uint8_t> image =
      omrtest::EncodeOgg(2, 44100, omrtest::SinePcm(2, 44100, 60 * 44100, 440));
  return image;
}

void BM_OggReader(benchmark::State& state) {
  const auto& image = SixtySeconds();
  std::vector<uint8_t> buffer(4096);
  int64_t bytes = 0;
  for (auto _ : state) {
    CWaveFormat format;
    ISoundData* reader = CreateSoundDataFromMemory(image.data(), unsigned(image.size()), &format);
    int got = 0;
    while (reader->Read(buffer.data(), int(buffer.size()), &got)) bytes += got;
    reader->Release();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_OggReader)->Unit(benchmark::kMillisecond);

struct Source {
  const std::vector<uint8_t>* image;
  size_t at = 0;
};

void BM_PlainOvRead(benchmark::State& state) {
  const auto& image = SixtySeconds();
  ov_callbacks callbacks{
      [](void* p, size_t size, size_t count, void* self) -> size_t {
        auto* s = static_cast<Source*>(self);
        const size_t n = std::min(size * count, s->image->size() - s->at);
        std::memcpy(p, s->image->data() + s->at, n);
        s->at += n;
        return n / size;
      },
      [](void* self, ogg_int64_t offset, int whence) -> int {
        auto* s = static_cast<Source*>(self);
        const int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? int64_t(s->at)
                                                  : int64_t(s->image->size());
        s->at = size_t(std::clamp<int64_t>(base + offset, 0, int64_t(s->image->size())));
        return 0;
      },
      nullptr, [](void* self) -> long { return long(static_cast<Source*>(self)->at); }};
  char buffer[4096];
  int64_t bytes = 0;
  for (auto _ : state) {
    // A copy of the image as the reader makes one, so both pay the same.
    std::vector<uint8_t> copy(image);
    Source source{&copy};
    OggVorbis_File vf;
    ov_open_callbacks(&source, &vf, nullptr, 0, callbacks);
    int section = 0;
    long got;
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) bytes += got;
    ov_clear(&vf);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainOvRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
