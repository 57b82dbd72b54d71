// The sprite engine tests' rig: the CG rig's game folder and CG manager, a main system that also
// answers the window and a fake graph engine, a supplier with the graph object and a recording
// draw-plug-in registry, and the global sprite engine made over them with a recording sleeper.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "graphics/cg_rig.h"
#include "graphics/surface_util.h"
#include "iface/graph_engine.h"
#include "iface/main_window.h"
#include "sprite/recording_engine.h"
#include "sprite/tesk_engine.h"

namespace omrtest {

// Records every sleep instead of sleeping.
class RecordingSleeper : public tarvolin::ISleeper {
 public:
  void Sleep(uint32_t ms) override { m_sleeps.push_back(ms); }
  std::vector<uint32_t> m_sleeps;
};

// Stores services by GUID text, as the draw-plug-in manager component does.
class RecordingPluginRegistry : public IDrawPluginManager {
 public:
  int AddRef() override { return ++m_refCount; }
  int Release() override { return --m_refCount; }
  void RegisterInterface(const GUID* guid, IInterface* service) override {
    m_services[GuidText(*guid)] = service;
  }
  IInterface* GetInterface(const GUID* guid) override {
    auto it = m_services.find(GuidText(*guid));
    return it == m_services.end() ? nullptr : it->second;
  }
  std::map<std::string, IInterface*> m_services;
  int m_refCount = 1;
};

// A 3-D plug-in that counts its references and calls.
class CountingPlugin : public IDrawD3DPlugin {
 public:
  int AddRef() override { return ++m_refCount; }
  int Release() override { return --m_refCount; }
  bool Build() override { return ++m_builds, true; }
  bool Draw() override {
    if (m_log) m_log->push_back("plug-in");
    return ++m_draws, true;
  }
  std::vector<std::string>* m_log = nullptr;
  int m_refCount = 1;
  int m_builds = 0;
  int m_draws = 0;
};

class SpriteRig : public IMainSystem, public IComponentSupplier, public IMainWindow2 {
 public:
  SpriteRig() {
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(this));
    graph::CreateGraph();
  }
  ~SpriteRig() override {
    tarvolin::DeleteTeskEngine();
    graph::DeleteGraph();
  }

  // Creates and starts the CG manager and the engine; the engine's waits go to m_sleeper.
  bool Start() {
    if (!m_cg.Start()) return false;
    tarvolin::CreateTeskEngine(this);
    Engine().SetSleeper(&m_sleeper);
    return tarvolin::InitTeskEngine();
  }
  tarvolin::CTeskEngine& Engine() { return *tarvolin::GetTeskEngine(); }
  tarvolin::CTeskModel& Model() { return Engine().Model(); }
  FakeMainSystem& System() { return m_cg.m_system; }

  // IMainSystem: the window and the graph engine here, the rest from the CG rig's system.
  void* GetInterface(const GUID& guid) override {
    if (m_cg.m_system.m_missing.count(GuidText(guid))) return nullptr;
    if (guid == kGuidWindow) return static_cast<IWindow*>(this);
    if (guid == kGuidMainWindow2) return static_cast<IMainWindow2*>(this);
    if (guid == kGuidGraphEngine) {  // with a reference, as the main system answers it
      if (!m_graphEngineAnswered) return nullptr;
      m_graphEngine.AddRef();
      return static_cast<IGraphEngine*>(&m_graphEngine);
    }
    if (guid == kGuidGraph) return graph::GetGraph();
    if (guid == kGuidDrawPluginManager) {  // with a reference, as the supplier answers it
      m_registry.AddRef();
      return static_cast<IDrawPluginManager*>(&m_registry);
    }
    if (guid == kGuidDecodeCG2 || guid == kGuidDecodeCG || guid == kGuidSurfaceFactory)
      return m_cg.m_supplier.GetInterface(guid);
    return m_cg.m_system.GetInterface(guid);
  }
  // IComponentSupplier
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  IMainSystem* GetMainSystem() override { return this; }
  // IMainWindow2
  void* GetHandle() override { return nullptr; }
  bool RestoreWindow() override { return true; }
  bool IsWindowActive() override { return m_active; }
  void Present() override {}
  int32_t GetInitialViewWidth() override { return 1024; }
  int32_t GetInitialViewHeight() override { return 768; }
  int32_t GetViewWidth() override { return 1024; }
  int32_t GetViewHeight() override { return 768; }

  CGRig m_cg;
  RecordingSleeper m_sleeper;
  RecordingPluginRegistry m_registry;
  sprite::RecordingEngine m_graphEngine;
  bool m_graphEngineAnswered = true;
  bool m_active = true;
};

}  // namespace omrtest
