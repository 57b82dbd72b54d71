// Line lists: 10,000 coloured lines built into their vertex buffer (20,000 88-byte model
// vertices with the colour product), the buffer kept from frame to frame, next to a bare loop
// that writes the same vertices into plain memory. The lines' buffer is a recording engine's,
// plain memory too. Figures in µs.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/render/line_list_view.h"
#include "engine3d/render/write_vertex.h"
#include "support/engine3d/draw_capture_engine.h"

namespace {

using murlengine::CLine;
using murlengine::CPoint;
using murlengine::ModelVertex;

constexpr int kLines = 10000;
constexpr std::array<float, 4> kColour = {1.0f, 0.5f, 0.25f, 1.0f};

const std::vector<CLine>& TheLines() {
  static const std::vector<CLine> lines = [] {
    std::vector<CLine> out;
    for (int i = 0; i < kLines; ++i) {
      const float x = float(i % 100), z = float(i / 100);
      out.emplace_back(CPoint{x, 0, z, 0xFF000000u | uint32_t(i)},
                       CPoint{x, 1, z, 0x80FFFFFFu ^ uint32_t(i)});
    }
    return out;
  }();
  return lines;
}

void BM_LineListBuild(benchmark::State& state) {
  omrtest::DrawCaptureEngine engine;
  murlengine::CLineListView list;
  const std::vector<CLine>& lines = TheLines();
  if (!list.Build(lines, kColour, false, false, &engine)) {
    state.SkipWithError("the first build failed");
    return;
  }
  for (auto _ : state) {
    engine.Clear();
    if (!list.Build(lines, kColour, false, false, &engine)) state.SkipWithError("build failed");
    benchmark::DoNotOptimize(engine.LastBuffer()->m_bytes.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}
BENCHMARK(BM_LineListBuild)->Unit(benchmark::kMicrosecond);

// The same vertices, colour products included, written straight into a kept buffer.
void BM_BareVertexLoop(benchmark::State& state) {
  const std::vector<CLine>& lines = TheLines();
  std::vector<uint8_t> buffer(size_t(kLines) * 2 * sizeof(ModelVertex));
  for (auto _ : state) {
    const uint32_t c = murlengine::ColorToARGB(kColour[0], kColour[1], kColour[2], kColour[3]);
    uint8_t* out = buffer.data();
    for (const CLine& line : lines)
      for (const CPoint& end : line.m_points) {
        ModelVertex v{};
        v.position[0] = end.x;
        v.position[1] = end.y;
        v.position[2] = end.z;
        v.colour0 = murlengine::MultiplyARGB(c, end.color);
        v.colour1 = 0xFFFFFFFFu;
        std::memcpy(out, &v, sizeof v);
        out += sizeof v;
      }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}
BENCHMARK(BM_BareVertexLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
