// Construction looks: a 20-step list built cold by the executor and taken from its cache, 500
// controls showing one look, and a lookup among 1,000 cached lists, beside the same pixels drawn
// by direct IGraph calls on one surface (the baseline). The fake sprite engine holds the sprite
// map; the surfaces and pixel operations are the graphics library's own.
#include <benchmark/benchmark.h>

#include <vector>

#include "iface/graph.h"
#include "iface/surface.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/construction_surface_maker.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::CConstructionProcess;
using partsengine::CConstructionProcessList;
using Step = CConstructionProcess;

// Times how a list of drawing steps becomes a finished surface. Look builds the list outside the
// timed loops; DrawDirect walks its steps and issues matching IGraph calls, while the other
// benchmarks hand it to a CConstructionSurfaceMaker, directly or through sprites. Each benchmark
// sets up a World first, which gives the host its surface factory and graph. Whoever obtains a
// surface, from the factory or from Make, releases it once.
constexpr int32_t kWidth = 256, kHeight = 64;

// The constructor body runs once both members exist. The host keeps the address of this engine's
// graph, so a copied World would still point into the original.
struct World {
  World() {
    m_host.m_surfaceFactory = m_engine.m_factory;
    m_host.m_graph = &m_engine.m_graph;
  }
  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_engine;
};

// A button-like look of 20 steps; `variant` shifts one fill so lists differ.
CConstructionProcessList Look(int32_t variant = 0) {
  CConstructionProcessList list;
  Step s;
  s.m_command = Step::kCreateSurface, s.m_destWidth = kWidth, s.m_destHeight = kHeight;
  list.Add(s);
  // Each further kind of step starts from a fresh Step(), because s is reused and fields set for
  // one command would carry over into the next.
  s = Step(), s.SetGradient(0, 0, kWidth, kHeight, 40, 40, 80, 200, 200, 255), list.Add(s);
  s = Step(), s.SetDrawRect(0, 0, kWidth, kHeight, 255, 255, 255), list.Add(s);
  for (int32_t i = 0; i < 6; ++i)
    s = Step(), s.SetFill(4 + i * 40, 4, 32, 16 + variant % 7, i * 40, 100, 200), list.Add(s);
  for (int32_t i = 0; i < 3; ++i)
    s = Step(), s.SetBlendFill(8 + i * 80, 24, 64, 24, 255, 255, 0, 96), list.Add(s);
  s = Step(), s.SetAddFilter(0, 0, kWidth, 16, 20, 20, 20, false), list.Add(s);
  s = Step(), s.SetMultiplyFilter(0, 48, kWidth, 16, 200, 200, 200, false), list.Add(s);
  s = Step(), s.SetGrayscale(200, 0, 56, kHeight, false), list.Add(s);
  for (int32_t i = 0; i < 4; ++i)
    s = Step(), s.SetLine(0, i * 16, kWidth - 1, 63 - i * 16, 0, 0, 0, 255), list.Add(s);
  s = Step(), s.m_command = Step::kAlphaFill, s.m_destWidth = kWidth, s.m_destHeight = 4;
  s.m_color1[3] = 128, list.Add(s);
  return list;
}

// The same pixels through IGraph on one surface (the lines, drawn by the handle itself in the
// executor, are drawn here pixel by pixel too).
void DrawDirect(IGraph& g, ISurfaceFactory& factory, const CConstructionProcessList& look) {
  ISurface* s = factory.CreateSurface(kWidth, kHeight, 32);
  // kCreateSurface falls to the default case below, so its work is done here: opaque black gives
  // colour and alpha a known start.
  g.FillPixelAlpha(s, 0, 0, kWidth, kHeight, 0, 0, 0, 255);
  ISurface* colour = factory.CreatePixelSurface(kWidth, kHeight, 32);
  for (const Step& st : look.GetSteps()) {
    const int32_t* c = st.m_color1;
    switch (st.m_command) {
      case Step::kGradient:
        // One fill per row, interpolated in integers. From 40 to 200 over 64 rows, row 32 gets 40
        // + 32 * 160 / 64 = 120 and row 63 gets 197; the end colour is not reached, as i stops one
        // short of the height.
        for (int32_t i = 0; i < st.m_destHeight; ++i)
          g.FillPixel(s, st.m_destX, st.m_destY + i, st.m_destWidth, 1,
                      c[0] + i * (st.m_color2[0] - c[0]) / st.m_destHeight,
                      c[1] + i * (st.m_color2[1] - c[1]) / st.m_destHeight,
                      c[2] + i * (st.m_color2[2] - c[2]) / st.m_destHeight);
        break;
      case Step::kDrawRect:
        g.FillPixel(s, 0, 0, kWidth, 1, c[0], c[1], c[2]);
        g.FillPixel(s, 0, kHeight - 1, kWidth, 1, c[0], c[1], c[2]);
        g.FillPixel(s, 0, 0, 1, kHeight, c[0], c[1], c[2]);
        g.FillPixel(s, kWidth - 1, 0, 1, kHeight, c[0], c[1], c[2]);
        break;
      case Step::kFill:
        g.FillPixel(s, st.m_destX, st.m_destY, st.m_destWidth, st.m_destHeight, c[0], c[1], c[2]);
        break;
      case Step::kBlendFill:
        g.FillPixelRate(s, st.m_destX, st.m_destY, st.m_destWidth, st.m_destHeight, c[0], c[1],
                        c[2], c[3]);
        break;
      case Step::kAddFilter:
      case Step::kMultiplyFilter:
        // Both filters share one scratch surface, and only the part about to be read is refilled,
        // so it must be at least as large as the filter's rectangle.
        g.FillPixel(colour, 0, 0, st.m_destWidth, st.m_destHeight, c[0], c[1], c[2]);
        if (st.m_command == Step::kAddFilter)
          g.AddPixel(s, st.m_destX, st.m_destY, colour, 0, 0, st.m_destWidth, st.m_destHeight);
        else
          g.MultiplyPixel(s, st.m_destX, st.m_destY, colour, 0, 0, st.m_destWidth, st.m_destHeight);
        break;
      case Step::kGrayscale:
        // The weights 306, 601 and 117 add up to 1024, so the shift by 10 keeps white at 255. The
        // sum is computed before the three bytes are overwritten, and alpha is left alone.
        for (int32_t y = 0; y < st.m_destHeight; ++y) {
          uint8_t* p = s->GetPixelAddress(st.m_destX, st.m_destY + y);
          for (int32_t x = 0; x < st.m_destWidth; ++x, p += 4)
            p[0] = p[1] = p[2] = uint8_t((306u * p[0] + 601u * p[1] + 117u * p[2]) >> 10);
        }
        break;
      case Step::kLine: {
        // Rows are tracked in 1/256ths of a pixel. From row 0 to 63 over 255 columns the step is
        // 63 * 256 / 255 = 63, so the last pixel lands on row 255 * 63 >> 8 = 62. The end must lie
        // right of the start: equal columns would divide by zero.
        const int32_t step = (st.m_destEndY - st.m_destY) * 256 / (st.m_destEndX - st.m_destX);
        int32_t y = st.m_destY * 256;
        for (int32_t x = st.m_destX; x <= st.m_destEndX; ++x, y += step) {
          uint8_t* p = s->GetPixelAddress(x, y >> 8);
          p[0] = uint8_t(c[0]), p[1] = uint8_t(c[1]), p[2] = uint8_t(c[2]), p[3] = uint8_t(c[3]);
        }
        break;
      }
      case Step::kAlphaFill:
        g.FillAlpha(s, 0, 0, st.m_destWidth, st.m_destHeight, c[3]);
        break;
      default:
        break;
    }
  }
  benchmark::DoNotOptimize(s->GetPixelAddress(0, 0)[0]);
  colour->Release();
  s->Release();
}

void BM_DirectIGraph(benchmark::State& state) {
  World world;
  const CConstructionProcessList look = Look();
  for (auto _ : state) DrawDirect(world.m_engine.m_graph, *world.m_engine.m_factory, look);
}
BENCHMARK(BM_DirectIGraph);

void BM_ColdBuild(benchmark::State& state) {
  World world;
  const CConstructionProcessList look = Look();
  for (auto _ : state) {
    partsengine::CConstructionSurfaceMaker maker;  // an empty cache each time
    bool failed = false;
    ISurface* s = maker.Make(look, failed);
    benchmark::DoNotOptimize(s);
    // Gives back the reference Make returned before the maker goes out of scope; the maker's
    // destruction also falls inside the timed iteration.
    s->Release();
  }
}
BENCHMARK(BM_ColdBuild);

void BM_CacheHit(benchmark::State& state) {
  World world;
  const CConstructionProcessList look = Look();
  partsengine::CConstructionSurfaceMaker maker;
  bool failed = false;
  // This first Make does the build before timing starts, and its reference is kept until after the
  // loop, so the timed calls find the list already cached.
  ISurface* held = maker.Make(look, failed);
  for (auto _ : state) {
    ISurface* s = maker.Make(look, failed);
    benchmark::DoNotOptimize(s);
    s->Release();
  }
  held->Release();
}
BENCHMARK(BM_CacheHit);

// 500 controls with one look: one cold build, 499 cache hits, each shown by its own sprite.
void BM_FiveHundredControls(benchmark::State& state) {
  World world;
  const CConstructionProcessList look = Look();
  for (auto _ : state) {
    partsengine::CConstructionSurfaceMaker maker;
    std::vector<partsengine::CConstructionSprite*> sprites;
    for (int i = 0; i < 500; ++i) {
      auto* sprite = new partsengine::CConstructionSprite(&world.m_engine, &maker);
      sprite->m_steps = look;
      sprite->Build();
      sprites.push_back(sprite);
    }
    // The sprites were given pointers to the maker and the engine, so they are released while both
    // are still alive. Their creation, list copies and release are all part of the time.
    for (auto* sprite : sprites) sprite->Release();
  }
}
BENCHMARK(BM_FiveHundredControls)->Unit(benchmark::kMillisecond);

// The last of 1,000 cached lists, every one held: the lookup compares whole lists.
void BM_LookupAmongThousand(benchmark::State& state) {
  World world;
  partsengine::CConstructionSurfaceMaker maker;
  std::vector<ISurface*> held;
  bool failed = false;
  for (int32_t i = 0; i < 1000; ++i) held.push_back(maker.Make(Look(i), failed));
  const CConstructionProcessList last = Look(999);
  for (auto _ : state) {
    ISurface* s = maker.Make(last, failed);
    benchmark::DoNotOptimize(s);
    s->Release();
  }
  for (ISurface* s : held) s->Release();
}
BENCHMARK(BM_LookupAmongThousand);

}  // namespace

BENCHMARK_MAIN();
