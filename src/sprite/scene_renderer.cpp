// The scene renderer and the engine's graph listener.
#include "sprite/scene_renderer.h"

#include <new>

#include "iface/component_registry.h"
#include "iface/graph_engine_maker.h"
#include "platform/codepage.h"
#include "sprite/tesk_engine.h"

namespace tarvolin {

/* ===== CSceneRendererD3D9 ===== */

CSceneRendererD3D9::~CSceneRendererD3D9() { Detach(); }

// Clears the pointer after giving back its one reference, so a second call does nothing.
void CSceneRendererD3D9::ReleaseTransition() {
  if (m_transition) m_transition->Release();
  m_transition = nullptr;
}

// Runs from the destructor, from Init and from CDXPlugin::OnDetach, so it has to be repeatable.
// Afterwards Build and Draw succeed without doing anything until Init makes a new transition.
void CSceneRendererD3D9::Detach() {
  m_listA.Clear();
  m_listB.Clear();
  ReleaseTransition();
  m_built = false;
}

bool CSceneRendererD3D9::Init() {
  Detach();
  m_transition = new (std::nothrow) viewtrans::CDXTransition;
  return m_transition != nullptr;
}

bool CSceneRendererD3D9::Build(IGraphEngine* engine, const CViewPlacement& view,
                               const CSpriteList& current, const CSpriteList& snapshot) {
  // Reset first, so that after a failed build Draw only clears the target instead of drawing a
  // partly built list.
  m_built = false;
  // Having no transition counts as success, but m_built stays false.
  if (!m_transition) return true;
  m_listA.SetPlacement(view);
  bool built;
  if (m_transition->IsRunning()) {
    m_listB.SetPlacement(view);
    built = m_listA.Build(current, engine) && m_listB.Build(snapshot, engine);
  } else {
    built = m_listA.Build(current, engine);
    // Outside a transition the snapshot is not drawn, so list B does not keep its old contents.
    m_listB.Clear();
  }
  m_built = built;
  return built;
}

bool CSceneRendererD3D9::BuildWithProgress(IGraphEngine* engine, const CViewPlacement& view,
                                           const CSpriteList& current, const CSpriteList& snapshot,
                                           float progress) {
  if (!Build(engine, view, current, snapshot)) return false;
  if (m_transition) m_transition->SetProgress(progress);
  return true;
}

bool CSceneRendererD3D9::Draw(IGraphEngine* engine) {
  if (!m_transition) return true;
  // Without a running transition list A is drawn straight after the clear. If nothing is built,
  // the clear alone counts as success.
  if (!m_built || !m_transition->IsRunning()) {
    engine->ClearAll(0, 1.0f);
    return !m_built || m_listA.Draw(engine);
  }
  // The order matters: list B fills the snapshot target, list A the scene target, and only then
  // does the transition draw. The first step that fails ends the chain.
  return m_transition->BeginSnapshotTarget(engine) && m_listB.Draw(engine) &&
         m_transition->EndSnapshotTarget() && m_transition->BeginSceneTarget(engine) &&
         m_listA.Draw(engine) && m_transition->EndSceneTarget() && m_transition->Draw(engine);
}

bool CSceneRendererD3D9::BeginTransition(IGraphEngine* engine, int32_t type, int32_t option,
                                         int32_t viewWidth, int32_t viewHeight) {
  // Init comes before Begin, and a failed Init means that Begin is not tried.
  return m_transition && m_transition->Init(engine, viewWidth, viewHeight, option) &&
         m_transition->Begin(type);
}

bool CSceneRendererD3D9::EndTransition() { return m_transition && m_transition->End(); }

void CSceneRendererD3D9::RemovePlugin(IDrawD3DPlugin* plugin) {
  m_listA.RemovePlugin(plugin);
  m_listB.RemovePlugin(plugin);
}

/* ===== CDXPlugin ===== */

int CDXPlugin::Release() {
  int count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

bool CDXPlugin::Attach() {
  // A graph engine already held is kept, so a repeated Attach takes no second reference.
  if (!m_graph) {
    IGraphEngine* graph = RequestGraphEngine(GetMainSystem());
    if (!graph) return false;
    m_graph = graph;  // the answer carries a reference
  }
  // If either call fails the reference stays in m_graph, and OnDetach gives it back.
  return m_graph->Initialize() && m_graph->AddListener(this);
}

bool CDXPlugin::OnDraw() {
  CSceneRendererD3D9* renderer = m_engine ? m_engine->Renderer() : nullptr;
  // Nothing to draw with is not a failure, so the failure box is left alone.
  if (!renderer || !m_graph) return true;
  if (!renderer->Draw(m_graph))
    return m_drawBox.Fail(platform::Sys("Direct3Dビューの描画に失敗しました"));
  m_drawBox.Succeed();
  return true;
}

bool CDXPlugin::OnDetach() {
  if (CSceneRendererD3D9* renderer = m_engine ? m_engine->Renderer() : nullptr) renderer->Detach();
  if (IGraphEngine* graph = m_graph) {
    // Cleared before the calls below, so a nested or later OnDetach finds no graph engine and
    // cannot release it twice.
    m_graph = nullptr;
    graph->RemoveListener(this);
    graph->Release();
  }
  return true;
}

}  // namespace tarvolin
