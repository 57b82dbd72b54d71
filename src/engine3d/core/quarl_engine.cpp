// The per-plug-in engine: set-up, the per-frame update, build and draw, the view's life,
// suspend and resume, and the engine level of the scene state image.
#include "engine3d/core/quarl_engine.h"

#include "engine3d/core/error_queue.h"
#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/core/resource_manager.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

constexpr int32_t kStateVersion = 0;

// Shows a warning when the processor lacks SSE; on other processors there is nothing to test.
void CheckProcessor() {
#if defined(__i386__) || defined(__x86_64__)
  if (!__builtin_cpu_supports("sse"))
    ReportError("%s", platform::Sys("SSE命令が使えない環境では正しく動作しない可能性があります"));
#endif
}

// Reports and flushes around one piece of per-frame work: what it reports waits in the queue.
class CFrameWork {
 public:
  CFrameWork() { SetImmediateErrorDisplay(false); }
  ~CFrameWork() { SetImmediateErrorDisplay(true); }
};

}  // namespace

CQuarlEngine::CQuarlEngine(thread::CWorkerThreadManager* worker)
    : m_model(worker), m_worker(worker) {}

CQuarlEngine::~CQuarlEngine() { Teardown(); }

void CQuarlEngine::Teardown() {
  m_view.reset();
  ReleaseGraphEngine();
  m_model.Clear();
  m_resources = nullptr;
  m_gameTextures = nullptr;
  m_model.m_resources = nullptr;
  m_model.m_gameTextures = nullptr;
  m_suspended = false;
}

void CQuarlEngine::ReleaseGraphEngine() {
  if (m_graph) m_graph->Release();
  m_graph = nullptr;
}

bool CQuarlEngine::Init(IComponentSupplier* supplier, IGraphEngine* graph,
                        CResourceManager* resources) {
  Teardown();
  CheckProcessor();
  SetErrorMainThread(std::this_thread::get_id());
  m_graph = graph;
  if (m_graph) m_graph->AddRef();
  m_resources = resources;
  if (resources && !resources->GetGameTextureManager()) {
    auto textures = std::make_unique<CGameTextureManager>();
    textures->SetResourceManager(resources);
    resources->SetGameTextureManager(std::move(textures));
  }
  m_gameTextures = resources ? resources->GetGameTextureManager() : nullptr;
  m_model.m_resources = m_resources;
  m_model.m_gameTextures = m_gameTextures;
  m_model.Reset();
  IMainSystem* mainSystem = supplier ? supplier->GetMainSystem() : nullptr;
  m_clock = Lookup<ITimer>(mainSystem);
  if (!m_clock) return false;
  m_lastTime = 0;
  return true;
}

/* ===== per frame ===== */

bool CQuarlEngine::UpdateModel() {
  if (m_abandoned) return true;
  const uint32_t now = m_clock ? m_clock->GetTime() : 0;
  if (m_lastTime == 0) {
    m_delta = kMinDeltaMs;
  } else {
    // Unsigned: a clock that went back gives a huge difference, which the clamp makes 100.
    const uint32_t delta = now - m_lastTime;
    m_delta = delta == 0 ? kMinDeltaMs : delta > kMaxDeltaMs ? kMaxDeltaMs : delta;
  }
  m_lastTime = now;
  bool ok;
  {
    CFrameWork work;
    ok = m_model.m_instances.Update(int32_t(m_delta), m_speedFactor);
    if (!ok) ReportError("%s", platform::Sys("モデルのビルドに失敗しました"));
    FlushErrors();
  }
  return ok;
}

bool CQuarlEngine::BuildView() {
  if (m_suspended || !m_view || !m_graph) return true;
  CFrameWork work;
  if (m_view->Build(int32_t(m_delta))) return true;
  ReportError("%s", platform::Sys("ビューのビルドに失敗しました"));
  FlushErrors();
  return false;
}

bool CQuarlEngine::DrawView() {
  if (m_suspended || !m_drawEnabled || !m_view || !m_graph) return true;
  CFrameWork work;
  if (m_view->Draw()) return true;
  ReportError("%s", platform::Sys("ビューの描画に失敗しました"));
  FlushErrors();
  m_drawEnabled = false;
  return false;
}

/* ===== the view ===== */

bool CQuarlEngine::CreateView() {
  if (m_view) return true;
  if (!m_graph || m_abandoned) return false;
  m_view.reset(GetObjectMakers().m_view(m_worker));
  if (!m_view) return false;
  m_view->SetAsyncLoad(m_asyncLoad);
  m_view->SetManagers(m_resources, m_gameTextures);
  return m_view->Init(&m_model, m_graph);
}

bool CQuarlEngine::SetDrawMode(int32_t mode) {
  if (!m_suspended) {
    if (mode > 0)
      (void)CreateView();
    else
      m_view.reset();
  }
  m_model.m_drawMode = mode;
  return true;
}

bool CQuarlEngine::IsLoading() const {
  return m_model.m_instances.IsLoading() || (m_view && m_view->IsLoading());
}

bool CQuarlEngine::Suspend() {
  if (m_suspended) return true;
  if (IsLoading())
    return ReportError("%s", platform::Sys("スレッドローディング中はサスペンドできません"));
  m_view.reset();
  m_suspended = true;
  return true;
}

bool CQuarlEngine::Resume() {
  if (!m_suspended) return true;
  if (IsLoading())
    return ReportError("%s", platform::Sys("スレッドローディング中はレジュームできません"));
  // Without a graph engine no view is made, and none is missed: the engine resumes without one.
  if (m_model.m_drawMode >= 1 && m_graph && !CreateView())
    return ReportError("%s", platform::Sys("レジュームでのDirect3Dオブジェクト作成に失敗しました"));
  m_lastTime = 0;
  m_suspended = false;
  return true;
}

void CQuarlEngine::DetachGraphEngine() {
  if (m_view) m_view->ReleaseDeviceObjects();
  ReleaseGraphEngine();
}

void CQuarlEngine::Abandon() {
  Teardown();
  // The worker goes with the library: nothing may wait on it any more.
  m_model.m_worker = nullptr;
  m_model.m_instances.m_worker = nullptr;
  m_worker = nullptr;
  m_clock = nullptr;
  m_abandoned = true;
}

/* ===== state image ===== */

bool CQuarlEngine::SaveState(fileimage::CFileImageMaker& out) const {
  out.WriteInt(kStateVersion);
  if (!m_model.SaveState(out)) return false;
  out.WriteBool(m_asyncLoad);
  out.WriteBool(m_suspended);
  return true;
}

bool CQuarlEngine::LoadState(fileimage::CFileImageAnalyser& in) {
  if (m_abandoned) return false;
  int32_t version;
  if (!in.ReadInt(version) || version != kStateVersion) return false;
  if (!m_model.LoadState(in)) return false;
  char asyncByte;
  if (!in.ReadChar(asyncByte)) return false;
  // A view made by this load starts with asynchronous loading off.
  m_asyncLoad = false;
  bool suspended;
  if (!in.ReadBool(suspended)) return false;
  m_suspended = suspended;
  // The view follows the loaded settings: none while suspended or drawing is off.
  if (m_suspended || m_model.m_drawMode < 1)
    m_view.reset();
  else if (m_graph && !CreateView())
    return false;
  m_lastTime = 0;
  if (!BuildView()) return false;
  if (m_view) m_view->SetLoadedFromState();
  m_asyncLoad = asyncByte == 1;
  return true;
}

}  // namespace murlengine
