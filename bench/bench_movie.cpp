// Movie pictures: decoded frames per second at 640 x 480 and 1280 x 720, intra pictures only and
// an intra picture followed by five predicted ones, beside DrawFrame's copy of one decoded frame
// into a surface and a bare memcpy of the same bytes. "frame_share" is the part of a 60 Hz
// frame (16.7 ms) one picture takes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "graphics/surface_factory.h"
#include "iface/component_registry.h"
#include "iface/main_system.h"
#include "movie/ivex_player.h"
#include "movie/picture_codes.h"
#include "movie/picture_decoder.h"
#include "platform/path_resolver.h"
#include "support/fake_main_system.h"
#include "support/ivex_writer.h"
#include "support/movie_bit_writer.h"

namespace {

namespace codes = movie::codes;
using omrtest::MovieBitWriter;

// Both figures come from the iteration rate, so a loop that calls this must handle one picture per
// iteration. The inverted counter yields 60 times the seconds per picture: at 2 ms a picture, fps
// reads 500 and frame_share 0.12.
void FrameCounters(benchmark::State& state) {
  state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["frame_share"] = benchmark::Counter(
      1.0 / 60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A few AC coefficients a block, as a moderately detailed picture has.
void Detail(MovieBitWriter& w, std::mt19937& rng, bool first) {
  // Zero to five coefficients. With runs of at most 3 they span no more than 20 positions, so a
  // block of 64 cannot overflow even after its first coefficient.
  const int count = int(rng() % 6);
  for (int k = 0; k < count; ++k) {
    const int level = int(rng() % 9) - 4;
    // A drawn level of 0 becomes 1, since a run/level code has to carry a nonzero level.
    w.Coefficient(int(rng() % 4), level == 0 ? 1 : level, first && k == 0);
  }
}

std::vector<uint8_t> TexturedIntra(int width, int height, std::mt19937& rng) {
  MovieBitWriter w;
  w.AlignedUInt32(0);
  // Sizes round up to whole macroblocks: 640 x 480 gives 40 x 30 = 1200, 1280 x 720 gives 80 x 45
  // = 3600.
  const int count = ((width + 15) / 16) * ((height + 15) / 16);
  for (int i = 0; i < count; ++i) {
    w.IntraScale(i == 0 ? 4 : -1);
    for (int b = 0; b < 6; ++b) {
      // Four luma blocks, then two chroma; each DC step lies between -10 and 10.
      const int difference = int(rng() % 21) - 10;
      (b < 4 ? w.LumaDc(difference) : w.ChromaDc(difference));
      // The DC is already written, so no coefficient here counts as the block's first.
      Detail(w, rng, false);
      w.EndOfBlock();
    }
  }
  return w.Bytes();
}

// Every macroblock moves by a small half-pixel vector; half of them code three blocks.
std::vector<uint8_t> MovingPredicted(int width, int height, std::mt19937& rng) {
  MovieBitWriter w;
  w.AlignedUInt32(0).Bits(0x10, 8);  // half pixels, r = 1
  const int count = ((width + 15) / 16) * ((height + 15) / 16);
  for (int i = 0; i < count; ++i) {
    const bool coded = rng() % 2 == 0;
    w.MacroBlockType(coded ? codes::kMotion | codes::kPattern : codes::kMotion);
    w.Motion(int(rng() % 2), rng() % 2 == 0, int(rng() % 2), 1);
    w.Motion(int(rng() % 2), rng() % 2 == 0, int(rng() % 2), 1);
    // 44 is 101100 in binary, block 0 being the highest of the six bits. Three bits are set, so
    // the loop below must write exactly three blocks.
    if (coded) w.Pattern(44);  // blocks 0, 2, 3
    w.SkipRun(0);
    if (coded)
      for (int b = 0; b < 3; ++b) {
        // Detail may add nothing; this coefficient keeps a block that the pattern announces from
        // being empty.
        w.Coefficient(0, 2, true);
        Detail(w, rng, false);
        w.EndOfBlock();
      }
  }
  return w.Bytes();
}

void DecodePictures(benchmark::State& state, int width, int height, bool predicted) {
  // The fixed seed gives every run the same streams; they are built before the timed loop, which
  // measures decoding alone.
  std::mt19937 rng(7);
  const std::vector<uint8_t> intra = TexturedIntra(width, height, rng);
  std::vector<std::vector<uint8_t>> moves;
  for (int i = 0; i < 5; ++i) moves.push_back(MovingPredicted(width, height, rng));
  uint8_t matrix[64];
  std::memset(matrix, 16, sizeof matrix);
  movie::CPictureDecoder decoder;
  decoder.Reset(width, height, matrix, matrix);
  movie::CDecodedPicture slots[2];
  for (auto& s : slots) s.Prepare(width, height);
  uint32_t time = 0;
  int n = 0;
  for (auto _ : state) {
    // A predicted picture reads the reference while it is being written, so the target is the slot
    // that the decoder does not hold as its reference.
    movie::CDecodedPicture& slot = decoder.Reference() == &slots[0] ? slots[1] : slots[0];
    // Phase 0 is the intra picture and phases 1 to 5 take moves[0] to moves[4]; the seventh
    // picture is intra again, so prediction restarts from the same base.
    const int phase = n++ % 6;
    const bool ok =
        !predicted || phase == 0
            ? decoder.Decode(movie::CPictureDecoder::Kind::kIntra, intra.data(), intra.size(), slot,
                             time)
            : decoder.Decode(movie::CPictureDecoder::Kind::kPredicted, moves[phase - 1].data(),
                             moves[phase - 1].size(), slot, time);
    if (!ok) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(slot.Y());
  }
  FrameCounters(state);
}

// DrawFrame with one decoded picture due: the Y'CbCr copy into a 32-bit surface (and the queue
// check around it).
void DrawFrame(benchmark::State& state, int width, int height) {
  omrtest::FakeMainSystem system;
  CreateGUIDRegistry();
  // The fake system is registered before the player exists and, as a local, outlives the registry
  // destroyed below.
  mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                   static_cast<IMainSystem*>(&system));
  std::mt19937 rng(7);
  omrtest::IvexSpec spec;
  spec.Size(uint16_t(width), uint16_t(height));
  spec.Intra(TexturedIntra(width, height, rng));
  const auto path = std::filesystem::temp_directory_path() /
                    ("omr-bench-movie-" + std::to_string(width) + ".ivx");
  const std::vector<uint8_t> file = omrtest::MakeIvex(spec);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // player opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  auto* factory = new surfacefactory::CSurfaceFactory();
  ISurface* surface = factory->CreateSurface(width, height, 32);
  {
    // The inner scope ends the player before the surface, the file and the registry go.
    movie::CIvexPlayer player;
    if (!player.Open(platform::HostToGamePath(path.string()).c_str(), 3, -1) || !player.Play()) {
      state.SkipWithError("open failed");
    } else {
      // Untimed: draws until the fourth byte of the first pixel changes, the sign that the picture
      // has reached the surface. This needs a picture whose copy alters that byte.
      const uint8_t before = surface->GetPixelAddress(0, 0)[3];
      while (surface->GetPixelAddress(0, 0)[3] == before) player.DrawFrame(surface);
      for (auto _ : state) {
        player.DrawFrame(surface);
        benchmark::ClobberMemory();
      }
    }
  }
  surface->Release();
  factory->Release();
  std::filesystem::remove(path);
  mainsystem::DestroyGUIDRegistry();
  FrameCounters(state);
}

// The bare baseline: the same number of bytes copied with memcpy.
void Memcpy(benchmark::State& state, int width, int height) {
  // Four bytes a pixel, as in the 32-bit surface: 1,228,800 bytes at 640 x 480. Filling both
  // buffers touches their pages before timing starts.
  std::vector<uint8_t> from(size_t(width) * size_t(height) * 4, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  FrameCounters(state);
}

BENCHMARK_CAPTURE(DecodePictures, IntraOnly_640x480, 640, 480, false);
BENCHMARK_CAPTURE(DecodePictures, IntraAndPredicted_640x480, 640, 480, true);
BENCHMARK_CAPTURE(DecodePictures, IntraOnly_1280x720, 1280, 720, false);
BENCHMARK_CAPTURE(DecodePictures, IntraAndPredicted_1280x720, 1280, 720, true);
BENCHMARK_CAPTURE(DrawFrame, Copy_640x480, 640, 480);
BENCHMARK_CAPTURE(DrawFrame, Copy_1280x720, 1280, 720);
BENCHMARK_CAPTURE(Memcpy, Baseline_640x480, 640, 480);
BENCHMARK_CAPTURE(Memcpy, Baseline_1280x720, 1280, 720);

}  // namespace

BENCHMARK_MAIN();
