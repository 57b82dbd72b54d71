// Floors for the detection tests: upward triangles and squares, polygon data loaded from POL
// images with "collision" objects, and a detection whose instances are made up (a position and
// polygon data each), so that no resource manager is needed.
#pragma once

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine3d/model/collision/detection_2d.h"
#include "engine3d/model/poly_data.h"
#include "platform/matrix.h"
#include "support/engine3d/pol_writer.h"

namespace omrtest {

using Triangle = std::array<math::Vector3, 3>;

// The two upward triangles of the square [x0, x1] × [z0, z1] at height y, sharing the diagonal
// from (x0, z0) to (x1, z1).
inline std::vector<Triangle> FloorSquare(float x0, float z0, float x1, float z1, float y = 0) {
  return {Triangle{{{x0, y, z0}, {x0, y, z1}, {x1, y, z1}}},
          Triangle{{{x0, y, z0}, {x1, y, z1}, {x1, y, z0}}}};
}

// A POL object holding the triangles as faces over their own vertices (positions divided by
// the file's length unit so that they read back as given, corners in the order given).
inline PolObject FloorObject(const std::string& name, const std::vector<Triangle>& triangles) {
  PolObject o;
  o.name = name;
  o.coords1 = {{0.0f, 0.0f}};
  for (const Triangle& t : triangles) {
    PolFace face;
    // The reader takes a face's corners in reverse order.
    for (int k = 0; k < 3; ++k) {
      face.vertex[2 - k] = int32_t(o.vertices.size());
      o.vertices.push_back(
          PolVertex{{t[k].x / 0.0254f, t[k].y / 0.0254f, t[k].z / 0.0254f}, {}, {}});
    }
    o.faces.push_back(face);
  }
  return o;
}

inline PolSpec FloorModel(std::vector<PolObject> objects) {
  PolSpec spec;
  spec.materials = {PolMaterial{"m", 0, {}, {}, {}, {}}};
  spec.objects = std::move(objects);
  return spec;
}

struct PolyDataReleaser {
  void operator()(murlengine::CPolyData* data) const {
    if (data) data->Release();
  }
};
using PolyDataPtr = std::unique_ptr<murlengine::CPolyData, PolyDataReleaser>;

// Loads the model without textures, factory or graph; null when the load fails.
inline PolyDataPtr LoadFloorModel(const PolSpec& spec, const std::string& properties = "") {
  PolyDataPtr data(new murlengine::CPolyData("floor", nullptr, nullptr));
  const std::vector<uint8_t> pol = MakePol(spec);
  if (!data->Load(pol.data(), pol.size(), properties.data(), properties.size(), "floor\\floor.pol",
                  nullptr, nullptr, false))
    return nullptr;
  return data;
}

// A detection over made-up instances: each key answers its polygon data and position.
class FakeFloorDetection : public murlengine::C2DDetection {
 public:
  struct Instance {
    const murlengine::CPolyData* data = nullptr;
    math::Vector3 position;
  };
  // A made-up instance key (never dereferenced).
  static murlengine::CInstance* Key(uintptr_t n) {
    return reinterpret_cast<murlengine::CInstance*>(n * 16);
  }
  void Set(murlengine::CInstance* key, const murlengine::CPolyData* data, math::Vector3 position) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_instances[key] = {data, position};
  }

 protected:
  const murlengine::CPolyData* ReadInstance(murlengine::CInstance* key,
                                            math::Vector3& position) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_instances.find(key);
    if (it == m_instances.end()) return nullptr;
    position = it->second.position;
    return it->second.data;
  }

 private:
  std::mutex m_mutex;
  std::map<murlengine::CInstance*, Instance> m_instances;
};

}  // namespace omrtest
