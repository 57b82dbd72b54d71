// CGUIScene: one parts scene: its controller stack, message list, activities and the scene's
// own key-frame motion (two screen-shake lists and one list of timed sounds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/gui_controller.h"
#include "parts/core/gui_message_list.h"
#include "parts/core/motion_data_list.h"
#include "parts/core/motion_sound_list.h"
#include "platform/file_image.h"

namespace partsengine {

class CActivityEngine;
class CLLPartsFactory;
class CSoundManager;

class CGUIScene {
 public:
  CGUIScene(CActivityEngine* activities, CSoundManager* sounds, CLLPartsFactory* factory);
  ~CGUIScene();
  CGUIScene(const CGUIScene&) = delete;
  CGUIScene& operator=(const CGUIScene&) = delete;

  // The controllers' frame; while the motion plays, the scene's motion clock, the screen shake
  // and the timed sounds; last the frame's messages join the main queue.
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown, int32_t& zCounter);

  /* ===== the scene's own motion ===== */
  // Playing from clock 0 with step 0 and skip off, to the end PrepareMotion gives.
  void BeginMotion();
  // Not playing; step, skip, clock and end 0; the motion data cleared.
  void EndMotion();
  // Sorts the key frames, makes the timed sounds, and answers the latest end time (at least 0).
  int32_t PrepareMotion();
  // Empties the shake and sound key frames and the timed sounds; the screen offset goes to 0.
  // The saved stacks stay.
  void ClearMotion();
  // A shake from the amplitudes down to 0 over begin .. end (linear).
  void AddShake(int32_t amplitudeX, int32_t amplitudeY, int32_t beginMs, int32_t endMs);
  void AddMotionSound(const std::string& name, int32_t timeMs);
  int32_t GetMotionClock() const { return m_motionClock; }
  int32_t GetMotionEnd() const { return m_motionEnd; }

  // The scene record; marked: only parts with the save flag carry data.
  bool SaveBinary(fileimage::CFileImageMaker& out, bool marked);
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  // One part's entry body (created on first use).
  bool SaveParts(int32_t number, fileimage::CFileImageMaker& out);
  bool LoadParts(int32_t number, int32_t version, fileimage::CFileImageAnalyser& in);
  // The input switch of the scripts, counted by the stack's nesting count.
  void SetInputEnabled(bool on) { m_stack.SetInputEnabled(on); }

  CGUIMessageList& GetMessageList() { return m_messages; }
  CGUIControllerStack& GetStack() { return m_stack; }
  bool IsMotionPlaying() const { return m_motionPlaying; }
  void SetMotionStep(int32_t stepMs, bool skip) { m_motionStep = stepMs, m_motionSkip = skip; }
  CMotionDataList<int32_t>& GetShakeX() { return m_shakeX; }
  CMotionDataList<int32_t>& GetShakeY() { return m_shakeY; }

 private:
  static constexpr int32_t kSkipRate = 3;

  void AdvanceMotion();

  bool m_motionPlaying = false;
  std::vector<int32_t> m_savedPlaying;
  int32_t m_motionStep = 0;
  bool m_motionSkip = false;
  int32_t m_motionClock = 0;
  int32_t m_motionEnd = 0;
  std::vector<int32_t> m_savedClocks, m_savedEnds;
  CMotionDataList<int32_t> m_shakeX, m_shakeY;
  CMotionDataList<std::string> m_sounds;
  CMotionSoundList m_motionSounds;
  CGUIMessageList m_messages;
  std::vector<std::string> m_activityNames;  // activities come with their loader
  CGUIControllerStack m_stack;
  CActivityEngine* m_activityEngine;
  CSoundManager* m_soundManager;
};

}  // namespace partsengine
