// A scene frame of 1,000 model instances (motion advance, view prepare, build and draw-list
// collection) over one counting fake drawable each, next to a bare loop that makes the same calls
// on the same fakes; and the save and load of the 1,000 instances' state.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/instance_view.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/render/draw_instance.h"
#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/graphics_components.h"
#include "platform/file_image.h"
#include "platform/path_resolver.h"
#include "support/engine3d/fake_drawables.h"
#include "support/engine3d/resource_fakes.h"
#include "support/temp_home.h"

namespace {

// Times a scene frame as the lists run it against the same fake calls made by hand, then the save
// and load of the list's state. Each benchmark builds its own Rig before its timed loop, so
// loading the models and the first Prepare stay out of the figures. In a frame the instance list
// advances its motions, the view list is prepared and built from it, and the draw list collects
// the result. The bare loop takes its input from the same rig's instances but drives objects of
// its own.
constexpr int kInstances = 1000;

// Counts what it is asked, as cheaply as a real object's bookkeeping. It has no device buffers:
// the rig runs without a graph engine, as the bare loop does.
class CountingPolyObject : public murlengine::CPolyObject {
 public:
  bool CreateBuffers(IGraphEngine*) override { return true; }
  // Folding one float of the argument into a member makes the call read its input and write
  // memory, for the price of one addition.
  void SetPlacement(const math::Vector3& position, const math::Matrix4&,
                    const math::Vector3&) override {
    m_x += position.x;
  }
  void SetSwitches(const uint8_t (&flags)[3], int32_t) override { m_flags += flags[0]; }
  void SetColours(const std::array<float, 4>& multiply, const std::array<float, 4>&, float,
                  float) override {
    m_x += multiply[0];
  }
  // The total is 64-bit because at 16 a call an int32_t would overflow after about 134 million
  // calls.
  bool Update(const math::Matrix4&, const math::Matrix4&, int32_t elapsed) override {
    m_elapsed += elapsed;
    return true;
  }
  void CollectDrawInstances(murlengine::CDrawInstanceList& list) override { list.Add(&m_mesh); }

  float m_x = 0;
  int m_flags = 0;
  int64_t m_elapsed = 0;
  omrtest::FakeDrawable m_mesh{"mesh", false, 0};
};

// The views and the list are given raw pointers to the worker and the manager, so both must go
// before either of those; the destructor sets that order by hand. The temporary folder is the
// first member and so is removed last.
struct Rig {
  omrtest::TempDir dir;
  omrtest::ScopedFakeMakers fakes;
  omrtest::FakeDebugMode debug{true};
  graph::CGraph graph;
  std::unique_ptr<murlengine::CResourceManager> manager;
  thread::CWorkerThreadManager worker;
  std::unique_ptr<murlengine::CInstanceList> list;
  std::unique_ptr<murlengine::CInstanceViewList> views;
  murlengine::DebugSwitches switches = std::vector<int32_t>(6, 0);
  murlengine::CViewCamera camera;
  murlengine::CDrawInstanceList drawList;

  Rig() {
    // Replaces only the polygon maker, on top of the fakes installed by the member above, and must
    // come before the first Prepare so that the views get counting objects.
    murlengine::GetObjectMakers().m_polyObject = [] { return new CountingPolyObject; };
    const auto model = dir.Path() / "DebugData/01_First/3D/box/box.pol";
    std::filesystem::create_directories(model.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before any Load. Three letters are no real model; loading them relies on the fake makers.
    std::ofstream(model, std::ios::binary) << "pol";
    surfacefactory::CreateSurfaceFactory();
    ISurfaceFactory* factory = surfacefactory::GetSurfaceFactory();
    manager = std::make_unique<murlengine::CResourceManager>(factory, &graph,
                                                             new decodecg::CDecodeCG, &debug);
    factory->Release();
    const std::string base = platform::HostToGamePath(dir.Path().string());
    if (!manager->Init(base, base + "\\DebugData\\01_First\\3D")) std::abort();
    if (!worker.Start()) std::abort();
    list = std::make_unique<murlengine::CInstanceList>(&worker);
    list->m_resources = manager.get();
    // Loading is made synchronous here and for the views below, so that no load is still running
    // when timing starts.
    list->m_asyncLoad = false;
    for (int n = 0; n < kInstances; ++n) {
      murlengine::CInstance* i = list->GetInstance(list->CreateInstance(nullptr));
      i->m_type = 1;
      i->m_motionState.m_mode = 2;
      // The range is filled in by hand because only a model is loaded, and no motion that could
      // supply it.
      i->m_motionState.m_end = i->m_motionState.m_loopEnd = 100;
      if (!i->Load("box")) std::abort();
    }
    murlengine::CInstanceViewContext context;
    context.m_worker = &worker;
    context.m_resources = manager.get();
    views = std::make_unique<murlengine::CInstanceViewList>(context);
    views->SetAsyncLoad(false);
    // One untimed Prepare takes the first-time work for the new instances out of the measured
    // frames.
    if (!views->Prepare(*list, switches, nullptr, nullptr)) std::abort();
  }
  ~Rig() {
    views.reset();
    list.reset();
    worker.Stop();
    manager.reset();
    surfacefactory::ReleaseSurfaceFactory();
    murlengine::GetObjectMakers().SetDefaults();
  }
};

void BM_InstanceFrame(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    rig.list->Update(16, 1);
    rig.views->Prepare(*rig.list, rig.switches, nullptr, nullptr);
    rig.views->Build(*rig.list, rig.camera, rig.switches, 16, nullptr, 0);
    // Without this the list would grow with every iteration and later frames would cost more than
    // earlier ones.
    rig.drawList.Clear();
    rig.views->CollectDrawInstances(rig.drawList);
    benchmark::DoNotOptimize(rig.drawList.Size());
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_InstanceFrame)->Unit(benchmark::kMicrosecond);

// The same fake calls without the lists: the motion advance, placement, switches, colours,
// update and collection straight on the objects.
void BM_InstanceFrameBare(benchmark::State& state) {
  Rig rig;
  // Sized once at construction, so no object is made or moved inside the timed loop.
  std::vector<CountingPolyObject> objects(kInstances);
  for (auto _ : state) {
    rig.drawList.Clear();
    for (int n = 0; n < kInstances; ++n) {
      // Reading slots by index relies on the rig having created kInstances instances and removed
      // none.
      murlengine::CInstance& i = *rig.list->m_slots[size_t(n)];
      CountingPolyObject& object = objects[size_t(n)];
      i.m_motionState.Advance(16, i.m_framesPerSecond);
      // The rig never sets this second state, but it is advanced too so that the loop pays for
      // both.
      i.m_nextMotionState.Advance(16, i.m_framesPerSecond);
      object.SetPlacement(i.GetPosition(), i.GetRotationMatrix(), i.m_scale);
      object.SetSwitches(i.m_drawFlags, i.m_options[2]);
      object.SetColours(i.m_colourMul, i.m_colourAdd, i.m_alpha, i.m_meshParam);
      object.Update(rig.camera.m_view, rig.camera.m_projection, 16);
      object.CollectDrawInstances(rig.drawList);
    }
    benchmark::DoNotOptimize(rig.drawList.Size());
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_InstanceFrameBare)->Unit(benchmark::kMicrosecond);

void BM_InstanceStateSave(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    // A new maker each round means the cost of growing the image from empty is part of the figure.
    fileimage::CFileImageMaker out;
    if (!rig.list->SaveState(out)) std::abort();
    benchmark::DoNotOptimize(out.GetImage().data());
  }
}
BENCHMARK(BM_InstanceStateSave)->Unit(benchmark::kMillisecond);

// Loaded over the same instances: each keeps its model (the held name), as a game's reload does.
void BM_InstanceStateLoad(benchmark::State& state) {
  Rig rig;
  fileimage::CFileImageMaker out;
  if (!rig.list->SaveState(out)) std::abort();
  const std::vector<uint8_t> image = out.GetImage();
  for (auto _ : state) {
    // Reading uses up the analyser, so each round starts a new one over the same image, which
    // stays unchanged outside the loop.
    fileimage::CFileImageAnalyser in(image.data(), image.size());
    if (!rig.list->LoadState(in, nullptr)) std::abort();
  }
}
BENCHMARK(BM_InstanceStateLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
