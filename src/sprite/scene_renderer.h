// The scene renderer (the two Direct3D sprite lists and the screen transition) and the sprite
// engine's listener on the graph engine, which draws the scene every presented frame.
#pragma once

#include <cstdint>

#include "iface/graph_engine.h"
#include "sprite/dx_sprite_list.h"
#include "sprite/failure_box.h"
#include "sprite/view_transition.h"

namespace tarvolin {

class CTeskEngine;

class CSceneRendererD3D9 {
 public:
  CSceneRendererD3D9() = default;
  ~CSceneRendererD3D9();
  CSceneRendererD3D9(const CSceneRendererD3D9&) = delete;
  CSceneRendererD3D9& operator=(const CSceneRendererD3D9&) = delete;

  // Empties both lists and makes a new transition; false when it cannot be made.
  bool Init();
  // List A from the current list; list B from the snapshot while a transition runs, else empty.
  bool Build(IGraphEngine* engine, const CViewPlacement& view, const CSpriteList& current,
             const CSpriteList& snapshot);
  // Build, then the transition set at the progress.
  bool BuildWithProgress(IGraphEngine* engine, const CViewPlacement& view,
                         const CSpriteList& current, const CSpriteList& snapshot, float progress);
  bool Draw(IGraphEngine* engine);
  bool BeginTransition(IGraphEngine* engine, int32_t type, int32_t option, int32_t viewWidth,
                       int32_t viewHeight);
  bool EndTransition();
  // Both lists emptied, the transition released, nothing built.
  void Detach();
  void RemovePlugin(IDrawD3DPlugin* plugin);

  viewtrans::IViewTransitionD3D9* Transition() const { return m_transition; }
  CDXSpriteList& ListA() { return m_listA; }
  CDXSpriteList& ListB() { return m_listB; }
  bool IsBuilt() const { return m_built; }

 private:
  void ReleaseTransition();

  bool m_built = false;
  CTextureFactory m_factory;
  CDXSpriteList m_listA{&m_factory};
  CDXSpriteList m_listB{&m_factory};
  viewtrans::IViewTransitionD3D9* m_transition = nullptr;  // one reference
};

// The engine's listener: holds the graph engine while attached.
class CDXPlugin : public IDXPlugin {
 public:
  explicit CDXPlugin(CTeskEngine* engine) : m_engine(engine) {}
  int AddRef() override { return ++m_refCount; }
  int Release() override;
  // Finds the graph engine, initialises it and adds this listener; false when any step fails.
  bool Attach();
  bool OnBeginFrame() override { return true; }
  bool OnDraw() override;
  bool OnDetach() override;
  bool IsDrawing() override { return true; }
  IGraphEngine* GraphEngine() const { return m_graph; }

 private:
  ~CDXPlugin() override { OnDetach(); }

  int m_refCount = 1;
  CTeskEngine* m_engine;
  IGraphEngine* m_graph = nullptr;  // one reference while attached
  CFailureBox m_drawBox;
};

}  // namespace tarvolin
