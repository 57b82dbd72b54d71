// CGUIScene: one parts scene: its controller stack, message list, activities and the scene's
// own key-frame motion (two screen-shake lists and one list of timed sounds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/activity.h"
#include "parts/core/gui_controller.h"
#include "parts/core/gui_message_list.h"
#include "parts/core/motion_data_list.h"
#include "parts/core/motion_sound_list.h"
#include "platform/file_image.h"

namespace partsengine {

class CGUIComponent;
class CLLPartsFactory;
class CSoundManager;

class CGUIScene {
 public:
  CGUIScene(CActivityEngine* activities, CSoundManager* sounds, CLLPartsFactory* factory);
  // Deletes the parts.
  ~CGUIScene();
  CGUIScene(const CGUIScene&) = delete;
  CGUIScene& operator=(const CGUIScene&) = delete;

  // Every controller with its parts, and every message, deleted: what the parts held of other
  // engines (3-D layer plug-ins, movies, sounds, sprites) goes with them. The scene stays usable,
  // empty, with a new default controller.
  void DeleteAllParts();
  // The same at the end of the run, without the new default controller: nothing is made while
  // the runtime goes, so a run whose memory ran out still ends by its own answer.
  void DropAllParts();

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
  // Playing, and the clock before the end or some part's motion still running.
  bool IsPlaying() const;

  /* ===== the state stack ===== */
  // Push puts the whole motion state aside (the scene's flag, clock, end and key frames, then
  // every part's) and leaves the scene still and empty; pop brings the last one back, an empty
  // stack leaving its field as it is. The timed sounds of the running motion stay either way.
  void PushPopState(bool push);

  /* ===== queries ===== */
  // The string of argument i of the first message; the empty text when there is none.
  const std::string& GetMessageString(int32_t index) const;
  // The part's tag, -1 when the number's block does not exist (a missing part of an existing
  // block is made, as every lookup makes it).
  int32_t GetPartsTag(int32_t number);
  // The part, made on first use; none (false) for a number of 0 or below.
  CGUIComponent* GetComponent(int32_t number);
  bool EnsureParts(int32_t number) { return GetComponent(number) != nullptr; }

  // Writes the screen reduced to the width (at least 1; the height keeps the view's ratio, at
  // least 1) as a picture file. False, with the error box, without the pixel operations; false
  // without a view size, for a name with a NUL, or when nothing could be written.
  bool SaveScreenThumbnail(const std::string& fileName, int32_t width);

  // The scene record; marked: only parts with the save flag carry data.
  bool SaveBinary(fileimage::CFileImageMaker& out, bool marked);
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  // One part's entry body (created on first use).
  bool SaveParts(int32_t number, fileimage::CFileImageMaker& out);
  // Loads it into the part, which moves under the stored parent as SetParent moves it and keeps
  // its own children; false, with nothing applied, when that parent would close a loop.
  bool LoadParts(int32_t number, int32_t version, fileimage::CFileImageAnalyser& in);
  // The input switch of the scripts, counted by the stack's nesting count.
  void SetInputEnabled(bool on) { m_stack.SetInputEnabled(on); }

  CGUIMessageList& GetMessageList() { return m_messages; }
  CActivityDataList& GetActivities() { return m_activities; }
  CGUIControllerStack& GetStack() { return m_stack; }
  bool IsMotionPlaying() const { return m_motionPlaying; }
  void SetMotionStep(int32_t stepMs, bool skip) { m_motionStep = stepMs, m_motionSkip = skip; }
  CMotionDataList<int32_t>& GetShakeX() { return m_shakeX; }
  CMotionDataList<int32_t>& GetShakeY() { return m_shakeY; }
  const CMotionDataList<std::string>& GetSoundKeys() const { return m_sounds; }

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
  const std::string m_emptyText;
  CActivityDataList m_activities;
  CGUIControllerStack m_stack;
  CActivityEngine* m_activityEngine;
  CSoundManager* m_soundManager;
};

}  // namespace partsengine
