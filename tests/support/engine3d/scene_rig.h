// A fixture base for tests of instances in a scene: a running 3-D worker, a resource manager over
// loose files in a temporary game folder (models, motions and effects load as fakes that take any
// bytes), a counting floor detection, and the reports of the error queue.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/resource_manager.h"
#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/graphics_components.h"
#include "platform/path_resolver.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/instance_fakes.h"
#include "support/engine3d/resource_fakes.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace omrtest {

class SceneRig : public ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    surfacefactory::CreateSurfaceFactory();
    m_factory = RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
    m_base = platform::HostToGamePath(m_dir.Path().string());
    ASSERT_TRUE(m_worker.Start());
  }
  void TearDown() override {
    m_worker.WaitIdle();
    for (murlengine::CInstance* instance : m_instances) instance->Release();
    m_worker.Stop();
    m_manager.reset();
    surfacefactory::ReleaseSurfaceFactory();
    ErrorQueueTest::TearDown();
  }

  // Files must be in place before the manager is made (it looks for the archive once).
  murlengine::CResourceManager& Manager() {
    if (!m_manager) {
      m_manager = std::make_unique<murlengine::CResourceManager>(m_factory.get(), &m_graph,
                                                                 new decodecg::CDecodeCG, &m_debug);
      EXPECT_TRUE(m_manager->Init(m_base, m_base + "\\DebugData\\01_First\\3D"));
    }
    return *m_manager;
  }
  // An instance the fixture releases at the end.
  murlengine::CInstance& Make(int32_t type, bool async) {
    auto* instance = new murlengine::CInstance(&m_detection, &m_worker);
    instance->m_asyncLoad = async ? 1 : 0;
    instance->m_resources = &Manager();
    instance->m_type = type;
    m_instances.push_back(instance);
    return *instance;
  }
  // A loose file under the 3-D folder; the name is a game path.
  void WriteLoose(std::string name, const std::vector<uint8_t>& bytes) {
    for (char& c : name)
      if (c == '\\') c = '/';
    const std::filesystem::path path = m_dir.Path() / "DebugData/01_First/3D" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A model file the fake model data accepts.
  void WriteModel(const std::string& name) {
    WriteLoose(murlengine::CResourceManager::MakePolyPath(name), {'p', 'o', 'l'});
  }
  // Waits for the worker; then the waiting reports as one text (UTF-8), "" when none.
  std::string Settle() {
    m_worker.WaitIdle();
    return Reported();
  }

  ScopedFakeMakers m_resourceMakers;  // before the instance makers, which take the effects
  ScopedInstanceMakers m_instanceMakers;
  InstanceFakeSetup& m_setup = m_instanceMakers.setup;
  FakeDetection m_detection;
  thread::CWorkerThreadManager m_worker;
  TempDir m_dir;
  std::string m_base;
  RefPtr<ISurfaceFactory> m_factory;
  graph::CGraph m_graph;
  FakeDebugMode m_debug{true};
  std::unique_ptr<murlengine::CResourceManager> m_manager;
  std::vector<murlengine::CInstance*> m_instances;
};

}  // namespace omrtest
