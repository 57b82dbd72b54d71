// Loading a 100,000-face version 5 model file, next to a bare loop that copies the same fields
// out of the bytes into plain arrays with no checks, no scaling, no weights rules and no sort;
// and loading the same bytes as model data (file read, welded corners, meshes; textures that
// answer every name), to be read against the file load alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine3d/model/pol_file.h"
#include "engine3d/model/poly_data.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"

namespace {

constexpr int kFaces = 100000;

const std::vector<uint8_t>& Image() {
  static const std::vector<uint8_t> image = omrtest::MakePol(omrtest::LargePol(kFaces));
  return image;
}

struct BareFace {
  int32_t index[3][7];  // vertex, three coordinate sets, colour, alpha, corner byte
  float normal[3][3];
  int32_t subMaterial;
};

struct BareVertex {
  float position[3];
  int16_t bone;
  float weight;
};

template <class T>
T Take(const uint8_t*& p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  p += sizeof value;
  return value;
}

void SkipString(const uint8_t*& p) { p += std::strlen(reinterpret_cast<const char*>(p)) + 1; }

// The layout LargePol writes: one material with one texture, one object whose vertices have one
// weight each, one entry in the colour, alpha and corner-byte tables, and every face index present.
void BareCopy(const uint8_t* p, std::vector<BareVertex>& vertices, std::vector<BareFace>& faces) {
  SkipString(p);
  p += 4 + 4;  // version, material count
  SkipString(p);
  p += 4 + 4;  // flag, texture count
  SkipString(p);
  p += 4 + 8 + 4;  // slot, floats, child count
  p += 4 + 4;      // object count, marker
  SkipString(p);
  p += 4;
  vertices.resize(size_t(Take<int32_t>(p)));
  for (auto& v : vertices) {
    std::memcpy(v.position, p, 12);
    p += 12 + 2;
    v.bone = Take<int16_t>(p);
    v.weight = Take<float>(p);
  }
  for (int set = 0; set < 3; ++set) p += 8 * size_t(Take<int32_t>(p));  // (u, v) pairs
  p += 4 + 4 + 4 + 1 + 4 + 1;  // colours, alphas, corner bytes
  faces.resize(size_t(Take<int32_t>(p)));
  for (auto& f : faces) {
    for (int field = 0; field < 7; ++field)
      for (int k = 0; k < 3; ++k) f.index[k][field] = Take<int32_t>(p);
    std::memcpy(f.normal, p, 36);
    p += 36;
    f.subMaterial = Take<int32_t>(p);
  }
}

void BM_POLLoad(benchmark::State& state) {
  const auto& image = Image();
  for (auto _ : state) {
    murlengine::CPOLData data;
    const bool loaded = data.Load(image.data(), image.size());
    if (!loaded || data.GetObjects()[0].faces.size() != size_t(kFaces)) {
      state.SkipWithError("the model did not load");
      break;
    }
    benchmark::DoNotOptimize(data.GetObjects().data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_POLLoad)->Unit(benchmark::kMillisecond);

void BM_PolyDataLoad(benchmark::State& state) {
  const auto& image = Image();
  omrtest::AnyNameTextureManager textures;
  for (auto _ : state) {
    auto* data = new murlengine::CPolyData("big", &textures, nullptr);
    const bool loaded =
        data->Load(image.data(), image.size(), nullptr, 0, "big\\big.pol", nullptr, nullptr, false);
    const bool whole = loaded && data->GetFaceCount() == kFaces;
    data->Release();
    if (!whole) {
      state.SkipWithError("the model data did not load");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_PolyDataLoad)->Unit(benchmark::kMillisecond);

void BM_BareFieldCopy(benchmark::State& state) {
  const auto& image = Image();
  for (auto _ : state) {
    std::vector<BareVertex> vertices;
    std::vector<BareFace> faces;
    BareCopy(image.data(), vertices, faces);
    if (faces.size() != size_t(kFaces)) {
      state.SkipWithError("the bare copy lost its place");
      break;
    }
    benchmark::DoNotOptimize(faces.data());
    benchmark::DoNotOptimize(vertices.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_BareFieldCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
