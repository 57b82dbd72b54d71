// Vertex writing for a 100,000-face model: its 300,000 face corners added to a write-vertex list
// (merged through the ordered index) and the distinct vertices written as 88-byte model
// vertices, next to a bare baseline that writes every corner's record and merges the same
// records with std::sort and std::unique.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine3d/model/poly_data.h"
#include "engine3d/render/write_vertex.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::ModelVertex;

constexpr int kFaces = 100000;

// The corner pointers lead into the meshes owned by `data`, so they hold only while that object
// lives and its face lists stay unchanged.
struct Model {
  omrtest::AnyNameTextureManager textures;
  murlengine::CPolyData* data = nullptr;
  std::vector<const murlengine::CPolyVertex*> corners;

  Model() {
    const std::vector<uint8_t> image = omrtest::MakePol(omrtest::LargePol(kFaces));
    data = new murlengine::CPolyData("big", &textures, nullptr);
    // A failed load leaves `corners` empty, which the write-list benchmark detects by its size
    // check.
    if (!data->Load(image.data(), image.size(), nullptr, 0, "big\\big.pol", nullptr, nullptr,
                    false))
      return;
    // The loops bind by reference because the address of each corner is kept; a copy would leave a
    // dangling pointer.
    for (const auto& mesh : data->GetMeshes())
      for (const auto& face : mesh->m_faces)
        for (const auto& corner : face.m_corners) corners.push_back(&corner);
  }
};

const Model& TheModel() {
  static const Model model;
  return model;
}

void BM_WriteVertexList(benchmark::State& state) {
  const Model& model = TheModel();
  if (model.corners.size() != size_t(kFaces) * 3) {
    state.SkipWithError("the model did not load");
    return;
  }
  std::vector<uint8_t> buffer;
  size_t distinct = 0;
  for (auto _ : state) {
    // A new list for each pass, so that every pass merges from empty.
    murlengine::CWriteVertexList list;
    for (const auto* corner : model.corners) list.Add(murlengine::CWriteVertex(corner, {}));
    // Sized after all the adds, when the count covers merged vertices only.
    buffer.resize(list.GetCount() * sizeof(ModelVertex));
    list.WriteVertices(buffer.data(), *model.data, {.texCoord2 = true, .lapping = true});
    distinct = list.GetCount();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["vertices"] = double(distinct);
  // Items are face corners before merging, 300,000 a pass, so the rates of both benchmarks compare
  // directly.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(model.corners.size()));
}
BENCHMARK(BM_WriteVertexList)->Unit(benchmark::kMillisecond);

// The same fields written for every corner, then sorted bytewise and made unique.
void BM_BareSortUnique(benchmark::State& state) {
  const Model& model = TheModel();
  const auto& records = model.data->GetVertices();
  const auto& normals = model.data->GetCorners();
  std::vector<ModelVertex> vertices(model.corners.size());
  size_t distinct = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < model.corners.size(); ++i) {
      const auto& c = *model.corners[i];
      ModelVertex& v = vertices[i];
      // The slot still holds a record from the previous pass's sort. Clearing it matters because
      // the comparison covers all bytes, and a stale field would keep equal vertices apart.
      v = {};
      std::memcpy(v.position, records[size_t(c.m_vertex)].m_position, 12);
      std::memcpy(v.normal, normals[size_t(c.m_corner)].m_normal, 12);
      v.colour0 = c.m_colour;
      // The byte goes into the top eight bits: 0x80 becomes 0x80000000. Widening to unsigned first
      // keeps the shift out of the sign bit.
      v.colour1 = uint32_t(c.m_cornerByte) << 24;
      std::memcpy(v.uv1, c.m_uv, 24);
      v.weights[0] = 1.0f;
    }
    // Byte order has no numeric meaning for floats; it only has to bring identical records
    // together. 0.0 and -0.0 count as different.
    const auto less = [](const ModelVertex& a, const ModelVertex& b) {
      return std::memcmp(&a, &b, sizeof a) < 0;
    };
    const auto equal = [](const ModelVertex& a, const ModelVertex& b) {
      return std::memcmp(&a, &b, sizeof a) == 0;
    };
    std::sort(vertices.begin(), vertices.end(), less);
    // std::unique drops only adjacent repeats, hence the sort before it: A, B, A sorts to A, A, B
    // and gives 2. The vector is not shrunk, so the next pass can again fill a slot for every
    // corner.
    distinct = size_t(std::unique(vertices.begin(), vertices.end(), equal) - vertices.begin());
    benchmark::DoNotOptimize(vertices.data());
  }
  state.counters["vertices"] = double(distinct);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(model.corners.size()));
}
BENCHMARK(BM_BareSortUnique)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
