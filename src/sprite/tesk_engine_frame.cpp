// The sprite engine's frame functions: scene build, frame skip, frame pacing, render mode,
// transitions and the snapshot.
#include "platform/win32only/machine.h"
#include "sprite/tesk_engine.h"

namespace tarvolin {

namespace {

// The pacing window and the band it aims the script's frame rate into.
constexpr uint32_t kPaceWindowMs = 3000;
constexpr int32_t kFastFps = 90;
constexpr int32_t kSlowFps = 60;
constexpr uint32_t kIdleSleepMs = 50;

}  // namespace

bool CTeskEngine::BuildScene() {
  m_fps.Tick();
  if (m_renderMode != 1) return true;
  // Mode 1 needs the scene renderer, which this engine does not make yet (SetRenderMode refuses
  // mode 1), so a build in that mode fails.
  return false;
}

void CTeskEngine::RecordWorkingSet() {
  if (!m_debugMode) return;
  m_workingSet = win32only::GetWorkingSetMB();
  if (m_workingSet > m_workingSetPeak) m_workingSetPeak = m_workingSet;
}

bool CTeskEngine::UpdateFrame() {
  ++m_paceCount;
  bool skip = false;
  if (m_neverSkip) {
    skip = false;
  } else if (m_skipAll) {
    skip = true;
  } else if (m_skipA && m_skipB) {
    if (++m_skipCounter < m_skipInterval) {
      skip = true;
    } else {
      m_skipCounter = 0;
    }
  }
  if (skip) {
    m_paceCount = 0;
    m_paceStart = Now();
    m_fps.Tick();
    return true;
  }
  if (!BuildScene()) return false;
  RecordWorkingSet();
  return true;
}

bool CTeskEngine::UpdateTransition(float) {
  ++m_paceCount;
  if (m_renderMode != 1) {
    m_fps.Tick();
    return true;
  }
  if (!BuildScene()) return false;
  RecordWorkingSet();
  return true;
}

bool CTeskEngine::BeginTransition(int32_t) {
  // Outside mode 1 there is nothing to blend; mode 1 would need the scene renderer.
  return m_renderMode != 1;
}

bool CTeskEngine::EndTransition() { return m_renderMode != 1; }

void CTeskEngine::WaitFrame() {
  if (m_idleSleep && !IsWindowActive()) m_sleeper->Sleep(kIdleSleepMs);
  if (m_pacing) PaceFrame();
  m_sleeper->Sleep(1);
}

void CTeskEngine::PaceFrame() {
  uint32_t elapsed = Now() - m_paceStart;
  if (elapsed < kPaceWindowMs) {
    if (m_sleepPerFrame > 0) m_sleeper->Sleep(uint32_t(m_sleepPerFrame));
    return;
  }
  // Counted against the window's nominal length whatever time really passed.
  int64_t fps = int64_t(m_paceCount) * 1000 / int64_t(kPaceWindowMs);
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
  m_paceCount = 0;
  m_paceStart = Now();
}

bool CTeskEngine::SetRenderMode(int32_t mode) {
  if (mode == m_renderMode) return true;
  if (mode == 0) {
    m_renderMode = 0;
    return true;
  }
  // Mode 1 makes the graph listener and the scene renderer, which are not built yet: refused,
  // leaving nothing behind. Other modes are never accepted.
  return false;
}

bool CTeskEngine::SetSnapshotEnabled(bool on) {
  m_snapshotEnabled = on;
  if (!on) m_model.Snapshot().Clear();
  return true;
}

bool CTeskEngine::TakeSnapshot() {
  if (!m_snapshotEnabled) return true;
  return m_model.Snapshot().CopyFrom(m_model.Current());
}

}  // namespace tarvolin
