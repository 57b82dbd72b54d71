// The sprite engine's frame functions: scene build, frame skip, frame pacing, render mode,
// transitions and the snapshot.
#include <new>

#include "iface/component_registry.h"
#include "iface/services.h"
#include "platform/codepage.h"
#include "platform/win32only/machine.h"
#include "sprite/tesk_engine.h"

namespace tarvolin {

namespace {

// The pacing window and the band it aims the script's frame rate into.
constexpr uint32_t kPaceWindowMs = 3000;
// A rate from 60 to 90 leaves the sleep as it is. Over the 3000 ms window that is 180 to 272
// counted frames, since the division rounds down.
constexpr int32_t kFastFps = 90;
constexpr int32_t kSlowFps = 60;
constexpr uint32_t kIdleSleepMs = 50;
constexpr int32_t kDefaultViewWidth = 1024;
constexpr int32_t kDefaultViewHeight = 768;

// The main window's presentation option 0 handed to the transition; 0 without the interface.
int32_t DeviceOption() {
  IMainSystem* system = GetMainSystem();
  auto* options = Lookup<IDXOption>(system);
  int32_t value = 0;
  if (!options || !options->Get(0, &value)) return 0;
  return value;
}

}  // namespace

CViewPlacement CTeskEngine::Placement() {
  CViewPlacement view;
  view.offsetX = m_model.m_offsetX;
  view.offsetY = m_model.m_offsetY;
  view.viewWidth = m_mainWindow ? m_mainWindow->GetViewWidth() : kDefaultViewWidth;
  view.viewHeight = m_mainWindow ? m_mainWindow->GetViewHeight() : kDefaultViewHeight;
  return view;
}

bool CTeskEngine::BuildScene() {
  // Ticked before the mode test, so frames count even in mode 0, where nothing is drawn.
  m_fps.Tick();
  if (m_renderMode != 1) return true;
  // A listener the graph engine has detached holds no engine; the renderer it emptied then
  // builds nothing and succeeds.
  if (!m_renderer || !m_listener) return false;
  if (!m_renderer->Build(m_listener->GraphEngine(), Placement(), m_model.Current(),
                         m_model.Snapshot()))
    return m_buildBox.Fail(platform::Sys("Direct3Dビューの構築に失敗しました"));
  m_buildBox.Succeed();
  return true;
}

void CTeskEngine::RecordWorkingSet() {
  if (!m_debugMode) return;
  m_workingSet = win32only::GetWorkingSetMB();
  if (m_workingSet > m_workingSetPeak) m_workingSetPeak = m_workingSet;
}

bool CTeskEngine::UpdateFrame() {
  // Counts the frame for PaceFrame; a skipped frame sets the count back to 0 below.
  ++m_paceCount;
  bool skip = false;
  // The order decides: m_neverSkip overrides m_skipAll, which overrides the two switches.
  if (m_neverSkip) {
    skip = false;
  } else if (m_skipAll) {
    skip = true;
  } else if (m_skipA && m_skipB) {
    // With an interval of 10 the counter runs 1 to 9 on skipped frames, then reaches 10, is set to
    // 0 and lets that frame be drawn.
    if (++m_skipCounter < m_skipInterval) {
      skip = true;
    } else {
      m_skipCounter = 0;
    }
  }
  if (skip) {
    // Skipped frames cost almost no time and would inflate the measured rate, so each one restarts
    // the pacing window.
    m_paceCount = 0;
    m_paceStart = Now();
    m_fps.Tick();
    return true;
  }
  if (!BuildScene()) return false;
  RecordWorkingSet();
  return true;
}

bool CTeskEngine::UpdateTransition(float progress) {
  // Transition frames bypass the frame skip, so no step of the progress is left out, but they
  // still count for pacing.
  ++m_paceCount;
  m_fps.Tick();
  if (m_renderMode != 1) return true;
  // Built like a frame, without the box.
  if (!m_renderer || !m_listener) return false;
  if (!m_renderer->BuildWithProgress(m_listener->GraphEngine(), Placement(), m_model.Current(),
                                     m_model.Snapshot(), progress))
    return false;
  RecordWorkingSet();
  return true;
}

bool CTeskEngine::BeginTransition(int32_t type) {
  if (m_renderMode != 1) return true;
  // Starting a transition needs a live graph engine, so a detached listener fails here, whereas a
  // build with one succeeds.
  if (!m_renderer || !m_listener || !m_listener->GraphEngine()) return false;
  const CViewPlacement view = Placement();
  return m_renderer->BeginTransition(m_listener->GraphEngine(), type, DeviceOption(),
                                     view.viewWidth, view.viewHeight);
}

bool CTeskEngine::EndTransition() {
  if (m_renderMode != 1) return true;
  return m_renderer && m_renderer->EndTransition();
}

void CTeskEngine::WaitFrame() {
  // Slept before pacing, so these 50 ms are part of the elapsed time PaceFrame measures.
  if (m_idleSleep && !IsWindowActive()) m_sleeper->Sleep(kIdleSleepMs);
  if (m_pacing) PaceFrame();
  // Requested even with pacing off, so that a script's frame loop gives up the processor on each
  // pass.
  m_sleeper->Sleep(1);
}

void CTeskEngine::PaceFrame() {
  // Unsigned subtraction stays right when the clock wraps: start 0xFFFFFFF0 and now 0x10 give 32
  // ms.
  uint32_t elapsed = Now() - m_paceStart;
  if (elapsed < kPaceWindowMs) {
    // Inside the window the sleep found so far is applied unchanged; it is adjusted only when a
    // window ends.
    if (m_sleepPerFrame > 0) m_sleeper->Sleep(uint32_t(m_sleepPerFrame));
    return;
  }
  // Counted against the window's nominal length whatever time really passed.
  int64_t fps = int64_t(m_paceCount) * 1000 / int64_t(kPaceWindowMs);
  // One millisecond per window at most, so the rate drifts into the band: 300 frames give 100 and
  // lengthen the sleep, 150 give 50 and shorten it, never below 0.
  if (fps > kFastFps) {
    ++m_sleepPerFrame;
  } else if (fps < kSlowFps && m_sleepPerFrame > 0) {
    --m_sleepPerFrame;
  }
  if (m_sleepPerFrame > 0) m_sleeper->Sleep(uint32_t(m_sleepPerFrame));
  m_paceCount = 0;
  m_paceStart = Now();
}

void CTeskEngine::SetFramePacing(bool on) {
  if (on == m_pacing) return;
  m_pacing = on;
  if (!on) return;
  // Frames counted while pacing was off must not enter the first rate. The sleep found earlier is
  // kept.
  m_paceCount = 0;
  m_paceStart = Now();
}

void CTeskEngine::ReleaseListener() {
  if (CDXPlugin* listener = m_listener) {
    // Cleared first, so anything OnDetach reaches through the engine no longer finds this
    // listener.
    m_listener = nullptr;
    listener->OnDetach();
    listener->Release();
  }
}

bool CTeskEngine::SetRenderMode(int32_t mode) {
  if (mode == m_renderMode) return true;
  if (m_renderMode == 1) {
    // The listener is detached while the renderer still exists, because detaching empties it.
    ReleaseListener();
    m_renderer.reset();
  }
  if (mode == 0) {
    m_renderMode = 0;
    return true;
  }
  if (mode != 1) return false;
  // A leftover listener must go before its pointer is overwritten, or its reference would be lost.
  ReleaseListener();
  m_listener = new (std::nothrow) CDXPlugin(this);
  if (!m_listener || !m_listener->Attach()) {
    ReleaseListener();
    return false;
  }
  m_renderer.reset(new (std::nothrow) CSceneRendererD3D9);
  if (!m_renderer || !m_renderer->Init()) {
    m_renderer.reset();
    ReleaseListener();
    return false;
  }
  // Set only once listener and renderer both work, so a failed start keeps the former mode and can
  // be tried again.
  m_renderMode = 1;
  return true;
}

bool CTeskEngine::SetSnapshotEnabled(bool on) {
  m_snapshotEnabled = on;
  // This also drops the snapshot's references on shared surfaces, so GetWritableSurface need not
  // copy on their account.
  if (!on) m_model.Snapshot().Clear();
  return true;
}

bool CTeskEngine::TakeSnapshot() {
  if (!m_snapshotEnabled) return true;
  // The copies share their surfaces with the current sprites; GetWritableSurface keeps later
  // drawing out of the snapshot by copying first.
  return m_model.Snapshot().CopyFrom(m_model.Current());
}

/* ===== the frame functions on the global engine ===== */

bool UpdateFrame() {
  CTeskEngine* engine = GetTeskEngine();
  return engine && engine->UpdateFrame();
}

bool UpdateTransition(float progress) {
  CTeskEngine* engine = GetTeskEngine();
  return engine && engine->UpdateTransition(progress);
}

bool EndTransition() {
  CTeskEngine* engine = GetTeskEngine();
  return engine && engine->EndTransition();
}

bool SetRenderMode(int32_t mode) {
  CTeskEngine* engine = GetTeskEngine();
  return engine && engine->SetRenderMode(mode);
}

void WaitFrame() {
  if (CTeskEngine* engine = GetTeskEngine()) engine->WaitFrame();
}

void SetFramePacing(bool on) {
  if (CTeskEngine* engine = GetTeskEngine()) engine->SetFramePacing(on);
}

}  // namespace tarvolin
