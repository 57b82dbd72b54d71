// What the 3-D library needs around it, for tests, benchmarks and the scene-state harness: a main
// system with a hand-moved clock and a graph engine that keeps its listeners, a supplier with the
// real surface factory, decoder and pixel operations, a model-update engine and an unstarted
// sprite engine whose draw-plug-in manager binds plug-ins to its sprites.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "graphics/decode_cg.h"
#include "graphics/graphics_components.h"
#include "iface/graph_engine.h"
#include "iface/main_system.h"
#include "iface/model_engine.h"
#include "sprite/draw_d3d_plugin.h"
#include "sprite/tesk_engine.h"
#include "support/fake_graph_engine.h"
#include "support/fake_main_system.h"

namespace omrtest {

// A device-less graph engine whose listener list and Initialize answer are real enough to check.
class ListenerGraphEngine : public FakeGraphEngine {
 public:
  bool Initialize() override { return ++m_initializeCount, m_initializeWorks; }
  bool AddListener(IDXPlugin* listener) override {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
      return false;
    m_listeners.push_back(listener);
    return true;
  }
  bool RemoveListener(IDXPlugin* listener) override {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) return false;
    m_listeners.erase(it);
    return true;
  }
  // As the real engine: a listener may leave the list inside OnDetach.
  void DetachListeners() override {
    ++m_detachCount;
    const std::vector<IDXPlugin*> listeners = m_listeners;
    for (IDXPlugin* listener : listeners) listener->OnDetach();
  }
  // Stands for a frame: every listener is asked to begin and draw.
  void Frame() {
    for (IDXPlugin* listener : m_listeners) listener->OnBeginFrame();
    for (IDXPlugin* listener : m_listeners) listener->OnDraw();
  }

  std::vector<IDXPlugin*> m_listeners;
  bool m_initializeWorks = true;
  int m_initializeCount = 0;
};

// The model-update engine's contract over a plain list.
class ListModelEngine : public IQuinthModelEngine {
 public:
  bool Register(IQuinthModel* model) override {
    if (m_refuse) return false;
    Unregister(model);
    m_models.push_back(model);
    return true;
  }
  bool Unregister(IQuinthModel* model) override {
    auto it = std::find(m_models.begin(), m_models.end(), model);
    if (it == m_models.end()) return false;
    m_models.erase(it);
    return true;
  }
  std::vector<IQuinthModel*> m_models;
  bool m_refuse = false;
};

class PluginRig : public IMainSystem {
 public:
  PluginRig() {
    surfacefactory::CreateSurfaceFactory();
    graph::CreateGraph();
    decodecg::CreateDecodeCG();
  }
  ~PluginRig() override {
    decodecg::ReleaseDecodeCG();
    graph::DeleteGraph();
    surfacefactory::ReleaseSurfaceFactory();
  }
  PluginRig(const PluginRig&) = delete;
  PluginRig& operator=(const PluginRig&) = delete;

  // IMainSystem: the graph engine (with a reference, as the main system answers it), the rest
  // from the fake main system (the clock is m_system.m_time).
  void* GetInterface(const GUID& guid) override {
    if (m_missing.count(GuidText(guid))) return nullptr;
    if (guid == kGuidGraphEngine) {
      m_graphEngine.AddRef();
      return static_cast<IGraphEngine*>(&m_graphEngine);
    }
    return m_system.GetInterface(guid);
  }

  // The supplier handed to the library: the real surface factory and decoder (each answer with
  // a reference), the pixel operations, the model-update engine and the sprite engine's manager.
  class Supplier : public IComponentSupplier {
   public:
    explicit Supplier(PluginRig& rig) : m_rig(rig) {}
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    IMainSystem* GetMainSystem() override {
      return m_rig.m_missing.count(GuidText(kGuidMainSystem)) ? nullptr : &m_rig;
    }
    void* GetInterface(const GUID& guid) override {
      if (m_rig.m_missing.count(GuidText(guid))) return nullptr;
      if (guid == kGuidSurfaceFactory) return surfacefactory::GetSurfaceFactory();
      if (guid == kGuidDecodeCG2) return static_cast<IDecodeCG2*>(decodecg::GetDecodeCG());
      if (guid == kGuidGraph) return graph::GetGraph();
      if (guid == kGuidQuinthModelEngine)
        return static_cast<IQuinthModelEngine*>(&m_rig.m_modelEngine);
      if (guid == kGuidDrawD3DPluginManager) return m_rig.m_sprites.QueryInterface(guid);
      return nullptr;
    }

   private:
    PluginRig& m_rig;
  };

  // A sprite of the sprite engine, made when missing.
  void MakeSprite(int32_t number) { m_sprites.Model().GetSprite(number); }
  // The plug-in the sprite holds; null without sprite or plug-in.
  IDrawD3DPlugin* PluginOf(int32_t number) {
    tarvolin::CSprite* sprite = m_sprites.Model().Current().Find(number);
    return sprite ? sprite->GetPlugin() : nullptr;
  }
  // Both lookups answer the GUID with null (the main system's own GUID: no main system).
  void Drop(const GUID& guid) { m_missing.insert(GuidText(guid)); }

  FakeMainSystem m_system;
  ListenerGraphEngine m_graphEngine;
  ListModelEngine m_modelEngine;
  tarvolin::CTeskEngine m_sprites;
  std::set<std::string> m_missing;
  Supplier m_supplier{*this};
};

}  // namespace omrtest
