// CGUIScene: the scene's own motion: the screen shake written into the sprite engine and the
// timed sounds, on the scene's motion clock.
#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/core/gui_model.h"
#include "parts/core/gui_scene.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

namespace {

// Runs the scene's motion on its own clock: AdvanceMotion steps the clock, reads the shake offset
// for that time from two key-frame lists and hands the clock to the timed sounds. Key frames
// belong in the lists before BeginMotion, because PrepareMotion sorts them, builds the timed
// sounds and works out the end time at that point. PushPopState sets the clock, end, flag and key
// frames aside on separate stacks that are pushed and popped together.
void WriteScreenOffset(int32_t x, int32_t y) {
  if (IPartsSpriteEngine* engine = GetPartsSpriteEngine()) engine->SetScreenOffset(x, y);
}

// The top of a saved stack goes back into the field; an empty stack leaves the field alone.
void PopInto(std::vector<int32_t>& stack, int32_t& field) {
  if (stack.empty()) return;
  field = stack.back();
  stack.pop_back();
}

}  // namespace

void CGUIScene::AdvanceMotion() {
  // With skip on, the clock runs at three times the step: a step of 16 moves it by 48.
  m_motionClock += m_motionSkip ? m_motionStep * kSkipRate : m_motionStep;
  const ShakeTables& tables = GetShakeTables();
  const int32_t shakeY = ShakeValue(m_motionClock, m_shakeY, tables.y);
  const int32_t shakeX = ShakeValue(m_motionClock, m_shakeX, tables.x);
  WriteScreenOffset(shakeX, shakeY);
  m_motionSounds.Fire(m_motionClock);
}

void CGUIScene::BeginMotion() {
  m_motionPlaying = true;
  m_motionStep = 0;
  m_motionSkip = false;
  m_motionClock = 0;
  m_motionEnd = PrepareMotion();
}

void CGUIScene::EndMotion() {
  m_motionPlaying = false;
  m_motionStep = 0;
  m_motionSkip = false;
  ClearMotion();
  m_motionClock = 0;
  m_motionEnd = 0;
}

int32_t CGUIScene::PrepareMotion() {
  m_shakeX.Sort();
  m_shakeY.Sort();
  int32_t end = std::max({0, m_shakeX.MaxEndTime(), m_shakeY.MaxEndTime()});
  m_sounds.Sort();
  m_motionSounds.Build(m_sounds);
  return std::max(end, m_sounds.MaxEndTime());
}

void CGUIScene::ClearMotion() {
  m_shakeX.Clear();
  m_shakeY.Clear();
  WriteScreenOffset(0, 0);
  m_motionSounds.Clear();
  m_sounds.Clear();
}

bool CGUIScene::IsPlaying() const {
  return m_motionPlaying && (m_motionClock < m_motionEnd || m_stack.GetList().IsAnyMotionRunning());
}

void CGUIScene::PushPopState(bool push) {
  if (push) {
    m_savedPlaying.push_back(m_motionPlaying ? 1 : 0);
    m_motionPlaying = false;
    m_savedClocks.push_back(m_motionClock);
    m_savedEnds.push_back(m_motionEnd);
    m_motionClock = 0;
    m_motionEnd = 0;
    m_shakeX.Push();
    m_shakeY.Push();
    m_sounds.Push();
  } else {
    // Starts from the current flag so that an empty stack leaves it unchanged. That happens with
    // records below version 7, which load saved clocks and ends but no saved flags.
    int32_t playing = m_motionPlaying ? 1 : 0;
    PopInto(m_savedPlaying, playing);
    m_motionPlaying = playing == 1;
    PopInto(m_savedClocks, m_motionClock);
    PopInto(m_savedEnds, m_motionEnd);
    m_shakeX.Pop();
    m_shakeY.Pop();
    m_sounds.Pop();
  }
  m_stack.GetList().PushPopMotion(push);
}

void CGUIScene::AddShake(int32_t amplitudeX, int32_t amplitudeY, int32_t beginMs, int32_t endMs) {
  m_shakeX.Add({amplitudeX, 0, CMotionTiming(beginMs, endMs, std::string())});
  m_shakeY.Add({amplitudeY, 0, CMotionTiming(beginMs, endMs, std::string())});
}

void CGUIScene::AddMotionSound(const std::string& name, int32_t timeMs) {
  // Begin and end are the same time, so a sound is a single point on the clock. It still counts
  // for the motion's end: a sound at 500 with shakes ending at 300 gives 500.
  m_sounds.Add({name, name, CMotionTiming(timeMs, timeMs, std::string())});
}

}  // namespace partsengine
