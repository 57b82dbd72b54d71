// A 1280 x 720 movie part's frame: the movie sprite's Update (the due picture drawn into the
// frame surface not shown, then shown) beside the player's DrawFrame alone into one surface, the
// bare baseline, in one run. Both draw the same decoded picture; the clock stands still.
#include <benchmark/benchmark.h>

#include <string>

#include "iface/surface.h"
#include "movie/ivex_player.h"
#include "parts/sprites/movie_sprite.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/movie_files.h"
#include "support/temp_home.h"

namespace {

constexpr uint16_t kWidth = 1280, kHeight = 720;

// The host, the sprite engine stand-in and a one-picture movie of the size.
struct MovieRun {
  MovieRun() {
    host.m_surfaceFactory = sprites.m_factory;
    host.m_graph = &sprites.m_graph;
    host.m_timer = &clock;
    path = omrtest::WriteMovieFile(
        dir.Path(), "bench.ivex",
        omrtest::MakeIvex(omrtest::WhiteThenBlackMovie(kWidth, kHeight, 100000, 200000)));
  }
  omrtest::FakePartsHost host;
  omrtest::FakeSpriteEngine sprites;
  omrtest::FakeTimer clock;
  omrtest::TempDir dir;
  std::string path;
};

// Draws until the first picture arrived, so every timed call copies it.
bool WaitForPicture(movie::CIvexPlayer& player, ISurface* surface) {
  for (int i = 0; i < 5000000; ++i) {
    player.DrawFrame(surface);
    if (surface->GetPixelAddress(0, 0)[0] == 235) return true;
  }
  return false;
}

void BM_PlayerDrawFrame(benchmark::State& state) {
  MovieRun run;
  movie::CIvexPlayer player;
  ISurface* surface = run.sprites.m_factory->CreatePixelSurface(kWidth, kHeight, 32);
  if (!player.Open(run.path.c_str(), 3, 0) || !player.Play() || !WaitForPicture(player, surface)) {
    state.SkipWithError("the movie does not play");
  } else {
    for (auto _ : state) {
      player.DrawFrame(surface);
      benchmark::ClobberMemory();
    }
  }
  surface->Release();
}

void BM_MovieSpriteUpdate(benchmark::State& state) {
  MovieRun run;
  partsengine::CMovieSprite sprite(&run.sprites);
  if (!sprite.Create(run.path, 3, 0, 0, 0, 0) || !sprite.GetPlayer()->Play() ||
      !WaitForPicture(*sprite.GetPlayer(), sprite.GetFrameSurface(0)) ||
      !WaitForPicture(*sprite.GetPlayer(), sprite.GetFrameSurface(1))) {
    state.SkipWithError("the movie does not play");
  } else {
    for (auto _ : state) {
      sprite.Update(16);
      benchmark::ClobberMemory();
    }
  }
}

BENCHMARK(BM_PlayerDrawFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovieSpriteUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
